/*
 * Walks the text once, breaking it greedily into lines, then adds up the lines that the limits let
 * through. The byte position and the UTF-16 position advance together, because the text is UTF-8
 * while its attributes are looked up by UTF-16 index. Each line ends up with one width and one
 * height, which the final loop reads by the same index.
 */
#include "Platform/Graphics/FixedMetricTextMeasurer.h"

#include "Platform/Graphics/Utf16Text.h"

#include <algorithm>

namespace {

// Decodes one UTF-8 code point at `i` and moves past it.
char32_t nextCodePoint(const std::string& text, size_t& i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t bytes = Utf16Text::sequenceLength(c);
    char32_t cp = bytes == 1 ? c : bytes == 2 ? (c & 0x1F) : bytes == 3 ? (c & 0x0F) : (c & 0x07);
    // The bound on the text size keeps a sequence cut short at the end from reading past it.
    for (size_t k = 1; k < bytes && i + k < text.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += bytes;
    return cp;
}

} // namespace

CGSize FixedMetricTextMeasurer::measure(const NSAttributedString& text,
                                        const TextLayoutOptions& options) const {
    const std::string& s = text.string();
    if (s.empty())
        return {0, 0};
    std::vector<CGFloat> lineWidths{0};
    CGFloat currentLineHeight = 0;
    std::vector<CGFloat> lineHeights;
    size_t i = 0;
    size_t utf16 = 0;
    while (i < s.size()) {
        char32_t cp = nextCodePoint(s, i);
        NSAttributes attributes = text.attributesAtIndex(utf16);
        utf16 += cp >= 0x10000 ? 2 : 1;
        UIFont font = attributes.font.value_or(options.font);
        if (cp == '\n') {
            // A blank line has no characters to take a height from, so it gets that of the default
            // font.
            lineHeights.push_back(currentLineHeight > 0 ? currentLineHeight : lineHeight(options.font));
            lineWidths.push_back(0);
            currentLineHeight = 0;
            continue;
        }
        CGFloat advance = cp < 0x80 ? font.pointSize() / 2 : font.pointSize();
        // A line takes at least one character, however narrow the limit. At 10 points with a limit
        // of 25, five ASCII characters of width 5 fit and the sixth wraps; 1e-9 absorbs rounding
        // in the sums.
        if (lineWidths.back() > 0 && lineWidths.back() + advance > options.maxSize.width + 1e-9) {
            lineHeights.push_back(currentLineHeight);
            lineWidths.push_back(0);
            currentLineHeight = 0;
        }
        lineWidths.back() += advance;
        currentLineHeight = std::max(currentLineHeight, lineHeight(font));
    }
    lineHeights.push_back(currentLineHeight > 0 ? currentLineHeight : lineHeight(options.font));
    size_t count = lineWidths.size();
    if (options.numberOfLines > 0)
        count = std::min(count, static_cast<size_t>(options.numberOfLines));
    CGFloat width = 0, height = 0;
    for (size_t line = 0; line < count; ++line) {
        // The first line counts even when it is taller than the limit.
        if (line > 0 && height + lineHeights[line] > options.maxSize.height + 1e-9)
            break;
        width = std::max(width, std::min(lineWidths[line], options.maxSize.width));
        height += lineHeights[line];
    }
    return {width, height};
}
