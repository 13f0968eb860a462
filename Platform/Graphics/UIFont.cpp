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
    // so no text falls back to boxes.
    static const char* cjk = "WenQuanYi Micro Hei";
    std::string name = lowered(m_name);
    if (name.find("courier") != std::string::npos || name.find("mono") != std::string::npos)
        return std::string("Liberation Mono,") + cjk;
    if (name.find("times") != std::string::npos || name.find("georgia") != std::string::npos ||
        name.find("serif") == 0)
        return std::string("Liberation Serif,") + cjk;
    if (name.find("pingfang") != std::string::npos || name.find("heiti") != std::string::npos ||
        name.find("wenquanyi") != std::string::npos || name.find("hiragino") != std::string::npos)
        return std::string(cjk) + ",Liberation Sans";
    return std::string("Liberation Sans,") + cjk;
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
