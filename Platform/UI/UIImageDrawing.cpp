/*
 * Works out where an image lands in a view's bounds and paints it there with cairo. draw measures
 * the image, asks placement for the target rectangle and lets the image paint itself under a clip,
 * while fillWithPattern repeats the image inside the current path. When the image class's header
 * is absent, sizes are zero, draw paints nothing and patterns become plain grey.
 */
#include "Platform/UI/UIImageDrawing.h"

#include <algorithm>

#if __has_include("Platform/Graphics/UIImage.h")
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/UIImage.h"
#define KORVANE_HAS_UIIMAGE 1
#else
#define KORVANE_HAS_UIIMAGE 0
#endif

CGSize UIImageDrawing::sizeOf(const UIImage* image) {
#if KORVANE_HAS_UIIMAGE
    if (image) {
        auto size = image->size();
        return CGSizeMake(size.width, size.height);
    }
#else
    (void)image;
#endif
    return CGSizeZero;
}

CGRect UIImageDrawing::placement(CGSize size, CGRect bounds, UIViewContentMode mode) {
    CGFloat w = size.width, h = size.height;
    CGFloat bx = bounds.origin.x, by = bounds.origin.y, bw = bounds.size.width, bh = bounds.size.height;
    switch (mode) {
    case UIViewContentModeScaleToFill:
    case UIViewContentModeRedraw:
        return bounds;
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        // Without a positive size the scale would divide by zero, so the bounds are returned.
        if (w <= 0 || h <= 0)
            return bounds;
        CGFloat sx = bw / w, sy = bh / h;
        // A 100 × 50 image in 200 × 200 bounds has scales 2 and 4: fit gives 200 × 100 at y 50,
        // fill gives 400 × 200 at x -100.
        CGFloat s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        return CGRectMake(bx + (bw - w * s) / 2, by + (bh - h * s) / 2, w * s, h * s);
    }
    case UIViewContentModeCenter:
        return CGRectMake(bx + (bw - w) / 2, by + (bh - h) / 2, w, h);
    case UIViewContentModeTop:
        return CGRectMake(bx + (bw - w) / 2, by, w, h);
    case UIViewContentModeBottom:
        return CGRectMake(bx + (bw - w) / 2, by + bh - h, w, h);
    case UIViewContentModeLeft:
        return CGRectMake(bx, by + (bh - h) / 2, w, h);
    case UIViewContentModeRight:
        return CGRectMake(bx + bw - w, by + (bh - h) / 2, w, h);
    case UIViewContentModeTopLeft:
        return CGRectMake(bx, by, w, h);
    case UIViewContentModeTopRight:
        return CGRectMake(bx + bw - w, by, w, h);
    case UIViewContentModeBottomLeft:
        return CGRectMake(bx, by + bh - h, w, h);
    case UIViewContentModeBottomRight:
        return CGRectMake(bx + bw - w, by + bh - h, w, h);
    }
    return bounds;
}

void UIImageDrawing::draw(cairo_t* cr, const UIImage& image, CGRect bounds, UIViewContentMode mode,
                          size_t frame) {
#if KORVANE_HAS_UIIMAGE
    CGSize size = sizeOf(&image);
    if (size.width <= 0 || size.height <= 0)
        return;
    std::shared_ptr<UIImage> frameImage;
    const UIImage* shown = &image;
    // Frame 0 is the image itself, and an index past the end falls back to it.
    if (frame > 0 && frame < image.frameCount()) {
        frameImage = image.frameImage(frame);
        if (frameImage)
            shown = frameImage.get();
    }
    CGRect target = placement(size, bounds, mode);
    cairo_save(cr);
    // Fill and the unscaled modes can reach past the bounds; save and restore confine the clip to
    // this call.
    cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    cairo_clip(cr);
    // The image paints itself, keeping its cap insets when it has any.
    shown->drawInRect(cr, target);
    cairo_restore(cr);
#else
    (void)cr;
    (void)image;
    (void)bounds;
    (void)mode;
    (void)frame;
#endif
}

void UIImageDrawing::fillWithPattern(cairo_t* cr, const UIImage& image) {
#if KORVANE_HAS_UIIMAGE
    cairo_surface_t* surface = image.cairoSurface();
    if (!surface)
        return;
    Cairo::Pattern pattern(cairo_pattern_create_for_surface(surface));
    // A surface pattern is transparent outside its surface by default, so without repeat the image
    // would show once.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
#else
    (void)image;
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
    cairo_fill(cr);
#endif
}
