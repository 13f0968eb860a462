#pragma once

#include "Platform/UI/UITextField.h"
#include "Util/OVBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class RQSelectInsurance;
class UILabel;
class UIScrollView;

// InsuranceVC is the free insurance query form: an insurer picked from the insurer
// list, the policy number, the ID card or organisation code number and an optional
// remark. Its checks run in a fixed order and stop at the first that fails with a
// transient message; a successful query clears the form and opens the report with the
// finished request, so the report needs no second call. Main thread only.
class InsuranceVC : public OVBaseViewController, public UITextFieldDelegate {
  public:
    // Outlets, owned by the view tree.
    std::weak_ptr<UIScrollView> scrollView;
    std::weak_ptr<UIView> wrapView;
    std::weak_ptr<UIView> inputWrapView;
    std::weak_ptr<UITextField> policyNoF;
    std::weak_ptr<UITextField> identificationF;
    std::weak_ptr<UITextField> markF;
    std::weak_ptr<UILabel> insuranceNameL;
    std::weak_ptr<UILabel> policyNoL;
    std::weak_ptr<UILabel> identificationL;

    // The chosen insurer; none at first and after a successful query.
    std::shared_ptr<RQSelectInsurance> insuranceCompany;

    static constexpr const char* InsurerPrompt = "选择保险公司*";

    void viewDidLoad() override;
    void setLabelStarTextRed(UILabel& label);
    // Pushes the insurance history.
    void rightAction(const std::shared_ptr<UIControl>& sender) override;
    // The insurer row: opens the insurer list, whose choice comes back here.
    void selectedInsuranceCompany(const std::shared_ptr<UIView>& sender);
    // The query button.
    void freeSearch(const std::shared_ptr<UIControl>& sender);
    void clearUIData();

    // The first failing check's message, or nothing when the query may go out. Lengths
    // count characters as typed; an ID number of 17, 18 or 9 characters passes.
    static std::optional<std::string> validationMessage(bool hasInsurer, const std::string& policyNo,
                                                        const std::string& identification);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    bool textFieldShouldReturn(UITextField& textField) override;
};
