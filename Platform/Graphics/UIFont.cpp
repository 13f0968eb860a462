#include "Platform/Graphics/UIFont.h"

#include "Platform/Graphics/TextMeasurer.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(const std::string& text) {
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

bool UIFont::isBold() const {
    std::string name = lowered(m_name);
    return name.find("bold") != std::string::npos || name.find("heavy") != std::string::npos ||
           name.find("black") != std::string::npos;
}

bool UIFont::isItalic() const {
    std::string name = lowered(m_name);
    return name.find("italic") != std::string::npos || name.find("oblique") != std::string::npos;
}

bool UIFont::isSystemFont() const {
    return m_name.rfind(".SystemFont", 0) == 0;
}

std::string UIFont::familyList() const {
    // Chinese glyphs always come from the CJK font, whatever Latin face was asked for,
    // so no text falls back to boxes. (Whole literals: GCC 12 misreads the bounds of a
    // string concatenated from a temporary at -O2 and warns.)
#define KORVANE_CJK_FAMILY "WenQuanYi Micro Hei"
    std::string name = lowered(m_name);
    if (name.find("courier") != std::string::npos || name.find("mono") != std::string::npos)
        return "Liberation Mono," KORVANE_CJK_FAMILY;
    if (name.find("times") != std::string::npos || name.find("georgia") != std::string::npos ||
        name.find("serif") == 0)
        return "Liberation Serif," KORVANE_CJK_FAMILY;
    if (name.find("pingfang") != std::string::npos || name.find("heiti") != std::string::npos ||
        name.find("wenquanyi") != std::string::npos || name.find("hiragino") != std::string::npos)
        return KORVANE_CJK_FAMILY ",Liberation Sans";
    return "Liberation Sans," KORVANE_CJK_FAMILY;
#undef KORVANE_CJK_FAMILY
}

CGFloat UIFont::lineHeight() const {
    return TextMeasurer::shared().lineHeight(*this);
}
CGFloat UIFont::ascender() const {
    return TextMeasurer::shared().ascender(*this);
}
CGFloat UIFont::descender() const {
    return TextMeasurer::shared().descender(*this);
}
