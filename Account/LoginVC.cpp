/*
 * Runs the log-in form and its two ways in. When the screen appears, autoLoginIn starts a request
 * if a stored log-in calls for one, then clearUIData fills the fields to match; viewDidAppear logs
 * the stored user out only after both have run. A typed log-in goes through the static checks and
 * then its own request. The registration page feeds its number and password into the same fields
 * and calls login, so they pass the same checks. Both requests end at AppNavigation, and the
 * keyboard handlers scroll the form while the screen is showing.
 */
#include "Account/LoginVC.h"

#include "Account/AccountFormLayout.h"
#include "Account/RegisterVC.h"
#include "Api/AppNavigation.h"
#include "Api/RQLogin.h"
#include "Api/User.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"
#include "Util/ScreenScale.h"

namespace {

// The gap left between the log-in button and the keyboard. With the button's bottom at 404, a view
// 568 high and a keyboard of 253, the overlap is 89 and the form scrolls by 99.
constexpr CGFloat ButtonClearance = 10;

UIColor placeholderColour() {
    return UIColor(137 / 255.0, 198 / 255.0, 238 / 255.0);
}

// The screen's interface file.
UINibRegistration loginLayout("LoginVC", [](UINibContext& context) {
    // Positions are laid out for a 320 by 568 screen. The outlets are weak, so each view must be
    // added to its parent to outlive this function; the root is handed to the context at the end
    // for the same reason.
    auto owner = context.ownerAs<LoginVC>();
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));

    auto scroll = UIScrollView::create(root->bounds());
    scroll->setContentSize(CGSizeMake(320, 568));
    scroll->setShowsVerticalScrollIndicator(false);
    root->addSubview(scroll);
    owner->scrollView = context.outlet("scrollView", scroll);

    auto wrap = UIView::create(CGRectMake(0, 0, 320, 568));
    scroll->addSubview(wrap);
    owner->wrapView = context.outlet("wrapView", wrap);

    auto header = UIImageView::createWithImage(UIImage::imageNamed("login_header"));
    header->setFrame(CGRectMake(100, 86, 120, 120));
    wrap->addSubview(header);
    owner->headerView = context.outlet("headerView", header);

    auto phone = AccountFormLayout::addField(*wrap, CGRectMake(30, 236, 260, 44),
                                             UIImage::imageNamed("login_phone"), true);
    phone->setKeyboardType(UIKeyboardTypeNumberPad);
    // Runs the cut to 11 characters on each edit, so a pasted number is shortened as well as a
    // typed one.
    phone->addTarget(owner, &LoginVC::phoneFEditingChanged, UIControlEventEditingChanged);
    phone->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(owner));
    owner->phoneF = context.outlet("phoneF", phone);

    auto password = AccountFormLayout::addField(*wrap, CGRectMake(30, 292, 260, 44),
                                                UIImage::imageNamed("login_lock"), true);
    password->setSecureTextEntry(true);
    password->setReturnKeyType(UIReturnKeyDone);
    password->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(owner));
    owner->passwordF = context.outlet("passwordF", password);

    auto loginButton = AccountFormLayout::addActionButton(*wrap, CGRectMake(30, 360, 260, 44), "登录", true);
    loginButton->addTarget(owner, &LoginVC::login, UIControlEventTouchUpInside);
    owner->loginBtn = context.outlet("loginBtn", loginButton);

    // This button and the register button get no title here; setUpSubviews sets both, since the
    // underline needs an attributed text.
    auto forgot = UIButton::buttonWithType(UIButtonTypeCustom);
    forgot->setFrame(CGRectMake(30, 416, 90, 30));
    forgot->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    forgot->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    forgot->addTarget(owner, &LoginVC::forgotPassword, UIControlEventTouchUpInside);
    wrap->addSubview(forgot);
    owner->forgotPsdBtn = context.outlet("forgotPsdBtn", forgot);

    auto registerButton = UIButton::buttonWithType(UIButtonTypeCustom);
    registerButton->setFrame(CGRectMake(200, 416, 90, 30));
    registerButton->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    registerButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentRight);
    registerButton->addTarget(owner, &LoginVC::registerUser, UIControlEventTouchUpInside);
    wrap->addSubview(registerButton);
    owner->registerBtn = context.outlet("registerBtn", registerButton);

    context.addTopLevelObject(root);
});

} // namespace

void LoginVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    view()->setBackgroundColor(AccountFormLayout::blue());
    setUpSubviews();
}

void LoginVC::setUpSubviews() {
    auto underlined = [](const std::string& text) {
        NSAttributes attributes;
        attributes.foregroundColor = UIColor::whiteColor();
        attributes.underlineStyle = 1;
        return NSAttributedString(text, attributes);
    };
    if (auto button = forgotPsdBtn.lock())
        button->setAttributedTitle(underlined("忘记密码"), UIControlStateNormal);
    if (auto button = registerBtn.lock())
        button->setAttributedTitle(underlined("注册账号"), UIControlStateNormal);

    // Scales the placeholder with the screen: a factor of 1.2 gives 18 points.
    CGFloat fontSize = 15 * screenScaleFactor();
    if (auto field = phoneF.lock())
        AccountFormLayout::setPlaceholder(*field, "手机号", placeholderColour(), fontSize);
    if (auto field = passwordF.lock())
        AccountFormLayout::setPlaceholder(*field, "密码", placeholderColour(), fontSize);
}

void LoginVC::viewWillAppear(bool animated) {
    // The flag has to be read before it is set to true below, or even the first appearance would
    // animate the hiding of the bar.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, isViewDidAppeared);
    navigationItem()->setHidesBackButton(true);
    OVBaseViewController::viewWillAppear(animated);
    isViewDidAppeared = true;
    // Both calls ask User::isNeedAutoLogin, so they must come before viewDidAppear logs the user
    // out; after that the fields would be emptied instead of showing the stored number.
    autoLoginIn();
    clearUIData();
}

void LoginVC::viewDidAppear(bool animated) {
    OVBaseViewController::viewDidAppear(animated);
    addKeyboardObserver();
    // The automatic log-in has taken the token already; a stopped app must not log in
    // by itself next time unless this answer succeeds and stores the user again.
    User::loginOut();
}

void LoginVC::viewDidDisappear(bool animated) {
    OVBaseViewController::viewDidDisappear(animated);
    // Pairs with the registration in viewDidAppear, so that the form follows the keyboard only
    // while this screen is up.
    removeKeyboardObserver();
}

void LoginVC::autoLoginIn() {
    if (!User::isNeedAutoLogin())
        return;
    view()->endEditing(true);
    auto request = std::make_shared<RQLogin>();
    // Phone number and password stay unset in this request; the flag marks it as the automatic
    // kind.
    request->isAutoLogin = true;
    HUDView::dismissAllHud();
    // The loading view goes over the key window here, while a typed log-in covers just this
    // screen's view.
    HUDView::showLoadingToView(UIApplication::sharedApplication()->keyWindow(), "正在登录...", std::nullopt,
                               false);
    // The completion owns the screen until it has run.
    auto self = sharedAs<LoginVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& done, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        HUDView::dismissCurrent();
        // The app's delegate empties the dummy password on the way out (loginOut).
        auto navigation = AppNavigation::current();
        if (done->isRequestSuccess) {
            if (navigation)
                navigation->pushToHomePage();
            return;
        }
        if (navigation)
            navigation->loginOut();
    });
}

void LoginVC::clearUIData() {
    auto phone = phoneF.lock();
    auto password = passwordF.lock();
    if (!phone || !password)
        return;
    // With an automatic log-in due, the fields show the stored number and the dummy password.
    // Otherwise only the password is emptied and the phone number stays as it was, ready for
    // another try.
    if (User::isNeedAutoLogin()) {
        if (auto user = User::currentUser())
            phone->setText(user->phoneNo.str().value_or(""));
        password->setText(DummyPassword);
    } else {
        password->setText("");
    }
}

std::optional<std::string> LoginVC::phoneError(const std::string& phone) {
    if (phone.empty())
        return "手机号不能空！";
    // Lengths count UTF-16 units, not bytes, so a Chinese character counts as one. The empty text
    // is tested first to get its own message.
    if (Utf16Text::length(phone) != 11)
        return "请输入11位手机号！";
    return std::nullopt;
}

// The phone number is judged first, so with both fields wrong the user sees only its message. A
// password of 5 characters fails the last check, one of 6 passes.
std::optional<std::string> LoginVC::credentialsError(const std::string& phone, const std::string& password) {
    if (auto error = phoneError(phone))
        return error;
    if (password.empty())
        return "密码不能为空！";
    if (Utf16Text::length(password) < 6)
        return "请输入6位以上密码！";
    return std::nullopt;
}

std::string LoginVC::cutPhoneText(const std::string& text) {
    size_t length = Utf16Text::length(text);
    if (length < 12)
        return text;
    // A text of 13 characters loses the 2 that start at index 11; one of 11 has already been
    // returned unchanged.
    return Utf16Text::replacing(text, 11, length - 11, "");
}

CGFloat LoginVC::keyboardOverlap(CGFloat buttonBottom, CGFloat viewHeight, CGFloat keyboardHeight) {
    // The difference in brackets is the y of the keyboard's top edge, so the result is positive
    // only when the button reaches below it.
    return buttonBottom - (viewHeight - keyboardHeight);
}

void LoginVC::login(const std::shared_ptr<UIControl>&) {
    auto phone = phoneF.lock();
    auto password = passwordF.lock();
    if (!phone || !password)
        return;
    // The checks come before endEditing, so after an error the keyboard stays up and the user can
    // correct the field at once.
    if (auto error = credentialsError(phone->text(), password->text())) {
        AccountFormLayout::showMessage(view(), *error);
        return;
    }
    view()->endEditing(true);
    auto request = std::make_shared<RQLogin>();
    request->isAutoLogin = false;
    request->phoneNo = Value(phone->text());
    request->password = Value(password->text());
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在登录...", std::nullopt, false);
    // The strong reference keeps the screen alive until the answer has come, since the completion
    // still uses its password field.
    auto self = sharedAs<LoginVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& done, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        HUDView::dismissCurrent();
        // After a failure the typed password is left in place for another attempt; only a success
        // empties it, before the home screen is pushed.
        if (!done->isRequestSuccess)
            return;
        if (auto password = self->passwordF.lock())
            password->setText("");
        if (auto navigation = AppNavigation::current())
            navigation->pushToHomePage();
    });
}

void LoginVC::forgotPassword(const std::shared_ptr<UIControl>&) {
    // Page type 1 makes RegisterVC recover a password; registerUser passes 0 to open an account.
    openRegisterPage(1);
}

void LoginVC::registerUser(const std::shared_ptr<UIControl>&) {
    openRegisterPage(0);
}

void LoginVC::openRegisterPage(int pageType) {
    auto page = OVBaseViewController::make<RegisterVC>();
    page->pageType = pageType;
    // The page holds this closure, so a weak reference keeps it from owning the log-in screen.
    std::weak_ptr<LoginVC> weak = sharedAs<LoginVC>();
    page->actionSuccess = [weak](const std::string& phoneNo, const std::string& password) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto field = self->phoneF.lock())
            field->setText(phoneNo);
        if (auto field = self->passwordF.lock())
            field->setText(password);
        // login reads the two fields just filled and ignores its sender, so null will do.
        self->login(nullptr);
    };
    if (auto navigation = navigationController())
        navigation->pushViewController(page, true);
}

void LoginVC::phoneFEditingChanged(const std::shared_ptr<UITextField>& sender) {
    if (!sender)
        return;
    std::string cut = cutPhoneText(sender->text());
    // The field is written back only when something was cut, which leaves ordinary typing alone.
    if (cut != sender->text())
        sender->setText(cut);
}

bool LoginVC::textFieldShouldReturn(UITextField& textField) {
    // The return key just closes the keyboard; it does not start the log-in.
    textField.resignFirstResponder();
    return true;
}

void LoginVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}

void LoginVC::_keyboardShow(const Notification& notification) {
    auto navigation = navigationController();
    // The keyboard may belong to a screen shown on top of this one, and then the form must not
    // move.
    if (!navigation || navigation->visibleViewController().get() != this)
        return;
    double duration = notification.userInfo.get(UIKeyboardAnimationDurationUserInfoKey).doubleValue();
    CGRect keyboard = UIKeyboard::endFrameFromUserInfo(notification.userInfo);
    auto button = loginBtn.lock();
    auto scroll = scrollView.lock();
    if (!button || !scroll)
        return;
    // The button's frame is relative to wrapView, which fills the scroll view from its origin, so
    // its bottom edge can be compared with the view's height directly.
    CGFloat overlap =
        keyboardOverlap(button->frame().maxY(), view()->frame().size.height, keyboard.size.height);
    if (overlap <= 0)
        return;
    // The block captures locals by reference, so it has to run before this method returns.
    UIView::animateWithDuration(duration,
                                [&] { scroll->setContentOffset(CGPointMake(0, overlap + ButtonClearance)); });
}

void LoginVC::_keyboardHide(const Notification& notification) {
    double duration = notification.userInfo.get(UIKeyboardAnimationDurationUserInfoKey).doubleValue();
    // Offset 0 is the form's resting place, so this needs no test of whether the form had moved.
    if (auto scroll = scrollView.lock())
        UIView::animateWithDuration(duration, [&] { scroll->setContentOffset(CGPointMake(0, 0)); });
}
