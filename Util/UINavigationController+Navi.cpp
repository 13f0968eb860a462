/*
 * Adds ways to change a navigation stack with other animations, or by replacing screens instead of
 * stacking them. The flip and transition functions put their own animation on the navigation view
 * and make the stack change itself unanimated, so two motions never overlap. The replace functions
 * edit a copy of the stack and hand it back in one call, so the intermediate states are never
 * shown.
 */
#include "Util/UINavigationController+Navi.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATransition.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIView.h"

namespace {

void addPushTransition(UINavigationController& navigation, const char* subtype, const char* key) {
    auto transition = CATransition::animation();
    transition->duration = Navi::PushTransitionDuration;
    transition->timingFunction = kCAMediaTimingFunctionEaseOut;
    transition->type = kCATransitionPush;
    transition->subtype = subtype;
    // The animation sits on the navigation view's layer, so it covers whatever changes inside that
    // view. Callers add it just before they change the stack.
    navigation.view()->layer().addAnimation(transition, key);
}

} // namespace

namespace Navi {

std::shared_ptr<UIViewController> navi(const UIViewController& screen) {
    // Without a navigation controller the parent is answered instead, which may be null or any
    // kind of controller; hence the general return type.
    if (auto navigation = screen.navigationController())
        return navigation;
    return screen.parentViewController();
}

void pushNavigationController(UINavigationController& navigation,
                              const std::shared_ptr<UINavigationController>& nested, bool animated) {
    // The nested controller's screens are its children already, so each of them finds
    // it as its navigation controller without being told.
    auto container = UIViewController::create();
    // A plain container carries the nested controller because a navigation controller cannot
    // itself be pushed onto another. The steps follow the containment order: adopt the child, add
    // its view, then tell it the move is done.
    container->addChildViewController(nested);
    container->view()->addSubview(nested->view());
    nested->didMoveToParentViewController(container);
    navigation.pushViewController(container, animated);
}

void flipPopViewController(UINavigationController& navigation) {
    // The block captures a shared pointer, which keeps the controller alive until the block has
    // been run and released.
    auto self = navigation.sharedAs<UINavigationController>();
    UIView::transitionWithView(navigation.view(), FlipDuration, UIViewAnimationOptionTransitionFlipFromRight,
                               [self] { self->popViewControllerAnimated(false); }, {});
}

void flipPushViewController(UINavigationController& navigation,
                            const std::shared_ptr<UIViewController>& screen) {
    auto self = navigation.sharedAs<UINavigationController>();
    // The new screen is captured by value as well, so it outlives the caller's reference.
    UIView::transitionWithView(navigation.view(), FlipDuration, UIViewAnimationOptionTransitionFlipFromLeft,
                               [self, screen] { self->pushViewController(screen, false); }, {});
}

void transitionPushViewController(UINavigationController& navigation,
                                  const std::shared_ptr<UIViewController>& screen) {
    // Push and pop use opposite subtypes, so going back reverses the direction of the arrival.
    addPushTransition(navigation, kCATransitionFromTop, "TRAN_PUSH");
    navigation.pushViewController(screen, false);
}

void transitionPopViewController(UINavigationController& navigation) {
    addPushTransition(navigation, kCATransitionFromBottom, "TRAN_POP");
    navigation.popViewControllerAnimated(false);
}

void replacePushViewController(UINavigationController& navigation,
                               const std::shared_ptr<UIViewController>& screen, bool animated) {
    auto stack = navigation.viewControllers();
    // A stack of A, B becomes A, screen. An empty one has nothing to drop and simply receives the
    // screen.
    if (!stack.empty())
        stack.pop_back();
    stack.push_back(screen);
    navigation.setViewControllers(std::move(stack), animated);
}

void replacePopViewController(UINavigationController& navigation,
                              const std::shared_ptr<UIViewController>& screen, bool animated) {
    auto stack = navigation.viewControllers();
    // With fewer than two screens nothing lies beneath the top one, so the new screen becomes the
    // whole stack.
    if (stack.size() < 2) {
        navigation.setViewControllers({screen}, animated);
        return;
    }
    stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - 2), screen);
    stack.pop_back();
    navigation.setViewControllers(std::move(stack), animated);
}

} // namespace Navi
