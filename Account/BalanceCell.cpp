/*
 * Fills and lays out one row of the balance history. setObject() writes the texts and picks the
 * amount's sign and colour, then asks for a new layout, because the room left for the name depends
 * on how wide the time text is. layoutSubviews() measures that text and adjusts the name's width
 * constraint. The registered builder creates the cell with its labels and that constraint, which
 * the cell holds only weakly.
 */
#include "Account/BalanceCell.h"

#include "Api/RQBalanceHistory.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/UINib.h"
#include "Util/AutoFontLabel.h"
#include "Util/UIColor+Orvel.h"

namespace {

const UIColor PayoutColour = Orvel::rgbColorWithR(67, 214, 81, 1);
const UIColor IncomeColour = Orvel::rgbColorWithR(245, 51, 47, 1);

} // namespace

void BalanceCell::setObject(std::shared_ptr<RQBalanceHistory> object) {
    // The object is stored before the labels are checked, so object() answers it even if the
    // interface is not connected.
    m_object = std::move(object);
    auto result = resultL.lock();
    auto way = carNameL.lock();
    auto time = timeL.lock();
    auto money = moneyL.lock();
    if (!m_object || !result || !way || !time || !money)
        return;
    result->setText(m_object->name.str().value_or(""));
    way->setText(m_object->payWay.str().value_or(""));
    time->setText(m_object->createTime.str().value_or(""));
    const std::string amount = m_object->money.description();
    if (m_object->isPayout != 0) {
        money->setText("-" + amount);
        money->setTextColor(PayoutColour);
    } else {
        // Incoming money starts as "+" and red, and only an amount below zero is corrected: -5
        // already carries its minus and must not read "+-5". Zero is not below zero and keeps the
        // plus.
        money->setText("+" + amount);
        money->setTextColor(IncomeColour);
        if (m_object->money.floatValue() < 0) {
            money->setText(amount);
            money->setTextColor(PayoutColour);
        }
    }
    setNeedsLayout();
}

void BalanceCell::layoutSubviews() {
    // The base class goes first so that the content view has its size for this pass before the
    // width is computed from it.
    UITableViewCell::layoutSubviews();
    auto result = resultL.lock();
    auto time = timeL.lock();
    auto constraint = resultWidthConstraint.lock();
    if (!result || !time || !constraint)
        return;
    // The time is measured on a single line with no width limit, giving the width the text needs
    // rather than the width of its label.
    CGFloat timeWidth =
        TextMeasurer::shared()
            .measure(time->text(), time->font(), {CGFLOAT_MAX_VALUE, time->frame().size.height}, 1)
            .width;
    // The 10 is the time label's distance from the right edge and the 14 is the gap between name
    // and time. In a 320 wide row with a time 100 wide, the name gets 320 - 15 - 100 - 14 - 10 =
    // 181 and ends at 196, while the time text starts at 210.
    constraint->setConstant(contentView()->frame().size.width - result->frame().origin.x - timeWidth - 14 -
                            10);
    // The new constant reaches the label's frame only through a layout pass, so this has to run
    // before the frame's width is read in the next step.
    contentView()->layoutIfNeeded();
    result->setPreferredMaxLayoutWidth(result->frame().size.width);
}

// The row's interface file.
static UINibRegistration balanceCellLayout("BalanceCell", [](UINibContext& context) {
    const CGFloat width = 320;
    auto cell =
        UITableViewCell::makeCell<BalanceCell>(UITableViewCellStyleDefault, BalanceCell::ReuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, width, 66));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    auto content = cell->contentView();

    auto result = AutoFontLabel::createWithCoder(CGRectMake(15, 11, 180, 22), UIFont::systemFontOfSize(16));
    result->setTextColor(Orvel::rgbColorWithR(51, 51, 51, 1));
    content->addSubview(result);
    auto left = NSLayoutConstraint::constraintWithItem(result, NSLayoutAttributeLeft, NSLayoutRelationEqual,
                                                       content, NSLayoutAttributeLeft, 1, 15);
    auto top = NSLayoutConstraint::constraintWithItem(result, NSLayoutAttributeTop, NSLayoutRelationEqual,
                                                      content, NSLayoutAttributeTop, 1, 11);
    // A fixed width with no second item. The 180 is only a starting value that layoutSubviews()
    // replaces.
    auto resultWidth =
        NSLayoutConstraint::constraintWithItem(result, NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
                                               NSLayoutAttributeNotAnAttribute, 1, 180);
    content->addConstraints({left, top});
    // The label owns its width constraint, whereas the two position constraints, which relate it
    // to the content view, belong to that view.
    result->addConstraint(resultWidth);
    cell->resultL = context.outlet("resultL", result);
    cell->resultWidthConstraint = resultWidth;

    auto way = AutoFontLabel::createWithCoder(CGRectMake(15, 37, 180, 18), UIFont::systemFontOfSize(13));
    way->setTextColor(Orvel::rgbColorWithR(153, 153, 153, 1));
    content->addSubview(way);
    cell->carNameL = context.outlet("carNameL", way);

    auto time =
        AutoFontLabel::createWithCoder(CGRectMake(width - 170, 13, 160, 18), UIFont::systemFontOfSize(12));
    time->setTextColor(Orvel::rgbColorWithR(153, 153, 153, 1));
    time->setTextAlignment(NSTextAlignmentRight);
    // The frame ends at 320 - 170 + 160 = 310, and the flexible left margin keeps those 10 points
    // to the right edge on wider rows. The width computed in layoutSubviews() counts on them.
    time->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    content->addSubview(time);
    cell->timeL = context.outlet("timeL", time);

    auto money =
        AutoFontLabel::createWithCoder(CGRectMake(width - 170, 35, 160, 22), UIFont::systemFontOfSize(18));
    money->setTextAlignment(NSTextAlignmentRight);
    money->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    content->addSubview(money);
    cell->moneyL = context.outlet("moneyL", money);

    context.addTopLevelObject(cell);
});
