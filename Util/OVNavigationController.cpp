/*
 * Creates a navigation controller, gives its bar a background image and installs the root view
 * controller, if there is one, without animation.
 */
#include "Util/OVNavigationController.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UINavigationBar.h"

std::shared_ptr<OVNavigationController>
OVNavigationController::createWithRootViewController(const std::shared_ptr<UIViewController>& root) {
    auto navigation = std::make_shared<OVNavigationController>();
    navigation->navigationBar()->setBackgroundImage(UIImage::imageNamed("navbg.png"), UIBarMetricsDefault);
    // A null root is skipped, so no null entry gets into the controller's stack.
    if (root)
        navigation->setViewControllers({root}, false);
    return navigation;
}
