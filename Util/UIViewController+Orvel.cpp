/*
 * Places buttons in a screen's navigation bar and on the keyboard's window, flips between screens,
 * and shortens a few common calls. The bar functions shift their content only from system version
 * 7 on. No pointer to the keyboard button is kept: adding and removing both find the keyboard's
 * window among the application's windows, then the button by its tag. The flips change the
 * navigation stack inside a view transition.
 */
#include "Util/UIViewController+Orvel.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UITextEffectsWindow.h"
#include "Util/UIDevice+Orvel.h"

namespace {

// Removal takes whichever view in the keyboard's window answers to this tag, so no other view
// there may use it.
constexpr int KeyboardDoneButtonTag = 61937;
constexpr double FlipDuration = 0.7;

std::shared_ptr<UIWindow> keyboardWindow() {
    for (auto& window : UIApplication::sharedApplication()->windows()) {
        if (std::dynamic_pointer_cast<UITextEffectsWindow>(window))
            return window;
    }
    return nullptr;
}

} // namespace

namespace Orvel {

void setLeftBarButton(UIViewController& screen, const std::shared_ptr<UIButton>& button) {
    // This replaces insets the caller has set on the button; below version 7 they stay as they
    // were.
    if (bigVersion() >= 7)
        button->setContentEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 0));
    screen.navigationItem()->setLeftBarButtonItem(UIBarButtonItem::createWithCustomView(button));
}

void setRightBarButton(UIViewController& screen, const std::shared_ptr<UIButton>& button) {
    if (bigVersion() >= 7)
        button->setContentEdgeInsets(UIEdgeInsetsMake(0, 0, 0, -10));
    screen.navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(button));
}

std::shared_ptr<UIView> setRightBarButtons(UIViewController& screen,
                                           const std::vector<std::shared_ptr<UIButton>>& buttons) {
    auto container = UIView::create();
    CGFloat x = 0;
    for (auto& button : buttons) {
        // Frames set by the caller are overwritten. The buttons start at x = 0, 37, 74 and so on,
        // which leaves 5 points between neighbours.
        button->setFrame(CGRectMake(x, 0, 32, 32));
        container->addSubview(button);
        x += 37;
    }
    // The last button has no gap after it, hence the - 5: three buttons need 37 × 3 - 5 = 106,
    // which is 74 + 32.
    container->setFrame(CGRectMake(0, 0, 37 * static_cast<CGFloat>(buttons.size()) - 5, 32));
    auto item = UIBarButtonItem::createWithCustomView(container);
    if (bigVersion() >= 7) {
        // Right-hand items are laid out from the screen's edge inwards, so the space must come
        // first in the list; its negative width then draws the container towards the edge.
        auto space = UIBarButtonItem::createWithBarButtonSystemItem(UIBarButtonSystemItemFixedSpace);
        space->setWidth(-10);
        screen.navigationItem()->setRightBarButtonItems({space, item});
    } else {
        screen.navigationItem()->setRightBarButtonItem(item);
    }
    return container;
}

std::shared_ptr<UIButton> addKeyboardDoneButton() {
    // Taking the old button away first means repeated calls leave one button, not a pile of them.
    removeKeyboardDoneButton();
    auto window = keyboardWindow();
    if (!window)
        return nullptr;
    CGFloat height = window->frame().size.height;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // Bottom left corner of the window: at a height of 568 the button starts at y = 515 and ends
    // exactly at the lower edge. The place is worked out once, from the window's height at this
    // moment.
    button->setFrame(CGRectMake(0, height - 53, 106, 53));
    button->setTag(KeyboardDoneButtonTag);
    button->setAdjustsImageWhenHighlighted(false);
    button->setTitle("完成", UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
    // A pattern colour fills the letters with the image's pixels instead of one flat colour.
    button->setTitleColor(UIColor::colorWithPatternImage(UIImage::imageNamed("keyboard_tile.png")),
                          UIControlStateNormal);
    window->addSubview(button);
    return button;
}

void removeKeyboardDoneButton() {
    if (auto window = keyboardWindow()) {
        if (auto button = window->viewWithTag(KeyboardDoneButtonTag))
            button->removeFromSuperview();
    }
}

UIInterfaceOrientation statusBarOrientation() {
    return UIApplication::sharedApplication()->statusBarOrientation();
}

std::shared_ptr<UIApplication> sharedApplication() {
    return UIApplication::sharedApplication();
}

void postNotificationName(const std::string& name, std::shared_ptr<void> object) {
    NotificationCenter::defaultCenter().post(name, std::move(object));
}

std::shared_ptr<UIView> viewByTag(UIViewController& screen, int tag) {
    return screen.view()->viewWithTag(tag);
}

void flipPopViewControllerWithView(UIViewController& screen, const std::shared_ptr<UIView>& view) {
    // Looked up before the flip and captured by value, so the block does not use the screen, which
    // the pop may release. The pop takes whatever screen is on top of the stack. Without a
    // navigation controller the view still flips, but nothing is popped.
    auto navigation = screen.navigationController();
    UIView::transitionWithView(view, FlipDuration, UIViewAnimationOptionTransitionFlipFromRight,
                               [navigation] {
                                   if (navigation)
                                       navigation->popViewControllerAnimated(false);
                               },
                               {});
}

void flipPushViewController(UIViewController& screen, const std::shared_ptr<UIViewController>& next,
                            const std::shared_ptr<UIView>& view) {
    auto navigation = screen.navigationController();
    // Flips the opposite way to the pop, so going back looks like the reverse. The push itself is
    // not animated, or its slide would run along with the flip; the block holds `next` until then.
    UIView::transitionWithView(view, FlipDuration, UIViewAnimationOptionTransitionFlipFromLeft,
                               [navigation, next] {
                                   if (navigation)
                                       navigation->pushViewController(next, false);
                               },
                               {});
}

} // namespace Orvel
