/*
 * Collects an insurer, a policy number, an ID number and an optional remark, and queries the
 * insurance report for them. The insurer comes from a separate list that writes its choice into
 * both the label and insuranceCompany, while the other values are read from the fields when the
 * button is tapped. freeSearch sends nothing until validationMessage has no objection. On success
 * the form is cleared and the finished request is passed to the detail screen as its report.
 */
#include "Queries/InsuranceVC.h"

#include "Api/RQSelectInsurance.h"
#include "Api/RQinsuranceSearch.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIScrollView.h"
#include "Queries/InsuranceDetailVC.h"
#include "Queries/InsuranceSelectedVC.h"
#include "Queries/QueryFormStyle.h"
#include "Util/HUDView.h"
#include "Util/UIView+Orvel.h"

namespace {

// The form's interface file: the insurer row, the three fields and the query button
// on a scroll view, so a small screen can still reach the button over the keyboard.
UINibRegistration insuranceLayout("InsuranceVC", [](UINibContext& context) {
    using namespace QueryFormStyle;
    auto owner = context.ownerAs<InsuranceVC>();
    const CGFloat width = 320;
    auto scroll = formScrollView(context, width);
    owner->scrollView = scroll;

    auto wrap = UIView::create(CGRectMake(0, 0, width, 300));
    // The form is laid out 320 wide, and the flexible width lets the wrap view follow the width of
    // the scroll view.
    wrap->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    scroll->addSubview(wrap);
    owner->wrapView = context.outlet("wrapView", wrap);

    auto inputs = rowBlock(15, width, 4);
    wrap->addSubview(inputs);
    owner->inputWrapView = context.outlet("inputWrapView", inputs);

    auto insurer = pickerRow(*inputs, context, 0, width, InsuranceVC::InsurerPrompt, "insurerRow");
    // The whole row acts as a button here: the insurer is picked from a list and cannot be typed.
    Orvel::setTarget(insurer.tapView, owner, &InsuranceVC::selectedInsuranceCompany);
    owner->insuranceNameL = context.outlet("insuranceNameL", insurer.label);

    auto policy = fieldRow(*inputs, 1, width, "保单号*", "请输入保单号", owner);
    owner->policyNoL = context.outlet("policyNoL", policy.caption);
    policy.field->setKeyboardType(UIKeyboardTypeASCIICapable);
    policy.field->setReturnKeyType(UIReturnKeyDone);
    owner->policyNoF = context.outlet("policyNoF", policy.field);

    auto identification = fieldRow(*inputs, 2, width, "证件号码*", "身份证号或组织机构代码", owner);
    owner->identificationL = context.outlet("identificationL", identification.caption);
    identification.field->setKeyboardType(UIKeyboardTypeASCIICapable);
    owner->identificationF = context.outlet("identificationF", identification.field);

    auto mark = fieldRow(*inputs, 3, width, "备注", "选填，方便日后查找", owner);
    owner->markF = context.outlet("markF", mark.field);

    // The button's top is counted from the block above it: 15 to the block, its four rows, then 30
    // of space. A fifth row would need both this 4 and the one given to rowBlock changed.
    auto query =
        submitButton(CGRectMake(Margin, 15 + 4 * RowHeight + 30, width - 2 * Margin, 44), "免费查询");
    query->addTarget(owner, &InsuranceVC::freeSearch, UIControlEventTouchUpInside);
    wrap->addSubview(query);
    context.outlet("queryButton", query);
});

// Counts characters as the platform's strings do. size() would count UTF-8 bytes, where one
// Chinese character takes three, and the length check would then judge such input wrongly.
size_t characterCount(const std::string& text) {
    return NSAttributedString(text).length();
}

} // namespace

void InsuranceVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    setTitle("查保险");
    setupRightButtonWithTitle("历史记录");
    // Only the captions with a star are listed; the remark is optional and has none.
    QueryFormStyle::setLabelsStarTextRed({insuranceNameL, policyNoL, identificationL});
}

void InsuranceVC::setLabelStarTextRed(UILabel& label) {
    QueryFormStyle::setLabelStarTextRed(label);
}

void InsuranceVC::rightAction(const std::shared_ptr<UIControl>&) {
    QueryFormStyle::pushHistory(*this, 1);
}

void InsuranceVC::selectedInsuranceCompany(const std::shared_ptr<UIView>&) {
    auto list = OVBaseViewController::make<InsuranceSelectedVC>();
    // The list holds the form weakly: choosing after the form has gone does nothing.
    std::weak_ptr<InsuranceVC> weak = sharedAs<InsuranceVC>();
    // The label and insuranceCompany are set together: the label is only for show, while the query
    // takes the company's id from the stored insurer.
    list->SelectedInsurance = [weak](const std::shared_ptr<RQSelectInsurance>& insurer) {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto label = self->insuranceNameL.lock())
            label->setText(insurer->fullName.str().value_or(""));
        self->insuranceCompany = insurer;
    };
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

// Returns the first objection in the order of the form, or nullopt when the query may be sent. It
// uses only its arguments, so it can be called without a form.
std::optional<std::string> InsuranceVC::validationMessage(bool hasInsurer, const std::string& policyNo,
                                                          const std::string& identification) {
    if (!hasInsurer)
        return "请选择保险公司！";
    if (policyNo.empty())
        return "请输入保单号";
    if (identification.empty())
        return "请输入证件号";
    size_t length = characterCount(identification);
    // Only the length is checked, not the characters: 9, 17 and 18 pass, while "12345678" with its
    // 8 is refused.
    if (length != 17 && length != 18 && length != 9)
        return "请输入18位身份证号或9位组织机构代码证号！";
    return std::nullopt;
}

void InsuranceVC::freeSearch(const std::shared_ptr<UIControl>&) {
    auto policy = policyNoF.lock();
    auto identification = identificationF.lock();
    auto mark = markF.lock();
    // A field that no longer exists reads as empty, so validation stops the query instead of a
    // null pointer being used.
    std::string policyText = policy ? policy->text() : "";
    std::string identificationText = identification ? identification->text() : "";
    // Passing this check also guarantees that insuranceCompany is set, which the line reading its
    // Id below depends on.
    if (auto message = validationMessage(insuranceCompany != nullptr, policyText, identificationText)) {
        HUDView::showMessageToView(view(), *message, std::nullopt, true, 1.5);
        return;
    }

    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在查询...", std::nullopt, true);
    auto request = std::make_shared<RQinsuranceSearch>();
    request->policyNo = Value(policyText);
    // The remark is sent as typed, and an empty one is accepted.
    request->mark = Value(mark ? mark->text() : "");
    request->identification = Value(identificationText);
    request->companyId = insuranceCompany->Id;
    // The completion owns the form until it has run, so the report still opens when the
    // user has gone back meanwhile.
    auto self = sharedAs<InsuranceVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& finished, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // Only the loading overlay goes: the request base's message stays up.
        HUDView::dismissCurrent();
        if (!finished->isRequestSuccess)
            return;
        // Cleared only after a success, so a failed query leaves the input in place for another
        // try.
        self->clearUIData();
        auto report = OVBaseViewController::make<InsuranceDetailVC>();
        // Because the report is given here and queryId stays unset, the detail screen shows it
        // without fetching again.
        report->object = std::static_pointer_cast<RQinsuranceSearch>(finished);
        if (auto navigation = self->navigationController())
            navigation->pushViewController(report, true);
    });
}

void InsuranceVC::clearUIData() {
    for (auto& weak : {policyNoF, identificationF, markF})
        if (auto field = weak.lock())
            field->setText("");
    // Reset along with the label, so the next query asks for an insurer again instead of silently
    // using the last one.
    insuranceCompany.reset();
    if (auto label = insuranceNameL.lock()) {
        label->setText(InsurerPrompt);
        // The prompt is put in as new plain text, so its star has to be coloured again, as in
        // viewDidLoad.
        setLabelStarTextRed(*label);
    }
}

// A touch that reaches the form outside its controls closes the keyboard, whichever field is being
// edited.
void InsuranceVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}

// Closes the keyboard for the field that was passed in, so the fields need no handler of their
// own.
bool InsuranceVC::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}
