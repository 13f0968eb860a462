#pragma once

#include "Platform/UI/UITextField.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UIImageView;
class UIScrollView;

// LoginVC is the root screen and so the logged-out state: log-in by phone number and
// password, or, each time it appears with a stored token, again by that token. It opens
// registration and password recovery, which hand a number and a password back for an
// immediate log-in. A successful log-in pushes the home screen through the app's
// navigation; a failed automatic one logs out. Main thread only.
class LoginVC : public OVBaseViewController, public UITextFieldDelegate {
  public:
    // Shown in the password field while the automatic log-in runs; never sent, since
    // the real password is not stored.
    static constexpr const char* DummyPassword = "******";

    // Outlets, owned by the view tree, in the layout's order.
    std::weak_ptr<UIScrollView> scrollView;
    std::weak_ptr<UIView> wrapView;
    std::weak_ptr<UIImageView> headerView;
    std::weak_ptr<UITextField> phoneF;
    std::weak_ptr<UITextField> passwordF;
    std::weak_ptr<UIButton> forgotPsdBtn;
    std::weak_ptr<UIButton> registerBtn;
    std::weak_ptr<UIButton> loginBtn;

    void viewDidLoad() override;
    void setUpSubviews();
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void autoLoginIn();
    void clearUIData();
    void login(const std::shared_ptr<UIControl>& sender);
    void forgotPassword(const std::shared_ptr<UIControl>& sender);
    void registerUser(const std::shared_ptr<UIControl>& sender);
    void phoneFEditingChanged(const std::shared_ptr<UITextField>& sender);
    bool textFieldShouldReturn(UITextField& textField) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void _keyboardShow(const Notification& notification) override;
    void _keyboardHide(const Notification& notification) override;

    // The checks of a phone number, then of a password, in the order the log-in and
    // registration forms make them; the message of the first that fails.
    static std::optional<std::string> phoneError(const std::string& phone);
    static std::optional<std::string> credentialsError(const std::string& phone, const std::string& password);
    // A phone field's text cut to its first 11 characters once it has 12 or more.
    static std::string cutPhoneText(const std::string& text);
    // How far the form must move up so that the button's bottom edge clears a keyboard
    // of that height over a view of that height (0 or less: nothing moves).
    static CGFloat keyboardOverlap(CGFloat buttonBottom, CGFloat viewHeight, CGFloat keyboardHeight);

  private:
    void openRegisterPage(int pageType);
};
