/*
 * Multiplies a font's point size by the screen factor: 16 at 1.25 gives 20.
 */
#include "Util/AutoFont.h"

#include "Util/ScreenScale.h"

std::optional<UIFont> autoScaledFont(const UIFont& font) {
    CGFloat factor = screenScaleFactor();
    if (factor <= 1)
        return std::nullopt;
    return UIFont::systemFontOfSize(font.pointSize() * factor);
}
