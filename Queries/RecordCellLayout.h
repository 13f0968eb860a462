#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/NSLayoutConstraint.h"

#include <memory>

class UIButton;
class UIView;

// What the insurance and valuation record rows share: the constraints their interface
// files are made of, and the edit-mode look, in which the selection button shows at the
// row's left edge and the row's content slides right by the button's width.
namespace RecordCellLayout {

inline constexpr double EditModeDuration = 0.25;
// Where the content block stands when the row is not in edit mode.
inline constexpr CGFloat RestingLeading = -8;

// `holder` gets the constraint first.attribute = second.attribute + constant.
std::shared_ptr<NSLayoutConstraint> pin(UIView& holder, const std::shared_ptr<UIView>& first,
                                        NSLayoutAttribute firstAttribute,
                                        const std::shared_ptr<UIView>& second,
                                        NSLayoutAttribute secondAttribute, CGFloat constant = 0);
// The view's own width or height.
std::shared_ptr<NSLayoutConstraint> size(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                         CGFloat constant);

// Out of edit mode the button hides and the block slides back to RestingLeading; in it
// the button shows, as high as the row, and the block slides right by its width. The
// slide is a 0.25-second animation in which the content view lays itself out again.
void applyEditMode(bool editorEnable, UIButton& selectBtn, NSLayoutConstraint& wrapLeading,
                   const std::shared_ptr<UIView>& contentView, CGFloat rowHeight);

// A selection button's tap: the button flips, and the record's mark follows it.
void toggleSelection(UIButton& selectBtn, bool& isSelected);

} // namespace RecordCellLayout
