#pragma once

#include "Util/OVBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UITextField;

// ModifyPasswordVC changes the logged-in user's password from the old and the new one;
// it leaves once the server has taken the change. Main thread only.
class ModifyPasswordVC : public OVBaseViewController {
  public:
    // Outlets, owned by the view tree.
    std::weak_ptr<UITextField> theOldpwdF;
    std::weak_ptr<UITextField> theNewPwdF;

    void viewDidLoad() override;
    void changePwd(const std::shared_ptr<UIControl>& sender);
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

    // The form's checks in order; the message of the first that fails.
    static std::optional<std::string> formError(const std::string& oldPassword,
                                                const std::string& newPassword);
};
