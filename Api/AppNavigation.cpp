/*
 * Finds the app's navigation by a checked cast of the application's delegate, giving null without
 * one.
 */
#include "Api/AppNavigation.h"

#include "Platform/UI/UIApplication.h"

std::shared_ptr<AppNavigation> AppNavigation::current() {
    auto application = UIApplication::sharedApplication();
    return application ? std::dynamic_pointer_cast<AppNavigation>(application->delegate()) : nullptr;
}
