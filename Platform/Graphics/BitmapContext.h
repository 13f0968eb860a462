#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/Graphics/UIImage.h"

#include <cairo.h>

#include <memory>

// BitmapContext is an offscreen ARGB32 canvas measured in points: it owns a cairo
// image surface of (size × scale) pixels, rounded up, and a cairo context on it whose
// units are points. It starts fully transparent. Images are drawn upright from the
// top-left corner. `makeImage()` copies what has been drawn so far into a new image
// of the same scale, so drawing can go on afterwards. One thread at a time.
class BitmapContext {
  public:
    BitmapContext(CGSize size, double scale = 1.0);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    // False when the size is empty or too large, or cairo could not make the bitmap;
    // drawing then does nothing and makeImage answers nothing.
    bool isValid() const { return m_cairo != nullptr; }
    CGSize size() const { return m_size; }
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The cairo context for any other drawing, in points. Borrowed.
    cairo_t* cairo() const { return m_cairo.get(); }
    cairo_surface_t* surface() const { return m_surface.get(); }

    // Draws the image's first frame into `rect` (see UIImage::drawInRect), with `op` (cairo's OVER by
    // default) and the interpolation filter `filter`.
    void drawImage(const UIImage& image, CGRect rect, cairo_operator_t op = CAIRO_OPERATOR_OVER,
                   cairo_filter_t filter = CAIRO_FILTER_GOOD);
    // A pattern colour tiles its image from the canvas origin.
    void fillRect(CGRect rect, const UIColor& color, cairo_operator_t op = CAIRO_OPERATOR_OVER);
    // Limits all later drawing to `rect` (until restore()).
    void clipToRect(CGRect rect);
    void save();
    void restore();

    std::shared_ptr<UIImage> makeImage() const;

  private:
    CGSize m_size;
    double m_scale = 1.0;
    CairoSurfacePtr m_surface;
    Cairo::Context m_cairo;
};
