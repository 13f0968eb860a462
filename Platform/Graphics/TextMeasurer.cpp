/*
 * Keeps the process-wide measurer in a function-local static, created as the pango one on first
 * use. Ask shared() again rather than keep its reference, since setShared() may destroy the
 * measurer behind it.
 */
#include "Platform/Graphics/TextMeasurer.h"

#include "Platform/Core/SharedState.h"
#include "Platform/Graphics/PangoTextMeasurer.h"

namespace {

std::shared_ptr<TextMeasurer>& installed() {
    static std::shared_ptr<TextMeasurer> measurer = std::make_shared<PangoTextMeasurer>();
    return measurer;
}

} // namespace

CGSize TextMeasurer::measure(const std::string& text, const UIFont& font, CGSize maxSize,
                             int numberOfLines) const {
    TextLayoutOptions options;
    options.font = font;
    options.maxSize = maxSize;
    options.numberOfLines = numberOfLines;
    return measure(NSAttributedString(text), options);
}

TextMeasurer& TextMeasurer::shared() {
    return *installed();
}

void TextMeasurer::setShared(std::shared_ptr<TextMeasurer> measurer) {
    // Being static, this is built once, on the first call.
    static const SharedState::Reset reset([] { setShared(nullptr); });
    installed() = measurer ? std::move(measurer) : std::make_shared<PangoTextMeasurer>();
}
