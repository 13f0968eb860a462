/*
 * Builds the row for one stored query and keeps it in step with its record. The registered layout
 * creates the views and constraints, setObject fills the labels from a record, and a tap on the
 * selection button goes through selectAction to the mark in that record. Each layout pass applies
 * the edit mode and scales the stored constraints to the screen. The cell has to come from the
 * registered layout, because layoutSubviews relies on the height constraints being set.
 */
#include "Queries/InsuranceHistoryCell.h"

#include "Api/RQInsuranceHistory.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/LayoutPins.h"
#include "Queries/RecordCellLayout.h"
#include "Util/ScreenScale.h"

namespace {

using LayoutPins::pin;
using LayoutPins::size;

// The row's interface file: a white card (the wrap view) under a 10-point gap, its
// header band with the insurer and the claims count, four lines below, an arrow at
// the right; the selection button stands left of the card.
UINibRegistration insuranceHistoryCellLayout("InsuranceHistoryCell", [](UINibContext& context) {
    auto cell =
        UITableViewCell::makeCell<InsuranceHistoryCell>(UITableViewCellStyleDefault, "InsuranceHistoryCell");
    // The height of 153 is the sum of the parts: the gap of 10, the header of 40, 4 above the
    // first line, 27 for it and 3 × 24 for the others. Changing one of them means changing this
    // number and the one in calulateHeightWithtObject.
    auto card = RecordCellLayout::makeCard(cell, context, 153, 0, 40);
    auto wrap = card.wrapView;
    auto header = card.header;

    auto icon = UIImageView::createWithImage(UIImage::imageNamed("insuranceRecordIcon"));
    header->addSubview(icon);
    pin(header, icon, NSLayoutAttributeLeading, header, NSLayoutAttributeLeading, 23);
    pin(header, icon, NSLayoutAttributeCenterY, header, NSLayoutAttributeCenterY, 0);
    size(icon, NSLayoutAttributeWidth, 18);
    size(icon, NSLayoutAttributeHeight, 18);

    // Made before the name label, whose trailing edge is pinned to it.
    auto claims = LayoutPins::label(14, UIColor(230 / 255.0, 60 / 255.0, 50 / 255.0));
    claims->setTextAlignment(NSTextAlignmentRight);
    header->addSubview(claims);
    pin(header, claims, NSLayoutAttributeTrailing, header, NSLayoutAttributeTrailing, -15);
    pin(header, claims, NSLayoutAttributeTop, header, NSLayoutAttributeTop, 0);
    pin(header, claims, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom, 0);
    size(claims, NSLayoutAttributeWidth, 60);
    cell->accidentNumL = context.outlet("accidentNumL", claims);

    auto name = LayoutPins::label(13, UIColor::darkGrayColor());
    name->setFont(UIFont::boldSystemFontOfSize(13));
    header->addSubview(name);
    pin(header, name, NSLayoutAttributeLeading, icon, NSLayoutAttributeTrailing, 8);
    // The count has a fixed width of 60 and the name takes what is left, so a long insurer name
    // stops 8 points before the count instead of running under it. Negative constants move a
    // trailing edge inwards.
    pin(header, name, NSLayoutAttributeTrailing, claims, NSLayoutAttributeLeading, -8);
    pin(header, name, NSLayoutAttributeTop, header, NSLayoutAttributeTop, 0);
    pin(header, name, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom, 0);
    cell->nameL = context.outlet("nameL", name);

    auto arrow = UIImageView::createWithImage(UIImage::imageNamed("queryRowArrow"));
    arrow->setContentMode(UIViewContentModeScaleAspectFit);
    wrap->addSubview(arrow);
    pin(wrap, arrow, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -15);
    pin(wrap, arrow, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 40);
    size(arrow, NSLayoutAttributeWidth, 10);
    // This constraint is kept because layoutSubviews changes its constant later; the arrow's width
    // stays at 10.
    cell->arrowHeightConstraint = size(arrow, NSLayoutAttributeHeight, 17);

    // The four lines, each under the one before.
    std::shared_ptr<UIView> above = header;
    // `above` is captured by reference and moves on to each new label, so the order of the calls
    // below is the order on the card. The first line hangs 4 under the header and the others
    // directly under their predecessor. The height constraint is returned so that the caller can
    // keep it, as is done for the time line.
    auto addLine = [&](const char* outlet, std::weak_ptr<UILabel>& slot, CGFloat top, CGFloat height) {
        auto label = LayoutPins::label(13, UIColor::grayColor());
        wrap->addSubview(label);
        pin(wrap, label, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, 23);
        pin(wrap, label, NSLayoutAttributeTrailing, arrow, NSLayoutAttributeLeading, -8);
        pin(wrap, label, NSLayoutAttributeTop, above, NSLayoutAttributeBottom, top);
        auto heightConstraint = size(label, NSLayoutAttributeHeight, height);
        slot = context.outlet(outlet, label);
        above = label;
        return heightConstraint;
    };
    cell->timeLHeightConstraint = addLine("timeL", cell->timeL, 4, 27);
    addLine("carNoL", cell->carNoL, 0, 24);
    addLine("markL", cell->markL, 0, 24);
    addLine("identificationL", cell->identificationL, 0, 24);

    context.addTopLevelObject(cell);
});

} // namespace

// The record must not be null. Every label is written each time, also when a field is missing, so
// a reused cell shows nothing of its previous record. A missing field leaves just the fixed words,
// while a count of 2 gives "出险2次".
void InsuranceHistoryCell::setObject(const std::shared_ptr<RQInsuranceHistory>& record) {
    object = record;
    auto set = [](const std::weak_ptr<UILabel>& weak, const std::string& value) {
        if (auto label = weak.lock())
            label->setText(value);
    };
    set(nameL, record->companyName.str().value_or(""));
    set(accidentNumL, "出险" + record->accidentNum.str().value_or("") + "次");
    set(timeL, "时间：" + record->createTime.str().value_or(""));
    set(carNoL, "车牌：" + record->carNo.str().value_or(""));
    set(markL, "备注：" + record->mark.str().value_or(""));
    set(identificationL, "证件：" + record->identification.str().value_or(""));
    // The button takes its state from the record, so scrolling a marked row away and back shows it
    // marked again.
    if (auto button = selectBtn.lock())
        button->setSelected(record->isSelected);
}

// The record is not read, which lets layoutSubviews pass `object` even while it is still null.
CGFloat InsuranceHistoryCell::calulateHeightWithtObject(const std::shared_ptr<RQInsuranceHistory>&) {
    return 153 * screenScaleFactor();
}

// The button and the record's own mark go to the helper together; without a button or a record the
// tap does nothing.
void InsuranceHistoryCell::selectAction(const std::shared_ptr<UIControl>&) {
    auto button = selectBtn.lock();
    if (button && object)
        RecordCellLayout::toggleSelection(*button, object->isSelected);
}

void InsuranceHistoryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    CGFloat s = screenScaleFactor();
    // The edit mode takes effect here, so after editorEnable is changed the row needs a layout
    // pass to show it.
    if (auto button = selectBtn.lock(); button && wrapLeadingConstraints)
        RecordCellLayout::applyEditMode(editorEnable, *button, *wrapLeadingConstraints, contentView(),
                                        calulateHeightWithtObject(object));
    // The constants are computed from the base sizes and not from their current values, so
    // repeated passes do not add up. At a scale of 1.2 they are 48, 32.4 and 20.4 every time.
    headerHeightConstraint->setConstant(40 * s);
    timeLHeightConstraint->setConstant(27 * s);
    arrowHeightConstraint->setConstant(17 * s);
}
