#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UIView.h"

#include <cairo.h>

class UIImage;

// UIImageDrawing places and paints images for the views: the rectangle an image takes
// in a view's bounds under a content mode, and the painting itself with cairo.
class UIImageDrawing {
  public:
    // The image's size in points; zero for a null image.
    static CGSize sizeOf(const UIImage* image);
    // Where an image of `imageSize` lands in `bounds` under `mode`.
    static CGRect placement(CGSize imageSize, CGRect bounds, UIViewContentMode mode);
    // Paints the image (its first frame, or `frame` of an animation) into `bounds` under
    // `mode`, clipped to the bounds.
    static void draw(cairo_t* cr, const UIImage& image, CGRect bounds, UIViewContentMode mode,
                     size_t frame = 0);
    // Tiles the image over the current path's extents (pattern colours).
    static void fillWithPattern(cairo_t* cr, const UIImage& image);
};
