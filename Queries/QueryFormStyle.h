#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"

#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;
class UITextField;
class UIView;

// Looks shared by the free query forms (insurance and valuation): white rows of a
// caption and a field on the light grey screen, thin separators, a right arrow on the
// rows that open a picker, and the blue submit button.
namespace QueryFormStyle {

inline constexpr CGFloat RowHeight = 50;
inline constexpr CGFloat CaptionWidth = 90;
inline constexpr CGFloat Margin = 15;

// The app's accent colour: red 0, green 140, blue 221.
UIColor accentColor();

// Replaces the label's text by an attributed copy whose last character (the "*" of a
// required field) is red and every other character dark grey. The text must not be
// empty; an empty one is left as it is.
void setLabelStarTextRed(UILabel& label);

// A white block of `rows` rows as wide as `width`, with a separator under every row
// but the last, at `y`; it stretches with its superview.
std::shared_ptr<UIView> rowBlock(CGFloat y, CGFloat width, int rows);
// A caption at the left of row `row` of a block.
std::shared_ptr<UILabel> caption(int row, const std::string& text);
// A borderless field right of the caption of row `row`, reaching the block's right
// margin.
std::shared_ptr<UITextField> field(int row, CGFloat blockWidth, const std::string& placeholder);
// The grey right arrow of a picker row.
std::shared_ptr<UIImageView> rowArrow(int row, CGFloat blockWidth);
// A row-sized clear view that takes taps (for a picker row).
std::shared_ptr<UIView> tapRow(int row, CGFloat blockWidth);
// The blue, rounded submit button.
std::shared_ptr<UIButton> submitButton(CGRect frame, const std::string& title);

} // namespace QueryFormStyle
