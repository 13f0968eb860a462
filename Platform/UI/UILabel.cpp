/*
 * Measures and draws a label's text from one shared pair, displayedText() and layoutOptions(), so
 * the sizes it reports rest on the same settings as what it draws. The setters here store through
 * setDrawn and then invalidate the intrinsic size, since each can change the measured result.
 * drawRect takes its vertical placement from textRectForBounds.
 */
#include "Platform/UI/UILabel.h"

#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"

#include <cmath>

UILabel::UILabel() {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void UILabel::setText(std::string text) {
    setDrawn(m_text, std::move(text));
    // displayedText() prefers the attributed text, so an old one left in place would hide the new
    // plain text.
    setDrawn(m_attributedText, std::nullopt);
    invalidateIntrinsicContentSize();
}

void UILabel::setAttributedText(std::optional<NSAttributedString> text) {
    // The string has to be read before the next line moves `text` away. Passing no text empties
    // both members.
    setDrawn(m_text, text ? text->string() : std::string());
    setDrawn(m_attributedText, std::move(text));
    invalidateIntrinsicContentSize();
}

void UILabel::setFont(const UIFont& font) {
    setDrawn(m_font, font);
    invalidateIntrinsicContentSize();
}

void UILabel::setNumberOfLines(int lines) {
    setDrawn(m_numberOfLines, lines);
    invalidateIntrinsicContentSize();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width) {
    setDrawn(m_preferredMaxLayoutWidth, width);
    invalidateIntrinsicContentSize();
}

NSAttributedString UILabel::displayedText() const {
    if (m_attributedText)
        return *m_attributedText;
    return NSAttributedString(m_text);
}

TextLayoutOptions UILabel::layoutOptions(CGSize maxSize) const {
    TextLayoutOptions options;
    options.maxSize = maxSize;
    options.numberOfLines = m_numberOfLines;
    options.lineBreakMode = m_lineBreakMode;
    options.alignment = m_textAlignment;
    options.font = m_font;
    options.color = m_highlighted && m_highlightedTextColor ? *m_highlightedTextColor : m_textColor;
    // A disabled label halves whichever colour was chosen: alpha 0.8 becomes 0.4.
    if (!m_enabled)
        options.color = options.color.colorWithAlphaComponent(options.color.alpha() * 0.5);
    return options;
}

namespace {

// Rounds up so that the view is never smaller than its text: 40.2 becomes 41.
CGSize roundedUp(CGSize size) {
    return CGSizeMake(std::ceil(size.width), std::ceil(size.height));
}

} // namespace

CGSize UILabel::sizeThatFits(CGSize size) const {
    // The offered width comes first, then the preferred one. A single line is measured without a
    // limit, so the result can be wider than the width offered; the offered height is not used.
    CGFloat limit = size.width > 0 ? size.width : m_preferredMaxLayoutWidth;
    CGFloat width = m_numberOfLines == 1 || limit <= 0 ? CGFLOAT_MAX_VALUE : limit;
    return roundedUp(
        TextMeasurer::shared().measure(displayedText(), layoutOptions({width, CGFLOAT_MAX_VALUE})));
}

CGSize UILabel::intrinsicContentSize() const {
    CGFloat width =
        m_numberOfLines != 1 && m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : CGFLOAT_MAX_VALUE;
    return roundedUp(
        TextMeasurer::shared().measure(displayedText(), layoutOptions({width, CGFLOAT_MAX_VALUE})));
}

CGFloat UILabel::intrinsicHeightForWidth(CGFloat width) const {
    // The height of a single line does not depend on the width.
    if (m_numberOfLines == 1)
        return intrinsicContentSize().height;
    // A preferred width, when set, wins over the width passed in.
    CGFloat limit = m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : width;
    return std::ceil(
        TextMeasurer::shared().measure(displayedText(), layoutOptions({limit, CGFLOAT_MAX_VALUE})).height);
}

CGRect UILabel::textRectForBounds(CGRect bounds, int numberOfLines) const {
    TextLayoutOptions options = layoutOptions({bounds.size.width, bounds.size.height});
    options.numberOfLines = numberOfLines;
    CGSize size = TextMeasurer::shared().measure(displayedText(), options);
    // Text taller than the bounds is held to their height; shorter text is centred, so 20 points
    // in bounds 40 high start 10 down.
    CGFloat height = std::min(size.height, bounds.size.height);
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - height) / 2, bounds.size.width,
                      height);
}

void UILabel::drawRect(cairo_t* cr, CGRect) const {
    NSAttributedString text = displayedText();
    if (text.string().empty())
        return;
    CGRect b = bounds();
    TextLayoutOptions options = layoutOptions({b.size.width, b.size.height});
    CGRect textRect = textRectForBounds(b, m_numberOfLines);
    TextRenderer::draw(cr, text, textRect, options);
}
