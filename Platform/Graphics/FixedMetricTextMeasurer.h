#pragma once

#include "Platform/Graphics/TextMeasurer.h"

// FixedMetricTextMeasurer gives every character a fixed width, so tests can predict
// sizes: a character below U+0080 is half the font size wide, any other character
// (Chinese included) the full font size. A line is 1.2 × the font size high. Lines
// break at "\n" and at the character that would cross the width limit.
class FixedMetricTextMeasurer final : public TextMeasurer {
  public:
    using TextMeasurer::measure;
    CGSize measure(const NSAttributedString& text, const TextLayoutOptions& options) const override;
    CGFloat lineHeight(const UIFont& font) const override { return font.pointSize() * 1.2; }
    CGFloat ascender(const UIFont& font) const override { return font.pointSize(); }
    CGFloat descender(const UIFont& font) const override { return -font.pointSize() * 0.2; }
};
