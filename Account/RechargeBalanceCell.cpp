/*
 * Registers a code-built layout for the balance row under its reuse identifier and answers the
 * row's two button taps. nib() looks the layout up by the same name, and the layout makes a cell
 * with its label and buttons, the buttons aimed at that cell. The taps push fresh screens and use
 * nothing from the cell.
 */
#include "Account/RechargeBalanceCell.h"

#include "Account/BalanceVC.h"
#include "Account/RechargeVC.h"
#include "Account/RootNavigation.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Util/AutoFontLabel.h"
#include "Util/OVBaseViewController.h"
#include "Util/ScreenScale.h"

namespace {

const UIColor ButtonBlue(0, 140 / 255.0, 221 / 255.0);

// filled picks white text on blue; otherwise the two colours are swapped. The blue border is drawn
// in both cases, so the buttons keep the same outline.
std::shared_ptr<UIButton> smallButton(const std::string& title, CGRect frame, bool filled) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(filled ? UIColor::whiteColor() : ButtonBlue, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(14 * screenScaleFactor()));
    button->setBackgroundColor(filled ? ButtonBlue : UIColor::whiteColor());
    button->layer().setBorderColor(ButtonBlue);
    button->layer().setBorderWidth(1);
    button->layer().setCornerRadius(4);
    // The free left margin keeps the button at the right edge when the row grows wider than its
    // design width; the free top and bottom margins keep it centred.
    button->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin |
                                UIViewAutoresizingFlexibleBottomMargin);
    return button;
}

// The balance at the left, in the app's orange; "充值" and "明细" at the right.
UINibRegistration rechargeBalanceCellLayout(RechargeBalanceCell::ReuseIdentifier, [](UINibContext& context) {
    const CGFloat s = screenScaleFactor();
    const CGFloat width = 320 * s, height = 44 * s;
    auto cell = UITableViewCell::makeCell<RechargeBalanceCell>(UITableViewCellStyleDefault,
                                                               RechargeBalanceCell::ReuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, width, height));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    auto content = cell->contentView();

    auto balance =
        AutoFontLabel::createWithCoder(CGRectMake(16 * s, 0, 150 * s, height), UIFont::systemFontOfSize(15));
    balance->setTextColor(UIColor(245 / 255.0, 120 / 255.0, 30 / 255.0));
    balance->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
    content->addSubview(balance);
    // balanceL is weak: the content view keeps the label alive, so code that sets the balance must
    // lock it first.
    cell->balanceL = context.outlet("balanceL", balance);

    // In unscaled points top is (44 - 28) / 2 = 8. The detail button starts at 320 - 12 - 56 =
    // 252; the recharge button starts at 320 - 22 - 112 = 186 and ends at 242, which leaves a gap
    // of 10.
    const CGFloat buttonWidth = 56 * s, buttonHeight = 28 * s, top = (height - buttonHeight) / 2;
    auto detail =
        smallButton("明细", CGRectMake(width - 12 * s - buttonWidth, top, buttonWidth, buttonHeight), false);
    detail->addTarget(cell, &RechargeBalanceCell::tobalance, UIControlEventTouchUpInside);
    content->addSubview(detail);
    context.outlet("balanceB", detail);

    auto recharge = smallButton(
        "充值", CGRectMake(width - 22 * s - 2 * buttonWidth, top, buttonWidth, buttonHeight), true);
    recharge->addTarget(cell, &RechargeBalanceCell::recharge, UIControlEventTouchUpInside);
    content->addSubview(recharge);
    context.outlet("rechargeB", recharge);

    context.addTopLevelObject(cell);
});

} // namespace

void RechargeBalanceCell::recharge(const std::shared_ptr<UIButton>&) {
    pushOnRootNavigation(OVBaseViewController::make<RechargeVC>());
}

void RechargeBalanceCell::tobalance(const std::shared_ptr<UIButton>&) {
    pushOnRootNavigation(OVBaseViewController::make<BalanceVC>());
}

std::shared_ptr<UINib> RechargeBalanceCell::nib() {
    return UINib::nibWithNibName(ReuseIdentifier);
}
