#pragma once

#include "Platform/UI/CALayer.h"

inline constexpr const char* kCAAlignmentNatural = "natural";
inline constexpr const char* kCAAlignmentLeft = "left";
inline constexpr const char* kCAAlignmentRight = "right";
inline constexpr const char* kCAAlignmentCenter = "center";
inline constexpr const char* kCAAlignmentJustified = "justified";

// A layer that draws one string in a named font at a size, colour and alignment, from
// the top of its bounds.
class CATextLayer : public CALayer {
  public:
    static std::shared_ptr<CATextLayer> layer() { return std::make_shared<CATextLayer>(); }

    std::string string;
    std::string fontName = "Helvetica";
    CGFloat fontSize = 36;
    UIColor foregroundColor = UIColor::whiteColor();
    std::string alignmentMode = kCAAlignmentNatural;
    bool wrapped = false;

    void drawInContext(cairo_t* cr) const override;
};
