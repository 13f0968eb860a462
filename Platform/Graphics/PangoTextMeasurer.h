#pragma once

#include "Platform/Graphics/TextMeasurer.h"

// PangoTextMeasurer measures text as TextRenderer draws it: the same pango layout on
// the same fonts, with hinting of metrics turned off so sizes scale with the font.
class PangoTextMeasurer final : public TextMeasurer {
  public:
    using TextMeasurer::measure;
    CGSize measure(const NSAttributedString& text, const TextLayoutOptions& options) const override;
    CGFloat lineHeight(const UIFont& font) const override;
    CGFloat ascender(const UIFont& font) const override;
    CGFloat descender(const UIFont& font) const override;
};
