#include "Queries/InsuranceHistoryCell.h"

#include "Api/RQInsuranceHistory.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/RecordCellLayout.h"
#include "Util/ScreenScale.h"

namespace {

using RecordCellLayout::pin;
using RecordCellLayout::size;

std::shared_ptr<UILabel> lineLabel(CGFloat fontSize, const UIColor& colour) {
    auto label = UILabel::create();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(colour);
    return label;
}

// The row's interface file: a white card (the wrap view) under a 10-point gap, its
// header band with the insurer and the claims count, four lines below, an arrow at
// the right; the selection button stands left of the card.
UINibRegistration insuranceHistoryCellLayout("InsuranceHistoryCell", [](UINibContext& context) {
    auto cell =
        UITableViewCell::makeCell<InsuranceHistoryCell>(UITableViewCellStyleDefault, "InsuranceHistoryCell");
    cell->setFrame(CGRectMake(0, 0, 320, 153));
    cell->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    auto content = cell->contentView();

    auto select = UIButton::buttonWithType(UIButtonTypeCustom);
    select->setFrame(CGRectMake(0, 0, 40, 153));
    select->setImage(UIImage::imageNamed("recordCheckOff"), UIControlStateNormal);
    select->setImage(UIImage::imageNamed("recordCheckOn"), UIControlStateSelected);
    select->addTarget(cell, &InsuranceHistoryCell::selectAction, UIControlEventTouchUpInside);
    select->setHidden(true);
    content->addSubview(select);
    cell->selectBtn = context.outlet("selectBtn", select);

    auto wrap = UIView::create(CGRectMake(0, 0, 320, 153));
    wrap->setBackgroundColor(UIColor::whiteColor());
    content->addSubview(wrap);
    cell->wrapView = context.outlet("wrapView", wrap);
    cell->wrapLeadingConstraints = pin(*content, wrap, NSLayoutAttributeLeading, content,
                                       NSLayoutAttributeLeading, RecordCellLayout::RestingLeading);
    pin(*content, wrap, NSLayoutAttributeTrailing, content, NSLayoutAttributeTrailing);
    pin(*content, wrap, NSLayoutAttributeTop, content, NSLayoutAttributeTop);
    pin(*content, wrap, NSLayoutAttributeBottom, content, NSLayoutAttributeBottom);

    // The header band: icon, insurer, claims count, and a line under it.
    auto header = UIView::create();
    wrap->addSubview(header);
    pin(*wrap, header, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading);
    pin(*wrap, header, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing);
    pin(*wrap, header, NSLayoutAttributeTop, wrap, NSLayoutAttributeTop);
    cell->headerHeightConstraint = size(header, NSLayoutAttributeHeight, 40);

    auto icon = UIImageView::createWithImage(UIImage::imageNamed("insuranceRecordIcon"));
    header->addSubview(icon);
    pin(*header, icon, NSLayoutAttributeLeading, header, NSLayoutAttributeLeading, 23);
    pin(*header, icon, NSLayoutAttributeCenterY, header, NSLayoutAttributeCenterY);
    size(icon, NSLayoutAttributeWidth, 18);
    size(icon, NSLayoutAttributeHeight, 18);

    auto claims = lineLabel(14, UIColor(230 / 255.0, 60 / 255.0, 50 / 255.0));
    claims->setTextAlignment(NSTextAlignmentRight);
    header->addSubview(claims);
    pin(*header, claims, NSLayoutAttributeTrailing, header, NSLayoutAttributeTrailing, -15);
    pin(*header, claims, NSLayoutAttributeTop, header, NSLayoutAttributeTop);
    pin(*header, claims, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom);
    size(claims, NSLayoutAttributeWidth, 60);
    cell->accidentNumL = context.outlet("accidentNumL", claims);

    auto name = lineLabel(15, UIColor::darkGrayColor());
    name->setFont(UIFont::boldSystemFontOfSize(13));
    header->addSubview(name);
    pin(*header, name, NSLayoutAttributeLeading, icon, NSLayoutAttributeTrailing, 8);
    pin(*header, name, NSLayoutAttributeTrailing, claims, NSLayoutAttributeLeading, -8);
    pin(*header, name, NSLayoutAttributeTop, header, NSLayoutAttributeTop);
    pin(*header, name, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom);
    cell->nameL = context.outlet("nameL", name);

    auto line = UIView::create();
    line->setBackgroundColor(UIColor(225 / 255.0, 225 / 255.0, 225 / 255.0));
    header->addSubview(line);
    pin(*header, line, NSLayoutAttributeLeading, header, NSLayoutAttributeLeading, 23);
    pin(*header, line, NSLayoutAttributeTrailing, header, NSLayoutAttributeTrailing);
    pin(*header, line, NSLayoutAttributeBottom, header, NSLayoutAttributeBottom);
    size(line, NSLayoutAttributeHeight, 0.5);

    auto arrow = UIImageView::createWithImage(UIImage::imageNamed("queryRowArrow"));
    arrow->setContentMode(UIViewContentModeScaleAspectFit);
    wrap->addSubview(arrow);
    pin(*wrap, arrow, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -15);
    pin(*wrap, arrow, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 40);
    size(arrow, NSLayoutAttributeWidth, 10);
    cell->arrowHeightConstraint = size(arrow, NSLayoutAttributeHeight, 17);

    // The four lines, each under the one before.
    std::shared_ptr<UIView> above = header;
    auto addLine = [&](const char* outlet, std::weak_ptr<UILabel>& slot, CGFloat top, CGFloat height) {
        auto label = lineLabel(13, UIColor::grayColor());
        wrap->addSubview(label);
        pin(*wrap, label, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, 23);
        pin(*wrap, label, NSLayoutAttributeTrailing, arrow, NSLayoutAttributeLeading, -8);
        pin(*wrap, label, NSLayoutAttributeTop, above, NSLayoutAttributeBottom, top);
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

std::string text(const Value& value) {
    return value.str().value_or("");
}

} // namespace

void InsuranceHistoryCell::setObject(const std::shared_ptr<RQInsuranceHistory>& record) {
    object = record;
    auto set = [](const std::weak_ptr<UILabel>& weak, const std::string& value) {
        if (auto label = weak.lock())
            label->setText(value);
    };
    set(nameL, text(record->companyName));
    set(accidentNumL, "出险" + text(record->accidentNum) + "次");
    set(timeL, "时间：" + text(record->createTime));
    set(carNoL, "车牌：" + text(record->carNo));
    set(markL, "备注：" + text(record->mark));
    set(identificationL, "证件：" + text(record->identification));
    if (auto button = selectBtn.lock())
        button->setSelected(record->isSelected);
}

CGFloat InsuranceHistoryCell::calulateHeightWithtObject(const std::shared_ptr<RQInsuranceHistory>&) {
    return 153 * screenScaleFactor();
}

void InsuranceHistoryCell::selectAction(const std::shared_ptr<UIControl>&) {
    auto button = selectBtn.lock();
    if (button && object)
        RecordCellLayout::toggleSelection(*button, object->isSelected);
}

void InsuranceHistoryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    CGFloat s = screenScaleFactor();
    if (auto button = selectBtn.lock(); button && wrapLeadingConstraints)
        RecordCellLayout::applyEditMode(editorEnable, *button, *wrapLeadingConstraints, contentView(),
                                        calulateHeightWithtObject(object));
    headerHeightConstraint->setConstant(40 * s);
    timeLHeightConstraint->setConstant(27 * s);
    arrowHeightConstraint->setConstant(17 * s);
}
