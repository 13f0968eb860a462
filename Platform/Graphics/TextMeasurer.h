#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/TextLayoutOptions.h"

#include <memory>
#include <string>

// TextMeasurer answers how much room a text takes and the metrics of a font. The shared
// measurer lays text out with pango on the installed fonts (PangoTextMeasurer); a test
// may install one with fixed metrics (FixedMetricTextMeasurer) so that sizes do not
// depend on the fonts of the machine. Main thread only.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;

    // The size of the laid-out text in points (fractional, not rounded up).
    virtual CGSize measure(const NSAttributedString& text, const TextLayoutOptions& options) const = 0;
    virtual CGFloat lineHeight(const UIFont& font) const = 0;
    virtual CGFloat ascender(const UIFont& font) const = 0;
    // Negative: the distance below the baseline.
    virtual CGFloat descender(const UIFont& font) const = 0;

    // Plain text in one font.
    CGSize measure(const std::string& text, const UIFont& font,
                   CGSize maxSize = {CGFLOAT_MAX_VALUE, CGFLOAT_MAX_VALUE}, int numberOfLines = 0) const;

    static TextMeasurer& shared();
    // Installs a measurer; an empty pointer goes back to the pango measurer.
    static void setShared(std::shared_ptr<TextMeasurer> measurer);
};
