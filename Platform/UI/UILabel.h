#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/TextLayoutOptions.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <optional>
#include <string>

// UILabel shows a text, plain (one font and colour) or attributed (colours, fonts and
// underlines over ranges), on one line or several, aligned and cut as set. The text is
// centred vertically in the label's bounds. Labels take no touches unless told to.
// Sizes come from the shared TextMeasurer.
class UILabel : public UIView {
  public:
    static std::shared_ptr<UILabel> create(CGRect frame = CGRectZero) { return make<UILabel>(frame); }
    UILabel();

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // The attributed text when one was set, else none.
    const std::optional<NSAttributedString>& attributedText() const { return m_attributedText; }
    void setAttributedText(std::optional<NSAttributedString> text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color) { setDrawn(m_textColor, color); }
    const std::optional<UIColor>& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<UIColor> color) {
        setDrawn(m_highlightedTextColor, std::move(color));
    }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setDrawn(m_highlighted, highlighted); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { setDrawn(m_enabled, enabled); }
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment) { setDrawn(m_textAlignment, alignment); }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode) { setDrawn(m_lineBreakMode, mode); }
    CGFloat preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(CGFloat width);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { setDrawn(m_adjustsFontSizeToFitWidth, adjusts); }
    CGFloat minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(CGFloat factor) { setDrawn(m_minimumScaleFactor, factor); }

    // The text as it is drawn: the attributed text, or the plain text.
    NSAttributedString displayedText() const;
    // The layout options the label draws and measures with.
    TextLayoutOptions layoutOptions(CGSize maxSize) const;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    CGFloat intrinsicHeightForWidth(CGFloat width) const override;
    // Where the text is drawn in the bounds.
    CGRect textRectForBounds(CGRect bounds, int numberOfLines) const;
    void drawRect(cairo_t* cr, CGRect rect) const override;

  private:
    std::string m_text;
    std::optional<NSAttributedString> m_attributedText;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    std::optional<UIColor> m_highlightedTextColor;
    bool m_highlighted = false;
    bool m_enabled = true;
    NSTextAlignment m_textAlignment = NSTextAlignmentLeft;
    int m_numberOfLines = 1;
    NSLineBreakMode m_lineBreakMode = NSLineBreakByTruncatingTail;
    CGFloat m_preferredMaxLayoutWidth = 0;
    bool m_adjustsFontSizeToFitWidth = false;
    CGFloat m_minimumScaleFactor = 0;
};
