/*
 * Looks the navigation stack up afresh on each call and pushes only when it and the screen both
 * exist.
 */
#include "Account/RootNavigation.h"

#include "Api/AppNavigation.h"
#include "Platform/UI/UINavigationController.h"

void pushOnRootNavigation(const std::shared_ptr<UIViewController>& screen) {
    auto navigation = AppNavigation::current();
    auto navi = navigation ? navigation->navi() : nullptr;
    if (screen && navi)
        navi->pushViewController(screen, true);
}
