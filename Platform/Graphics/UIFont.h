#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <string>

// UIFont names a typeface and a size in points. It is a plain value: the system font
// (regular or bold) or a font asked for by name ("ArialMT", "Helvetica-Bold", ...).
// Text is drawn and measured with Debian's fonts: Latin text in Liberation Sans (metric-
// compatible with Arial), Chinese text in WenQuanYi Micro Hei; familyList() says which
// families a font stands for.
class UIFont {
  public:
    static constexpr CGFloat DefaultSystemFontSize = 17;
    // The name that systemFontOfSize gives and that fontWithName maps back to it.
    static constexpr const char* SystemFontName = ".SystemFont";
    static constexpr const char* BoldSystemFontName = ".SystemFont-Bold";

    UIFont() : UIFont(SystemFontName, DefaultSystemFontSize) {}

    static UIFont systemFontOfSize(CGFloat size) { return UIFont(SystemFontName, size); }
    static UIFont boldSystemFontOfSize(CGFloat size) { return UIFont(BoldSystemFontName, size); }
    static UIFont fontWithName(const std::string& name, CGFloat size) { return UIFont(name, size); }
    UIFont fontWithSize(CGFloat size) const { return UIFont(m_name, size); }

    const std::string& fontName() const { return m_name; }
    CGFloat pointSize() const { return m_pointSize; }
    bool isBold() const;
    bool isItalic() const;
    bool isSystemFont() const;
    // Comma-separated font families for the text engine, the Latin one first.
    std::string familyList() const;

    // Metrics of the installed text measurer (see TextMeasurer).
    CGFloat lineHeight() const;
    CGFloat ascender() const;
    CGFloat descender() const;

    bool operator==(const UIFont&) const = default;

  private:
    UIFont(std::string name, CGFloat size) : m_name(std::move(name)), m_pointSize(size) {}
    std::string m_name;
    CGFloat m_pointSize;
};
