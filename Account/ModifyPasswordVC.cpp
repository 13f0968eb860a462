/*
 * Shows a form with the old and the new password and posts the change. The layout block builds the
 * fields and wires the button to changePwd, which runs formError on the texts and either shows the
 * message it returns or sends an RQModifyPwd. A successful reply closes the screen; any other
 * outcome leaves the form open with what was typed.
 */
#include "Account/ModifyPasswordVC.h"

#include "Account/AccountFormLayout.h"
#include "Api/RQModifyPwd.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UITextField.h"

namespace {

UINibRegistration modifyPasswordLayout("ModifyPasswordVC", [](UINibContext& context) {
    auto owner = context.ownerAs<ModifyPasswordVC>();
    // The frames are laid out for a root of 320 by 568, with 15 left free on both sides of each
    // field.
    auto root = UIView::create(CGRectMake(0, 0, 320, 568));
    UIColor placeholder(80 / 255.0, 80 / 255.0, 80 / 255.0);

    auto oldPassword = AccountFormLayout::addField(*root, CGRectMake(15, 20, 290, 44),
                                                   UIImage::imageNamed("register_lock"), false);
    oldPassword->setSecureTextEntry(true);
    AccountFormLayout::setPlaceholder(*oldPassword, "原密码", placeholder, 15);
    owner->theOldpwdF = context.outlet("theOldpwdF", oldPassword);

    auto newPassword = AccountFormLayout::addField(*root, CGRectMake(15, 76, 290, 44),
                                                   UIImage::imageNamed("register_lock"), false);
    newPassword->setSecureTextEntry(true);
    AccountFormLayout::setPlaceholder(*newPassword, "新密码（不少于6位）", placeholder, 15);
    owner->theNewPwdF = context.outlet("theNewPwdF", newPassword);

    auto confirm = AccountFormLayout::addActionButton(*root, CGRectMake(15, 144, 290, 44), "确认修改", false);
    confirm->addTarget(owner, &ModifyPasswordVC::changePwd, UIControlEventTouchUpInside);
    context.outlet("confirmBtn", confirm);

    context.addTopLevelObject(root);
});

} // namespace

void ModifyPasswordVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("修改密码");
    view()->setClipsToBounds(true);
}

// The order decides which message appears: an empty new password gets its own message before the
// length check could catch it. With the old password "abcdef", a new "abc" is too short, "abcdef"
// is refused as unchanged, and "abcdeg" passes.
std::optional<std::string> ModifyPasswordVC::formError(const std::string& oldPassword,
                                                       const std::string& newPassword) {
    if (oldPassword.empty())
        return "密码不能为空！";
    if (newPassword.empty())
        return "新密码不能为空！";
    // The string's size() would count bytes, and one Chinese character takes three of them in
    // UTF-8.
    if (Utf16Text::length(newPassword) < 6)
        return "输入新密码长度不能小于6位！";
    if (newPassword == oldPassword)
        return "新密码不能跟原密码一致！";
    return std::nullopt;
}

void ModifyPasswordVC::changePwd(const std::shared_ptr<UIControl>&) {
    auto oldField = theOldpwdF.lock();
    auto newField = theNewPwdF.lock();
    if (!oldField || !newField)
        return;
    if (auto error = formError(oldField->text(), newField->text())) {
        AccountFormLayout::showMessage(view(), *error);
        return;
    }
    auto request = std::make_shared<RQModifyPwd>();
    request->theNewPassword = Value(newField->text());
    request->thePassword = Value(oldField->text());
    // The completion holds the screen, so it still exists when the reply arrives.
    auto self = sharedAs<ModifyPasswordVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& done, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        if (done->isRequestSuccess)
            self->defaultPop();
    });
}

void ModifyPasswordVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}
