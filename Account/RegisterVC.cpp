/*
 * Runs one form for two jobs, chosen by pageType: 0 registers an account, 1 resets a forgotten
 * password. The layout fills the weak outlets, which viewDidLoad uses to set titles and
 * placeholders and to give the code button its condition. GetVerificationCode requests a code, and
 * registerNow checks the form, posts the matching request and, on success, leaves the screen and
 * passes the phone number and password to actionSuccess. pageType must be set before the view
 * loads, since the titles are chosen only then.
 */
#include "Account/RegisterVC.h"

#include "Account/AccountFormLayout.h"
#include "Account/LoginVC.h"
#include "Account/VerificationCodeButton.h"
#include "Api/RQForgetPwd.h"
#include "Api/RQGetCapctha.h"
#include "Api/RQRegister.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UITextField.h"
#include "Util/HUDView.h"

namespace {

UINibRegistration registerLayout("RegisterVC", [](UINibContext& context) {
    auto owner = context.ownerAs<RegisterVC>();
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));

    auto phone = AccountFormLayout::addField(*root, CGRectMake(15, 20, 290, 44),
                                             UIImage::imageNamed("register_phone"), false);
    phone->setKeyboardType(UIKeyboardTypeNumberPad);
    phone->addTarget(owner, &RegisterVC::phoneFEditingChanged, UIControlEventEditingChanged);
    owner->phoneF = context.outlet("phoneF", phone);

    auto password = AccountFormLayout::addField(*root, CGRectMake(15, 76, 290, 44),
                                                UIImage::imageNamed("register_lock"), false);
    password->setSecureTextEntry(true);
    owner->passwordF = context.outlet("passwordF", password);

    auto code = AccountFormLayout::addField(*root, CGRectMake(15, 132, 180, 44),
                                            UIImage::imageNamed("register_code"), false);
    code->setKeyboardType(UIKeyboardTypeNumberPad);
    owner->codeF = context.outlet("codeF", code);

    auto codeButton = VerificationCodeButton::create(CGRectMake(205, 132, 100, 44));
    codeButton->setTitle(VerificationCodeButton::IdleTitle, UIControlStateNormal);
    codeButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    codeButton->setBackgroundColor(UIColor(250 / 255.0, 150 / 255.0, 30 / 255.0));
    codeButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    codeButton->layer().setCornerRadius(5);
    codeButton->addTarget(owner, &RegisterVC::GetVerificationCode, UIControlEventTouchUpInside);
    root->addSubview(codeButton);
    owner->capcthaBtn = context.outlet("capcthaBtn", codeButton);

    auto action = AccountFormLayout::addActionButton(*root, CGRectMake(15, 200, 290, 44), "立即注册", false);
    action->addTarget(owner, &RegisterVC::registerNow, UIControlEventTouchUpInside);
    owner->actionBtn = context.outlet("actionBtn", action);

    context.addTopLevelObject(root);
});

} // namespace

RegisterVC::~RegisterVC() {
    // The view may already have released the button, in which case there is nothing to cancel.
    if (auto button = capcthaBtn.lock())
        button->cancel();
}

void RegisterVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("注册");
    setUpSubviews();
    // The layout's button text and the title above are those of registration, so only the reset
    // form needs changes here.
    if (pageType == 1) {
        setTitle("忘记密码");
        if (auto button = actionBtn.lock())
            button->setTitle("确定修改", UIControlStateNormal);
    }
    if (auto button = capcthaBtn.lock()) {
        // The screen holds its view, the view the button and the button this condition, so a
        // strong capture would close a cycle and the destructor would never run.
        std::weak_ptr<RegisterVC> weak = sharedAs<RegisterVC>();
        button->Conditon = [weak] {
            auto self = weak.lock();
            auto phone = self ? self->phoneF.lock() : nullptr;
            // With the screen or the field gone the condition is false. Only the length is tested,
            // in UTF-16 units; GetVerificationCode runs LoginVC::phoneError on the text itself.
            return phone && Utf16Text::length(phone->text()) == 11;
        };
    }
}

void RegisterVC::setUpSubviews() {
    UIColor colour(80 / 255.0, 80 / 255.0, 80 / 255.0);
    if (auto field = phoneF.lock())
        AccountFormLayout::setPlaceholder(*field, "手机号", colour, 15);
    if (auto field = passwordF.lock())
        AccountFormLayout::setPlaceholder(*field, "密码", colour, 15);
    if (auto field = codeF.lock())
        AccountFormLayout::setPlaceholder(*field, "验证码", colour, 15);
}

void RegisterVC::phoneFEditingChanged(const std::shared_ptr<UITextField>& sender) {
    if (!sender)
        return;
    // Runs after each edit, so pasted text goes through the cut like typed text; the field is
    // written only when the cut changed something.
    std::string cut = LoginVC::cutPhoneText(sender->text());
    if (cut != sender->text())
        sender->setText(cut);
}

std::string RegisterVC::capcthaType(int pageType) {
    // The request carries "1" for a registration code and "2" for any other page type, the same
    // split on 0 that registerNow uses.
    return pageType == 0 ? "1" : "2";
}

std::optional<std::string> RegisterVC::formError(const std::string& phone, const std::string& password,
                                                 const std::string& code) {
    // Phone and password errors are reported before the code's, one message at a time. The code is
    // checked for length only, so "12a4" passes and "123" does not.
    if (auto error = LoginVC::credentialsError(phone, password))
        return error;
    if (code.empty())
        return "验证码不能为空！！";
    if (Utf16Text::length(code) != 4)
        return "请输入四位验证码！";
    return std::nullopt;
}

void RegisterVC::GetVerificationCode(const std::shared_ptr<UIControl>&) {
    auto phone = phoneF.lock();
    auto button = capcthaBtn.lock();
    if (!phone || !button)
        return;
    if (auto error = LoginVC::phoneError(phone->text())) {
        AccountFormLayout::showMessage(view(), *error);
        return;
    }
    // Started before the request goes out, so the button does not wait for the answer; the
    // completion cancels it only when the request failed.
    button->startDJS();
    auto request = std::make_shared<RQGetCapctha>();
    request->phoneNo = Value(phone->text());
    request->type = Value(capcthaType(pageType));
    // Weak, so a pending request does not keep the button alive after the screen has closed.
    std::weak_ptr<VerificationCodeButton> weakButton = button;
    request->startGetWithBlock([weakButton](const std::shared_ptr<RQBase>& done, const std::optional<Error>&,
                                            const std::shared_ptr<void>&) {
        if (done->isRequestSuccess)
            return;
        if (auto button = weakButton.lock())
            button->cancel();
    });
}

void RegisterVC::registerNow(const std::shared_ptr<UIControl>&) {
    auto phone = phoneF.lock();
    auto password = passwordF.lock();
    auto code = codeF.lock();
    if (!phone || !password || !code)
        return;
    if (auto error = formError(phone->text(), password->text(), code->text())) {
        AccountFormLayout::showMessage(view(), *error);
        return;
    }
    // Both requests carry the same three values, and the shared base type lets one post and one
    // completion serve them.
    std::shared_ptr<RQBase> request;
    if (pageType == 0) {
        auto registration = std::make_shared<RQRegister>();
        registration->phoneNo = Value(phone->text());
        registration->password = Value(password->text());
        registration->capctha = Value(code->text());
        request = registration;
    } else {
        auto reset = std::make_shared<RQForgetPwd>();
        reset->phoneNo = Value(phone->text());
        reset->password = Value(password->text());
        reset->capctha = Value(code->text());
        request = reset;
    }
    // The completion owns the screen until it has run.
    auto self = sharedAs<RegisterVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& done, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        if (!done->isRequestSuccess)
            return;
        self->view()->endEditing(true);
        auto phone = self->phoneF.lock();
        auto password = self->passwordF.lock();
        // The texts are copied out before the pop takes the screen off the stack. The pop is not
        // animated and comes before actionSuccess, so the receiver can change the stack without
        // this screen on top.
        std::string phoneNo = phone ? phone->text() : std::string();
        std::string secret = password ? password->text() : std::string();
        if (auto navigation = self->navigationController())
            navigation->popViewControllerAnimated(false);
        // The callback is optional; the captured self keeps the screen alive through the call
        // although it has been popped.
        if (self->actionSuccess)
            self->actionSuccess(phoneNo, secret);
    });
}

void RegisterVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}
