/*
 * Takes a top-up from typed text to a payment provider. The layout at the end fills amountF and
 * selectedBtns, onViewDidLoad puts them in their starting state, and the row taps go through
 * select, which keeps the check marks and rechargeType in step. sure validates the text with
 * amountFromText, posts the request, and passes the answered request on to the WeChat or Alipay
 * helper once it carries an order number.
 */
#include "Account/RechargeVC.h"

#include "Account/AlipayHelper.h"
#include "Account/WXPayHelper.h"
#include "Api/RQRecharge.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Util/HUDView.h"
#include "Util/UIColor+Orvel.h"

#include <cstdio>

namespace {

constexpr const char* ProductText = "Korvane充值";

std::shared_ptr<UILabel> label(CGRect frame, const std::string& text, CGFloat size, UIColor colour) {
    auto made = UILabel::create(frame);
    made->setText(text);
    made->setFont(UIFont::systemFontOfSize(size));
    made->setTextColor(colour);
    return made;
}

// One provider row: the whole row is the button; its check mark shows the choice.
std::shared_ptr<UIButton> providerRow(CGFloat y, CGFloat width, const std::string& icon,
                                      const std::string& title, const std::string& detail) {
    auto row = UIButton::buttonWithType(UIButtonTypeCustom);
    row->setFrame(CGRectMake(0, y, width, 64));
    row->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    row->setBackgroundColor(UIColor::whiteColor());
    row->setImage(UIImage::imageNamed("recharge_unchecked"), UIControlStateNormal);
    row->setImage(UIImage::imageNamed("recharge_checked"), UIControlStateSelected);
    // The left inset pushes the check mark into the last 44 points of the row: at a width of 320
    // it starts at 276.
    row->setImageEdgeInsets(UIEdgeInsets{0, width - 44, 0, 0});
    auto iconView = UIImageView::create(CGRectMake(15, 12, 40, 40));
    iconView->setImage(UIImage::imageNamed(icon));
    row->addSubview(iconView);
    row->addSubview(
        label(CGRectMake(67, 12, width - 120, 22), title, 16, Orvel::rgbColorWithR(51, 51, 51, 1)));
    row->addSubview(
        label(CGRectMake(67, 35, width - 120, 18), detail, 12, Orvel::rgbColorWithR(153, 153, 153, 1)));
    return row;
}

} // namespace

// Splits at the first dot, so "12.5" gives "12" and "5". A second dot lands in the fraction and
// fails the digit test, as signs, spaces and exponents do in either part.
std::optional<double> RechargeVC::amountFromText(const std::string& text) {
    size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    auto digits = [](const std::string& part) {
        return part.find_first_not_of("0123456789") == std::string::npos;
    };
    // The digit test passes an empty part, so emptiness is checked apart: ".5" and "12." are
    // refused while "12" is accepted. The limit of six whole digits also keeps std::stod within
    // its range, since it throws on overflow.
    if (whole.empty() || !digits(whole) || !digits(fraction) || fraction.size() > 2 ||
        (dot != std::string::npos && fraction.empty()) || whole.size() > 6)
        return std::nullopt;
    double amount = std::stod(text);
    // Six digits still allow 100000 and up, so the bound is needed as well: 99999.99 passes,
    // 100000 does not. Zero, as in "0.00", is refused here too.
    if (amount <= 0 || amount >= MaxAmount)
        return std::nullopt;
    return amount;
}

void RechargeVC::onViewDidLoad() {
    setTitle("充值");
    for (size_t i = 0; i < selectedBtns.size(); ++i)
        selectedBtns[i]->setSelected(i == 0);
    rechargeType = 1;
    if (money > 0) {
        if (auto field = amountF.lock()) {
            char text[64];
            // Two decimals are the most that amountFromText accepts; a preset of 50 appears as
            // "50.00".
            std::snprintf(text, sizeof text, "%.2f", static_cast<double>(money));
            field->setText(text);
        }
    }
}

void RechargeVC::select(const std::shared_ptr<UIButton>& sender, int32_t type) {
    // Clearing every row first means the toggle below ends up on, even when the user taps the row
    // already chosen.
    for (auto& button : selectedBtns)
        button->setSelected(false);
    if (sender)
        sender->setSelected(!sender->isSelected());
    rechargeType = type;
}

void RechargeVC::selectedWXPay(const std::shared_ptr<UIButton>& sender) {
    select(sender, 1);
}

void RechargeVC::selectedZFBpay(const std::shared_ptr<UIButton>& sender) {
    select(sender, 2);
}

void RechargeVC::sure(const std::shared_ptr<UIButton>&) {
    auto field = amountF.lock();
    if (!field)
        return;
    field->resignFirstResponder();
    if (field->text().empty()) {
        HUDView::showMessageToView(view(), "请输入充值金额!", std::nullopt, true, 1.5);
        return;
    }
    // The decimal keypad does not keep pasted text out, hence the full check.
    auto amount = amountFromText(field->text());
    if (!amount) {
        HUDView::showMessageToView(view(), "请输入正确的充值金额", std::nullopt, true, 1.5);
        return;
    }
    auto request = std::make_shared<RQRecharge>();
    request->money = static_cast<float>(*amount);
    request->productName = Value(ProductText);
    request->productDescription = Value(ProductText);
    HUDView::dismissAllHud();
    HUDView::showLoadingToView(view(), "正在充值...", std::nullopt, false);
    // The type is stored in the request, and the completion reads it from there: the user may tap
    // the other row while the order is being opened.
    request->rechargeType = rechargeType;
    // The completion owns the screen until it has run.
    auto self = sharedAs<RechargeVC>();
    request->startPostWithBlock([self](const std::shared_ptr<RQBase>& base, const std::optional<Error>&,
                                       const std::shared_ptr<void>&) {
        // The loading notice goes before the success test, so a failed request does not leave it
        // on the screen.
        HUDView::dismissCurrent();
        auto recharge = std::static_pointer_cast<RQRecharge>(base);
        if (!recharge->isRequestSuccess)
            return;
        // A successful answer can still lack an order number, and without one no payment is
        // started. value_or covers an absent text.
        if (recharge->orderNo.str().value_or("").empty()) {
            HUDView::showMessageToView(self->view(), "未获取到订单号，请稍后再试", std::nullopt, true, 1.5);
            return;
        }
        if (recharge->rechargeType == 1)
            WXPayHelper::sharedInstance()->sendPay(*recharge);
        else if (recharge->rechargeType == 2)
            AlipayHelper().pay(*recharge);
    });
}

// A touch that reaches the screen itself ends editing, which matters because a decimal pad has no
// return key to close it with.
void RechargeVC::touchesBegan(const UITouchSet&, UIEvent*) {
    view()->endEditing(true);
}

bool RechargeVC::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    return true;
}

// The screen's interface file.
static UINibRegistration rechargeLayout("RechargeVC", [](UINibContext& context) {
    auto owner = context.ownerAs<RechargeVC>();
    const CGFloat width = 320;
    auto root = UIView::create(CGRectMake(0, 0, width, 504));
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    root->addSubview(
        label(CGRectMake(15, 12, 200, 20), "充值金额", 14, Orvel::rgbColorWithR(102, 102, 102, 1)));
    auto amountRow = UIView::create(CGRectMake(0, 38, width, 54));
    amountRow->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    amountRow->setBackgroundColor(UIColor::whiteColor());
    amountRow->addSubview(
        label(CGRectMake(15, 16, 70, 22), "金额(元)", 16, Orvel::rgbColorWithR(51, 51, 51, 1)));
    auto field = UITextField::create(CGRectMake(90, 7, width - 105, 40));
    field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    field->setPlaceholder("请输入充值金额");
    field->setFont(UIFont::systemFontOfSize(18));
    field->setKeyboardType(UIKeyboardTypeDecimalPad);
    field->setDelegate(owner);
    amountRow->addSubview(field);
    root->addSubview(amountRow);
    owner->amountF = context.outlet("amountF", field);

    root->addSubview(
        label(CGRectMake(15, 104, 200, 20), "选择支付方式", 14, Orvel::rgbColorWithR(102, 102, 102, 1)));
    auto wechat = providerRow(130, width, "recharge_wxpay", "微信支付", "使用微信安全支付");
    wechat->addTarget(owner, &RechargeVC::selectedWXPay, UIControlEventTouchUpInside);
    root->addSubview(wechat);
    // The hairline fills the gap between the rows: the first ends at 130 + 64 = 194 and the second
    // starts at 194.5.
    auto line = UIView::create(CGRectMake(15, 194, width - 15, 0.5));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(Orvel::rgbColorWithR(221, 221, 221, 1));
    auto alipay = providerRow(194.5, width, "recharge_alipay", "支付宝支付", "使用支付宝安全支付");
    alipay->addTarget(owner, &RechargeVC::selectedZFBpay, UIControlEventTouchUpInside);
    root->addSubview(alipay);
    root->addSubview(line);
    // The order matters: onViewDidLoad selects index 0 and sets rechargeType to 1, so the WeChat
    // row must come first.
    owner->selectedBtns = {context.outlet("wxPayB", wechat), context.outlet("zfbPayB", alipay)};

    auto confirm = UIButton::buttonWithType(UIButtonTypeCustom);
    confirm->setFrame(CGRectMake(15, 290, width - 30, 44));
    confirm->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    confirm->setBackgroundColor(Orvel::rgbColorWithR(0, 140, 221, 1));
    confirm->setTitle("确认充值", UIControlStateNormal);
    confirm->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirm->titleLabel()->setFont(UIFont::systemFontOfSize(18));
    confirm->layer().setCornerRadius(5);
    confirm->addTarget(owner, &RechargeVC::sure, UIControlEventTouchUpInside);
    root->addSubview(confirm);
    context.outlet("sureB", confirm);

    context.addTopLevelObject(root);
});
