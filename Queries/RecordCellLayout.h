#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/Graphics/UIFont.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIButton.h"

#include <memory>

class UIButton;
class UILabel;
class UINibContext;
class UITableViewCell;
class UIView;

// What the insurance and valuation record rows share: the constraints their interface
// files are made of, and the edit-mode look, in which the selection button shows at the
// row's left edge and the row's content slides right by the button's width.
namespace RecordCellLayout {

inline constexpr double EditModeDuration = 0.25;
// Where the content block stands when the row is not in edit mode.
inline constexpr CGFloat RestingLeading = -8;

// The frame every record row is built on: the selection button at the left (hidden
// until edit mode), a white card over the content view whose leading edge moves in
// edit mode, and a header band across the card's top with a line under it. The
// button, the card and the header are connected to the outlets "selectBtn",
// "wrapView" and "header".
struct Card {
    std::shared_ptr<UIButton> selectBtn;
    std::shared_ptr<UIView> wrapView;
    std::shared_ptr<NSLayoutConstraint> wrapLeading;
    std::shared_ptr<UIView> header;
    std::shared_ptr<NSLayoutConstraint> headerHeight;
};
// `topGap` is the grey space above the card inside the row.
Card makeCard(UITableViewCell& cell, UINibContext& context, CGFloat rowHeight, CGFloat topGap,
              CGFloat headerHeight);
// The same, connected to the row's own fields and with the button sending the row's
// selectAction.
template <class Cell>
Card makeCard(const std::shared_ptr<Cell>& cell, UINibContext& context, CGFloat rowHeight, CGFloat topGap,
              CGFloat headerHeight) {
    Card card = makeCard(*cell, context, rowHeight, topGap, headerHeight);
    card.selectBtn->addTarget(cell, &Cell::selectAction, UIControlEventTouchUpInside);
    cell->selectBtn = card.selectBtn;
    cell->wrapView = card.wrapView;
    cell->wrapLeadingConstraints = card.wrapLeading;
    cell->headerHeightConstraint = card.headerHeight;
    return card;
}

// Out of edit mode the button hides and the block slides back to RestingLeading; in it
// the button shows, as high as the row, and the block slides right by its width. The
// slide is a 0.25-second animation in which the content view lays itself out again.
void applyEditMode(bool editorEnable, UIButton& selectBtn, NSLayoutConstraint& wrapLeading,
                   const std::shared_ptr<UIView>& contentView, CGFloat rowHeight);

// A selection button's tap: the button flips, and the record's mark follows it.
void toggleSelection(UIButton& selectBtn, bool& isSelected);

} // namespace RecordCellLayout
