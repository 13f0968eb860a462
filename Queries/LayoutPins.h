#pragma once

#include "Platform/Graphics/UIColor.h"
#include "Platform/UI/NSLayoutConstraint.h"

#include <memory>
#include <string>

class UIButton;
class UILabel;
class UIView;

// Shorthands for the interface builders of the query screens: an edge pinned to
// another view's edge (held by the common superview), a fixed size (held by the view
// itself), a plain single-line label and the blue button.
namespace LayoutPins {

std::shared_ptr<NSLayoutConstraint> pin(const std::shared_ptr<UIView>& holder,
                                        const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                        const std::shared_ptr<UIView>& other,
                                        NSLayoutAttribute otherAttribute, CGFloat constant);
std::shared_ptr<NSLayoutConstraint> size(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute,
                                         CGFloat constant);
std::shared_ptr<UILabel> label(CGFloat fontSize, const UIColor& color);
// The app's solid blue button with a white title.
std::shared_ptr<UIButton> blueButton(const std::string& title, CGFloat fontSize, CGFloat cornerRadius);

} // namespace LayoutPins
