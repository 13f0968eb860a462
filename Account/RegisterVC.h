#pragma once

#include "Util/OVBaseViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIButton;
class UITextField;
class VerificationCodeButton;

// RegisterVC signs a new user up (pageType 0) or sets a forgotten password again
// (pageType 1) with a phone number, a password and a four-digit SMS code, which its code
// button requests. On success it leaves the stack and then hands the number and the
// password to actionSuccess, so that the log-in screen logs in with them at once.
// Freeing the screen stops the code button's countdown. Main thread only.
class RegisterVC : public OVBaseViewController {
  public:
    ~RegisterVC() override;

    int pageType = 0;
    std::function<void(const std::string& phoneNo, const std::string& password)> actionSuccess;

    // Outlets, owned by the view tree.
    std::weak_ptr<UITextField> phoneF;
    std::weak_ptr<UITextField> passwordF;
    std::weak_ptr<UITextField> codeF;
    std::weak_ptr<VerificationCodeButton> capcthaBtn;
    std::weak_ptr<UIButton> actionBtn;

    void viewDidLoad() override;
    void setUpSubviews();
    void phoneFEditingChanged(const std::shared_ptr<UITextField>& sender);
    void GetVerificationCode(const std::shared_ptr<UIControl>& sender);
    void registerNow(const std::shared_ptr<UIControl>& sender);
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

    // The form's checks in order; the message of the first that fails.
    static std::optional<std::string> formError(const std::string& phone, const std::string& password,
                                                const std::string& code);
    // The code request's type: "1" to register, "2" to reset the password.
    static std::string capcthaType(int pageType);
};
