/*
 * Builds and reads colour values; a pattern colour carries its image beside opaque black
 * components, so getRed() checks the pattern first.
 */
#include "Platform/Graphics/UIColor.h"

UIColor UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image) {
    UIColor color(0, 0, 0, 1);
    color.m_pattern = std::move(image);
    return color;
}

bool UIColor::getRed(double* red, double* green, double* blue, double* alpha) const {
    if (m_pattern)
        return false;
    if (red)
        *red = m_red;
    if (green)
        *green = m_green;
    if (blue)
        *blue = m_blue;
    if (alpha)
        *alpha = m_alpha;
    return true;
}

// A pattern is kept in the copy, and alpha is stored unclamped.
UIColor UIColor::colorWithAlphaComponent(double alpha) const {
    UIColor color = *this;
    color.m_alpha = alpha;
    return color;
}
