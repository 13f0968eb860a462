#pragma once

#include "Platform/Graphics/UIColor.h"
#include "Platform/UI/NSLayoutConstraint.h"

#include <memory>

class UILabel;
class UIView;

// Shorthands for the interface builders of the query screens: an edge pinned to
// another view's edge (held by the common superview), a fixed size (held by the view
// itself), and a plain single-line label.
namespace LayoutPins {

std::shared_ptr<NSLayoutConstraint> pin(const std::shared_ptr<UIView>& holder,
                                        const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                        const std::shared_ptr<UIView>& other,
                                        NSLayoutAttribute otherAttribute, CGFloat constant);
std::shared_ptr<NSLayoutConstraint> size(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                         CGFloat constant);
std::shared_ptr<UILabel> label(CGFloat fontSize, const UIColor& color);

} // namespace LayoutPins
