#pragma once

#include "Platform/UI/UITextField.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class UIControl;

// RechargeVC tops up the balance: the user enters an amount (or finds it preset by the
// screen that opened it), picks WeChat Pay (rechargeType 1, the default) or Alipay (2)
// and confirms. The screen then opens a recharge order on the server (RQRecharge) and
// hands the answered request to the chosen provider's helper, which takes the payment
// from there; the screen stays as it is.
//
// An amount is accepted only as a positive decimal of at most two places below
// MaxAmount; anything else is refused with a short message and nothing is sent.
class RechargeVC : public OVBaseViewController, public UITextFieldDelegate {
  public:
    static constexpr double MaxAmount = 100000;

    // The amount to preset, in yuan; 0 leaves the field empty.
    float money = 0;
    int32_t rechargeType = 1;
    std::weak_ptr<UITextField> amountF;
    std::vector<std::shared_ptr<UIButton>> selectedBtns;

    // The amount in yuan the text asks for, or nothing when it is not acceptable.
    static std::optional<double> amountFromText(const std::string& text);

    void selectedWXPay(const std::shared_ptr<UIButton>& sender);
    void selectedZFBpay(const std::shared_ptr<UIButton>& sender);
    void sure(const std::shared_ptr<UIButton>& sender);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    bool textFieldShouldReturn(UITextField& textField) override;

  protected:
    void onViewDidLoad() override;

  private:
    void select(const std::shared_ptr<UIButton>& sender, int32_t type);
};
