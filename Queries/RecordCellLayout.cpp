/*
 * Builds the row shared by the record lists and moves it in and out of edit mode. makeCard places
 * the selection button beneath a white card and returns the constraint on the card's leading edge.
 * applyEditMode later changes that same constraint to uncover the button or cover it again, and
 * toggleSelection keeps the button and the record's mark in step.
 */
#include "Queries/RecordCellLayout.h"

#include "Queries/LayoutPins.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UITableViewCell.h"
#include "Util/UIView+WBFrame.h"

namespace RecordCellLayout {

using LayoutPins::pin;
using LayoutPins::size;

Card makeCard(UITableViewCell& cell, UINibContext& context, CGFloat rowHeight, CGFloat topGap,
              CGFloat headerHeight) {
    cell.setFrame(CGRectMake(0, 0, 320, rowHeight));
    cell.setBackgroundColor(UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    cell.setSelectionStyle(UITableViewCellSelectionStyleNone);
    auto content = cell.contentView();
    Card card;

    // The button is added before the card, so the card is drawn over it where the two overlap.
    card.selectBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    card.selectBtn->setFrame(CGRectMake(0, 0, 40, rowHeight));
    card.selectBtn->setImage(UIImage::imageNamed("icon_check_off"), UIControlStateNormal);
    card.selectBtn->setImage(UIImage::imageNamed("icon_check_on"), UIControlStateSelected);
    card.selectBtn->setHidden(true);
    content->addSubview(card.selectBtn);
    context.outlet("selectBtn", card.selectBtn);

    card.wrapView = UIView::create(CGRectMake(0, topGap, 320, rowHeight - topGap));
    card.wrapView->setBackgroundColor(UIColor::whiteColor());
    content->addSubview(card.wrapView);
    context.outlet("wrapView", card.wrapView);
    auto wrap = card.wrapView;
    card.wrapLeading =
        pin(content, wrap, NSLayoutAttributeLeading, content, NSLayoutAttributeLeading, RestingLeading);
    // The trailing edge stays fixed, so moving the leading edge narrows the card instead of
    // shifting it whole. In a row 320 wide, going from -8 to 40 takes the card from 328 to 280.
    pin(content, wrap, NSLayoutAttributeTrailing, content, NSLayoutAttributeTrailing, 0);
    pin(content, wrap, NSLayoutAttributeTop, content, NSLayoutAttributeTop, topGap);
    pin(content, wrap, NSLayoutAttributeBottom, content, NSLayoutAttributeBottom, 0);

    card.header = UIView::create();
    wrap->addSubview(card.header);
    context.outlet("header", card.header);
    pin(wrap, card.header, NSLayoutAttributeLeading, wrap, NSLayoutAttributeLeading, 0);
    pin(wrap, card.header, NSLayoutAttributeTrailing, wrap, NSLayoutAttributeTrailing, 0);
    pin(wrap, card.header, NSLayoutAttributeTop, wrap, NSLayoutAttributeTop, 0);
    card.headerHeight = size(card.header, NSLayoutAttributeHeight, headerHeight);
    auto line = UIView::create();
    line->setBackgroundColor(UIColor(225 / 255.0, 225 / 255.0, 225 / 255.0));
    card.header->addSubview(line);
    pin(card.header, line, NSLayoutAttributeLeading, card.header, NSLayoutAttributeLeading, 23);
    pin(card.header, line, NSLayoutAttributeTrailing, card.header, NSLayoutAttributeTrailing, 0);
    pin(card.header, line, NSLayoutAttributeBottom, card.header, NSLayoutAttributeBottom, 0);
    size(line, NSLayoutAttributeHeight, 0.5);
    return card;
}

void applyEditMode(bool editorEnable, UIButton& selectBtn, NSLayoutConstraint& wrapLeading,
                   const std::shared_ptr<UIView>& contentView, CGFloat rowHeight) {
    CGFloat leading = RestingLeading;
    if (editorEnable) {
        selectBtn.setHidden(false);
        // Just the height changes here; the width that makeCard gave the button, 40, becomes the
        // card's new leading distance.
        WBFrame::setHeight(selectBtn, rowHeight);
        leading = selectBtn.frame().size.width;
    } else {
        selectBtn.setHidden(true);
    }
    // A call that leaves the mode as it was refreshes the button and stops here, so repeated calls
    // on a row start no new animation.
    if (wrapLeading.constant() == leading)
        return;
    // The animation block holds a shared pointer, so the constraint outlives this call. The
    // constraint must therefore already be owned by a shared pointer.
    std::shared_ptr<NSLayoutConstraint> constraint = wrapLeading.shared_from_this();
    UIView::animateWithDuration(EditModeDuration, [constraint, contentView, leading] {
        constraint->setConstant(leading);
        contentView->setNeedsLayout();
        // Changing the constant alone moves nothing yet. Laying out inside the block is what makes
        // the new frames part of the animation.
        contentView->layoutIfNeeded();
    });
}

void toggleSelection(UIButton& selectBtn, bool& isSelected) {
    selectBtn.setSelected(!selectBtn.isSelected());
    // The mark is read back from the button instead of being flipped by itself, so the two agree
    // afterwards even if they differed before.
    isSelected = selectBtn.isSelected();
}

} // namespace RecordCellLayout
