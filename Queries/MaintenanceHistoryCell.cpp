/*
 * Shows one maintenance query record as a table row and slides it aside to uncover a check button
 * while the list is being edited. The builder at the end creates the views, wires the buttons and
 * keeps weak references to the constraints that change. setObject copies the record into the views
 * and asks for a layout; layoutSubviews then works out the slide and the line heights from the
 * record and the editing flag. Ticks are written back to the shared record, so they outlast the
 * row that shows them.
 */
#include "Queries/MaintenanceHistoryCell.h"

#include "Api/RQMaintenanceHistory.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIDevice.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Queries/LayoutPins.h"
#include "Util/NumericCompare.h"
#include "Util/ScreenScale.h"
#include "Util/UIView+WBFrame.h"

#include <cstdio>

namespace {

// A value without a string form becomes empty text, so a label is cleared instead of keeping the
// previous record's words.
std::string textOf(const Value& value) {
    return value.str().value_or("");
}

} // namespace

void MaintenanceHistoryCell::setObject(std::shared_ptr<RQMaintenanceHistory> object) {
    m_object = std::move(object);
    // A null record leaves the views as they were, but the row can then be neither edited nor paid
    // for, since both check m_object.
    if (!m_object)
        return;
    const auto& r = *m_object;
    if (auto label = timeL.lock())
        label->setText(textOf(r.queryTime));
    if (auto label = statusL.lock()) {
        label->setText(r.statusString().value_or(""));
        // The fallback colour matters when a row is shown again for another record: without it the
        // last status colour would stay.
        label->setTextColor(r.statusColor().value_or(UIColor::darkGrayColor()));
    }
    if (auto image = imageV.lock())
        image->setImage(r.statusImage() ? UIImage::imageNamed(*r.statusImage()) : nullptr);
    if (auto button = payBtn.lock())
        button->setHidden(!showsPayButton(r.status));
    if (auto view = arrow.lock())
        view->setHidden(!showsArrow(r.status));
    if (auto label = carL.lock())
        label->setText("车型：" + textOf(r.brandName));
    if (auto label = noteL.lock())
        label->setText("备注：" + textOf(r.mark));
    if (auto label = accountL.lock()) {
        char money[64];
        // Two decimals, so 99.5 reads "合计：¥99.50". snprintf stops at the buffer's size.
        std::snprintf(money, sizeof money, "合计：¥%.2f", double(r.money));
        label->setText(money);
    }
    if (auto label = infoL.lock())
        label->setText(textOf(r.queryMark));
    if (auto button = selectBtn.lock())
        button->setSelected(r.isSelected);
    // The slide, the check button and the height of the infoL line depend on the new record and
    // are settled in layoutSubviews.
    setNeedsLayout();
}

// At scale 1 the header (40) and three lines of 23 make 109, and 117 leaves 8 to spare. A record
// with a queryMark gets 23 more for its extra line.
CGFloat MaintenanceHistoryCell::calulateHeightWithtObject(const RQMaintenanceHistory& record) {
    CGFloat s = screenScaleFactor();
    return record.queryMark.str().value_or("").empty() ? 117 * s : 140 * s;
}

// The version is compared as numbers, not text: "7.1" gives 0, while "8" and "10.2" give -8. Plain
// text order would put "10.2" before "8".
CGFloat MaintenanceHistoryCell::restingLeading(const std::string& systemVersion) {
    return compareNumerically(systemVersion, "8") == ComparisonResult::Ascending ? 0 : -8;
}

void MaintenanceHistoryCell::selectAction(const std::shared_ptr<UIButton>& sender) {
    if (!sender)
        return;
    sender->setSelected(!sender->isSelected());
    // Storing the tick in the record lets setObject restore it when the record is shown again.
    if (m_object)
        m_object->isSelected = sender->isSelected();
}

void MaintenanceHistoryCell::payActionPressed(const std::shared_ptr<UIButton>&) {
    // A copy, so a block that reloads the list (and so this row) runs to its end.
    auto block = payAction;
    // Does nothing without a record or a callback, so the button may be pressed before either is
    // set.
    if (block && m_object)
        block(m_object);
}

void MaintenanceHistoryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    CGFloat s = screenScaleFactor();
    auto button = selectBtn.lock();
    auto leading = wrapLeadingConstraints.lock();
    auto content = contentView();
    // All three are needed: the list is in editing mode, a record is set and that record may be
    // deleted. Other rows stay at rest while the list is edited.
    bool editing = editorEnable && m_object && m_object->canDelete;
    if (button)
        button->setHidden(!editing);
    // The slide distance is the button's own width. At scale 1 on a system from 8 on, the leading
    // offset goes from -8 to 40.
    CGFloat target = editing && button ? WBFrame::width(*button)
                                       : restingLeading(UIDevice::currentDevice()->systemVersion());
    // Stretches the button over the full row, 117 or 140 at scale 1, so its tick is centred in
    // either. m_object is set here, as `editing` requires it.
    if (editing && button)
        WBFrame::setHeight(*button, calulateHeightWithtObject(*m_object));
    // The slide is only animated when the offset changes, so that laying out a row that
    // stays where it is starts no animation.
    if (leading && leading->constant() != target) {
        // Laying out inside the block is what makes the move animate; changing the constant alone
        // would jump at the next layout pass. The constant already equals the target afterwards,
        // so later passes skip this branch.
        UIView::animateWithDuration(EditAnimationDuration, [leading, target, content] {
            leading->setConstant(target);
            content->layoutIfNeeded();
        });
    }
    // Concerns queryMark, shown in infoL, and not the remark in noteL, which comes from `mark`.
    // Without a queryMark the line is collapsed to zero height.
    bool hasNote = m_object && !m_object->queryMark.str().value_or("").empty();
    // Constraints that no longer exist are skipped, so a row lacking one of them still gets its
    // other heights.
    auto set = [](const std::weak_ptr<NSLayoutConstraint>& weak, CGFloat value) {
        if (auto constraint = weak.lock())
            constraint->setConstant(value);
    };
    set(infoLHeightConstraint, hasNote ? 23 : 0);
    set(headerHeightConstraint, 40 * s);
    set(carLHeightConstraint, 23 * s);
    set(arrowHeightConstraint, 17 * s);
    set(payBtnHeightConstraint, 29 * s);
    set(statusLabelHeightConstraint, 68 * s);
    // Applies the new heights within this pass, also when no slide was started.
    content->layoutIfNeeded();
}

namespace {

UINibRegistration maintenanceHistoryCellLayout("MaintenanceHistoryCell", [](UINibContext& context) {
    using namespace LayoutPins;
    CGFloat s = screenScaleFactor();
    auto cell = UITableViewCell::makeCell<MaintenanceHistoryCell>(UITableViewCellStyleDefault,
                                                                  "MaintenanceHistoryCell");
    cell->setBackgroundColor(UIColor::clearColor());
    auto content = cell->contentView();
    content->setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));

    auto select = UIButton::buttonWithType(UIButtonTypeCustom);
    // Positioned by frame, not by constraints, because layoutSubviews reads its width and sets its
    // height directly. Changing the 40 here changes how far the row slides.
    select->setFrame(CGRectMake(0, 0, 40 * s, 117 * s));
    select->setImage(UIImage::imageNamed("icon_check_off"), UIControlStateNormal);
    select->setImage(UIImage::imageNamed("icon_check_on"), UIControlStateSelected);
    select->setHidden(true);
    select->addTarget(cell, &MaintenanceHistoryCell::selectAction, UIControlEventTouchUpInside);
    content->addSubview(select);
    cell->selectBtn = context.outlet("selectBtn", select);

    auto wrap = UIView::create(CGRectMake(0, 0, 320, 117 * s));
    wrap->setBackgroundColor(UIColor::whiteColor());
    // Added after the check button and so drawn over it; the button comes into view when the
    // wrap's leading edge moves right.
    content->addSubview(wrap);
    cell->wrapView = context.outlet("wrapView", wrap);
    cell->wrapLeadingConstraints =
        pin(content, wrap, NSLayoutAttributeLeading, content, NSLayoutAttributeLeading, 0);
    pin(content, wrap, NSLayoutAttributeTop, content, NSLayoutAttributeTop, 0);
    // The trailing edge stays fixed, so sliding narrows the wrap instead of pushing its right side
    // off the row. Texts and status therefore stay within the row.
    pin(content, wrap, NSLayoutAttributeTrailing, content, NSLayoutAttributeTrailing, 0);
    pin(content, wrap, NSLayoutAttributeBottom, content, NSLayoutAttributeBottom, 0);

    // The margin that keeps the texts clear of the left edge once the wrap sits 8 points
    // outside the content view.
    const CGFloat left = 20 * s;

    auto header = UIView::create(CGRectMake(0, 0, 320, 40 * s));
    wrap->addSubview(header);
    pin(wrap, header, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, 0);
    pin(wrap, header, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, 0);
    pin(wrap, header, NSLayoutAttributeTop, wrap, NSLayoutAttributeTop, 0);
    cell->headerHeightConstraint = size(header, NSLayoutAttributeHeight, 40 * s);

    auto time = label(13 * s, UIColor::grayColor());
    header->addSubview(time);
    cell->timeL = context.outlet("timeL", time);
    pin(header, time, NSLayoutAttributeLeading, header, NSLayoutAttributeLeading, left);
    pin(header, time, NSLayoutAttributeCenterY, header, NSLayoutAttributeCenterY, 0);

    // Sets `view` in `holder` with its right edge `gap` from `edge` of `along`, its middle
    // level with the middle of `middle`, `width` wide; answers its height constraint.
    auto atRight = [](const std::shared_ptr<UIView>& holder, const std::shared_ptr<UIView>& view,
                      const std::shared_ptr<UIView>& along, NSLayoutAttribute edge, CGFloat gap,
                      const std::shared_ptr<UIView>& middle, CGFloat width, CGFloat height) {
        holder->addSubview(view);
        // The gap is added to the edge, so callers pass a negative one to stay left of it.
        pin(holder, view, NSLayoutAttributeTrailing, along, edge, gap);
        pin(holder, view, NSLayoutAttributeCenterY, middle, NSLayoutAttributeCenterY, 0);
        size(view, NSLayoutAttributeWidth, width);
        // Handing back the height constraint lets the caller keep it for layoutSubviews; the pay
        // button and the arrow do, the status icon does not.
        return size(view, NSLayoutAttributeHeight, height);
    };

    auto pay = UIButton::buttonWithType(UIButtonTypeCustom);
    pay->setTitle("立即支付", UIControlStateNormal);
    pay->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    pay->titleLabel()->setFont(UIFont::systemFontOfSize(13 * s));
    pay->setBackgroundImage(UIImage::imageNamed("btn_pay"), UIControlStateNormal);
    pay->addTarget(cell, &MaintenanceHistoryCell::payActionPressed, UIControlEventTouchUpInside);
    cell->payBtnHeightConstraint =
        atRight(header, pay, header, NSLayoutAttributeTrailing, -12 * s, header, 72 * s, 29 * s);
    cell->payBtn = context.outlet("payBtn", pay);

    auto line = UIView::create();
    line->setBackgroundColor(UIColor(225 / 255.0, 225 / 255.0, 225 / 255.0));
    wrap->addSubview(line);
    cell->bottomLine = context.outlet("bottomLine", line);
    pin(wrap, line, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, left);
    pin(wrap, line, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, 0);
    pin(wrap, line, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 0);
    // A hairline drawn over the top of the lines below: those are pinned to the header, not to it,
    // so it takes no space in the row height.
    size(line, NSLayoutAttributeHeight, 0.5);

    // Each call hangs its label under the one given as `above`, which must already be in the wrap.
    // The lines end 110 before the right edge to leave room for the status icon, its text and the
    // arrow.
    auto lineLabel = [&](const char* name, std::shared_ptr<UIView> above, CGFloat topGap) {
        auto text = label(14 * s, UIColor(0.25, 0.25, 0.25));
        wrap->addSubview(text);
        pin(wrap, text, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, left);
        pin(wrap, text, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -110 * s);
        pin(wrap, text, NSLayoutAttributeTop, above, NSLayoutAttributeBottom, topGap);
        context.outlet(name, text);
        return text;
    };
    auto car = lineLabel("carL", header, 0);
    cell->carL = car;
    cell->carLHeightConstraint = size(car, NSLayoutAttributeHeight, 23 * s);
    auto note = lineLabel("noteL", car, 0);
    cell->noteL = note;
    size(note, NSLayoutAttributeHeight, 23 * s);
    auto account = lineLabel("accountL", note, 0);
    cell->accountL = account;
    size(account, NSLayoutAttributeHeight, 23 * s);

    // The red is only a starting colour, as setObject sets one for each record.
    auto status = label(15 * s, UIColor::redColor());
    status->setTextAlignment(NSTextAlignmentRight);
    wrap->addSubview(status);
    cell->statusL = context.outlet("statusL", status);
    pin(wrap, status, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -32 * s);
    pin(wrap, status, NSLayoutAttributeTop, header, NSLayoutAttributeBottom, 0);
    // Nearly as tall as the three text lines together (68 against 69), so the status text, and the
    // icon and arrow level with it, sit midway beside them.
    cell->statusLabelHeightConstraint = size(status, NSLayoutAttributeHeight, 68 * s);

    auto icon = UIImageView::create();
    icon->setContentMode(UIViewContentModeScaleAspectFit);
    // The status label has no fixed width, so the icon follows the start of its text: a longer
    // status pushes it further left.
    atRight(wrap, icon, status, NSLayoutAttributeLeading, -4 * s, status, 16 * s, 16 * s);
    cell->imageV = context.outlet("imageV", icon);

    auto disclosure = UIImageView::createWithImage(UIImage::imageNamed("icon_arrow"));
    disclosure->setContentMode(UIViewContentModeScaleAspectFit);
    // Takes up 12 to 22 from the right edge, which leaves 10 before the status text ending at 32.
    cell->arrowHeightConstraint =
        atRight(wrap, disclosure, wrap, NSLayoutAttributeTrailing, -12 * s, status, 10 * s, 17 * s);
    cell->arrow = context.outlet("arrow", disclosure);

    auto info = label(13 * s, UIColor(245 / 255.0, 150 / 255.0, 30 / 255.0));
    wrap->addSubview(info);
    cell->infoL = context.outlet("infoL", info);
    pin(wrap, info, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, left);
    pin(wrap, info, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, -12 * s);
    pin(wrap, info, NSLayoutAttributeTop, account, NSLayoutAttributeBottom, 0);
    // Starts open; the first layout closes it for a record without a queryMark.
    cell->infoLHeightConstraint = size(info, NSLayoutAttributeHeight, 23);

    // Starting at the resting offset means a row that is not being edited finds nothing to animate
    // at its first layout. With -8 and a margin of 20, texts begin 12 from the content's left edge
    // at scale 1. The lock succeeds because the content view holds the constraint.
    cell->wrapLeadingConstraints.lock()->setConstant(
        MaintenanceHistoryCell::restingLeading(UIDevice::currentDevice()->systemVersion()));
    context.addTopLevelObject(cell);
});

} // namespace
