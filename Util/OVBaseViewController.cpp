/*
 * Gives a screen its shared look, sizing, bar buttons and keyboard handling, and calls overridable
 * hooks at the points where a subclass adds its own part. Loading applies the style and then runs
 * the subclass hook; each appearance fits the view to the screen again. Presses on the bar buttons
 * arrive at rightAction and back, and back leaves through a delayed pop. Keyboard notifications
 * move the accessory view in an animation and then call a completion hook. Notification and
 * animation callbacks hold the screen weakly, while the delayed pop holds it strongly.
 */
#include "Util/OVBaseViewController.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableViewCell.h"
#include "Util/ScreenScale.h"
#include "Util/UIDevice+Orvel.h"
#include "Util/UIViewController+Orvel.h"

OVBaseViewController::~OVBaseViewController() {
    // The reused request finishes on its own; the screen only lets go of it.
    requestObject.reset();
    // Each request first forgets the screen, so nothing reaches it while it goes, then
    // stops.
    for (auto& request : reqQueue) {
        if (request) {
            request->dropDelegate();
            request->cancel();
        }
    }
    reqQueue.clear();
    userData.reset();
    removeKeyboardObserver();
    onDealloc();
}

// The subclass hook runs after the shared set-up, so it can change the background, the bar's
// visibility or currentPage. The back item is set after the hook and replaces one made there.
void OVBaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The content extends under the bottom edge only, so it starts below the navigation bar, and
    // scroll views get no automatic inset on top of that.
    if (Orvel::iOS7()) {
        setEdgesForExtendedLayout(UIRectEdgeBottom);
        setAutomaticallyAdjustsScrollViewInsets(false);
    }
    currentPage = 1;
    initStyle();
    view()->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    navigationItem()->setHidesBackButton(false);
    onViewDidLoad();
    // The screen pushed next shows the platform's back arrow alone.
    navigationItem()->setBackBarButtonItem(UIBarButtonItem::createWithTitle("", UIBarButtonItemStylePlain));
}

// The same resize runs again in viewDidAppear, so a frame changed during the transition is put
// right.
void OVBaseViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    resizeViewToFitScreen();
}

void OVBaseViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    resizeViewToFitScreen();
}

void OVBaseViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

// An empty text counts as none. The label is 30 high and starts at 10, which leaves 10 above and
// below it in the footer's 50.
std::shared_ptr<UIView> OVBaseViewController::tableFooterView(const std::optional<std::string>& text) {
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    auto footer = UIView::create(CGRectMake(0, 0, width, 50));
    footer->setBackgroundColor(UIColor::clearColor());
    auto label = UILabel::create(CGRectMake(0, 10, width, 30));
    label->setTextColor(UIColor::darkGrayColor());
    label->setFont(UIFont::systemFontOfSize(20));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(text && !text->empty() ? *text : "暂无数据");
    footer->addSubview(label);
    return footer;
}

void OVBaseViewController::setupRightButtonWithTitle(const std::string& title) {
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(width - 80, 0, 80, 66));
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    // The pointer names a virtual method, so the press reaches a subclass's override of
    // rightAction.
    button->addTarget(sharedAs<OVBaseViewController>(), &OVBaseViewController::rightAction,
                      UIControlEventTouchUpInside);
    Orvel::setRightBarButton(*this, button);
}

void OVBaseViewController::setupRightButton(const std::string& imageName) {
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // On a screen 320 wide the button runs from 274 to 310, leaving 10 free at the right.
    button->setFrame(CGRectMake(width - 46, 0, 36, 66));
    button->setImage(UIImage::imageNamed(imageName), UIControlStateNormal);
    button->addTarget(sharedAs<OVBaseViewController>(), &OVBaseViewController::rightAction,
                      UIControlEventTouchUpInside);
    Orvel::setRightBarButton(*this, button);
}

// Empty, so a right button does nothing until a screen overrides this.
void OVBaseViewController::rightAction(const std::shared_ptr<UIControl>&) {}

void OVBaseViewController::setupBackButton() {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 36, 66));
    button->setImage(UIImage::imageNamed("05我的账户_顶部返回"), UIControlStateNormal);
    button->addTarget(sharedAs<OVBaseViewController>(), &OVBaseViewController::back,
                      UIControlEventTouchUpInside);
    Orvel::setLeftBarButton(*this, button);
}

// Writes to the appearance object all navigation bars share, so a change here shows beyond the
// calling screen. Each screen's viewDidLoad runs it again and puts these values back.
void OVBaseViewController::initStyle() {
    auto& appearance = UINavigationBar::appearance();
    appearance.barTintColor = UIColor(0, 140 / 255.0, 221 / 255.0);
    appearance.tintColor = UIColor::whiteColor();
    NSAttributes title;
    title.foregroundColor = UIColor::whiteColor();
    title.font = UIFont::boldSystemFontOfSize(screenScaleFactor() > 1 ? 21 : 20);
    appearance.titleTextAttributes = title;
}

// On a screen 568 high, a view starting at y 64 becomes 504 high on iOS 7. In the other branch the
// height ignores y: 548, or 504 when a navigation bar is showing.
void OVBaseViewController::resizeViewToFitScreen() {
    auto root = view();
    CGRect frame = root->frame();
    CGFloat screenHeight = UIScreen::mainScreen()->bounds().size.height;
    if (Orvel::iOS7()) {
        frame.size.height = screenHeight - frame.origin.y;
    } else {
        frame.size.height = screenHeight - 20;
        auto navigation = navigationController();
        if (navigation && !navigation->isNavigationBarHidden())
            frame.size.height -= 44;
    }
    root->setFrame(frame);
    // Lays the subviews out before returning, so callers can read their final frames at once.
    root->setNeedsLayout();
    root->layoutIfNeeded();
}

// The button from setupBackButton arrives here; a screen overrides this to ask or tidy up first
// and can still call defaultPop to leave.
void OVBaseViewController::back() {
    defaultPop();
}

void OVBaseViewController::defaultPop() {
    view()->endEditing(true);
    // NOTE: the screen is kept until the pop, as the user asked to leave it.
    auto self = sharedAs<OVBaseViewController>();
    // Two quick presses queue two of these. The first pop takes this screen off the top, so the
    // second finds another screen there and does nothing.
    RunLoop::main().postDelayed(PopDelay, [self] {
        // Only this screen is popped: when another screen came on top (or this one left)
        // meanwhile, popping would take away a screen the user did not leave.
        auto navigation = self->navigationController();
        if (navigation && navigation->topViewController() == self)
            navigation->popViewControllerAnimated(true);
    });
}

void OVBaseViewController::willDisplayCell(UITableView& tableView,
                                           const std::shared_ptr<UITableViewCell>& cell, const NSIndexPath&) {
    tableView.setSeparatorInset(UIEdgeInsetsZero);
    tableView.setLayoutMargins(UIEdgeInsetsZero);
    if (cell)
        cell->setLayoutMargins(UIEdgeInsetsZero);
}

// Removing first keeps one registration for each notification, however often a screen calls this.
// The blocks capture the screen weakly, since a strong capture would keep it alive for as long as
// it observes and its destructor would not run.
void OVBaseViewController::addKeyboardObserver() {
    removeKeyboardObserver();
    std::weak_ptr<OVBaseViewController> weak = sharedAs<OVBaseViewController>();
    auto& center = NotificationCenter::defaultCenter();
    m_keyboardShowObserver =
        center.addObserver(weak, UIKeyboardWillShowNotification, [weak](const Notification& notification) {
            if (auto screen = weak.lock())
                screen->_keyboardShow(notification);
        });
    m_keyboardHideObserver =
        center.addObserver(weak, UIKeyboardWillHideNotification, [weak](const Notification& notification) {
            if (auto screen = weak.lock())
                screen->_keyboardHide(notification);
        });
}

// Works with nothing registered too, which addKeyboardObserver and the destructor rely on.
void OVBaseViewController::removeKeyboardObserver() {
    m_keyboardShowObserver.reset();
    m_keyboardHideObserver.reset();
}

// Places the accessory so that its bottom edge meets the keyboard's top: in a view 504 high, with
// a keyboard of 216 and an accessory of 44, y becomes 244. This holds while the view reaches the
// bottom of the screen, as resizeViewToFitScreen arranges.
void OVBaseViewController::_keyboardShow(const Notification& notification) {
    CGRect keyboard = UIKeyboard::endFrameFromUserInfo(notification.userInfo);
    auto accessory = keyboardAccessoryView();
    CGFloat viewHeight = view()->frame().size.height;
    std::weak_ptr<OVBaseViewController> weak = sharedAs<OVBaseViewController>();
    // The first block borrows the locals by reference, so it has to run before this method
    // returns. The completion runs later and therefore copies the keyboard frame and holds the
    // screen weakly.
    UIView::animateWithDuration(
        KeyboardAnimationDuration,
        [&] {
            if (accessory) {
                CGRect frame = accessory->frame();
                frame.origin.y = viewHeight - keyboard.size.height - frame.size.height;
                accessory->setFrame(frame);
            }
        },
        [weak, keyboard](bool) {
            if (auto screen = weak.lock())
                screen->keyboardDidShowComplete(keyboard);
        });
}

void OVBaseViewController::_keyboardHide(const Notification& notification) {
    CGRect keyboard = UIKeyboard::endFrameFromUserInfo(notification.userInfo);
    auto accessory = keyboardAccessoryView();
    // A screen that supplies an accessory view must override this hook as well: the default is an
    // empty rectangle, and the accessory would shrink to nothing. The completion hook runs even
    // without an accessory.
    CGRect resting = keyboardAccessoryViewOrigFrame();
    std::weak_ptr<OVBaseViewController> weak = sharedAs<OVBaseViewController>();
    UIView::animateWithDuration(
        KeyboardAnimationDuration,
        [&] {
            if (accessory)
                accessory->setFrame(resting);
        },
        [weak, keyboard](bool) {
            if (auto screen = weak.lock())
                screen->keyboardDidHideComplete(keyboard);
        });
}
