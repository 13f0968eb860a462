/*
 * Paints view and layer trees through cairo into image surfaces, back to front, and writes them
 * out as PNG. renderView and drawScreen set the scale and start drawView, which moves the context
 * into the view's coordinates and recurses through sublayers and then subviews. Views and layers
 * alike hand their contents to drawBox as a callback, so shadow, background, clipping, border and
 * fading follow one order. Layout runs before drawing, because drawView does not ask for it.
 */
#include "Platform/UI/UIViewRenderer.h"

#include "Platform/Graphics/CairoColor.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/CairoPaths.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIImageDrawing.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

void fillWithColor(cairo_t* cr, const UIColor& color) {
    if (color.patternImage())
        UIImageDrawing::fillWithPattern(cr, *color.patternImage());
    else {
        setSourceColor(cr, color);
        cairo_fill(cr);
    }
}

void drawShadow(cairo_t* cr, const CALayer& layer, CGRect bounds) {
    if (layer.shadowOpacity() <= 0)
        return;
    CGRect shape = layer.shadowPath().value_or(bounds);
    CGSize offset = layer.shadowOffset();
    UIColor color = layer.shadowColor();
    // A soft edge made of a few widening, fading outlines around the shape.
    int steps = std::max(1, static_cast<int>(std::ceil(layer.shadowRadius())));
    // A radius of 3 gives four outlines grown by 3, 2, 1 and 0, each with a quarter of the
    // shadow's alpha. They overlap in the middle and only the widest reaches the rim, so the edge
    // fades out.
    for (int i = steps; i >= 0; --i) {
        CGRect r = CGRectInset(CGRectOffset(shape, offset.width, offset.height), -i, -i);
        addRoundedRectanglePath(cr, r, layer.cornerRadius() + i);
        double alpha = color.alpha() * layer.shadowOpacity() / (steps + 1);
        cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), alpha);
        cairo_fill(cr);
    }
}

// Draws what every layer shows around its contents, in its bounds' coordinates: the
// shadow, the background (rounded by the corner radius), the contents (clipped when
// the layer clips) and the border, all faded together by `opacity`.
void drawBox(cairo_t* cr, const CALayer& layer, CGRect bounds, const std::optional<UIColor>& background,
             double opacity, bool clips, const std::function<void()>& contents) {
    bool faded = opacity < 1;
    // Fading works on a group, painted once as a whole; fading each part alone would let the
    // background show through the contents. The pop below must match this push.
    if (faded)
        cairo_push_group(cr);
    drawShadow(cr, layer, bounds);
    if (background) {
        addRoundedRectanglePath(cr, bounds, layer.cornerRadius());
        fillWithColor(cr, *background);
    }
    cairo_save(cr);
    // The clip starts after the shadow, which may reach outside the bounds, and the restore below
    // ends it before the border.
    if (clips) {
        addRoundedRectanglePath(cr, bounds, layer.cornerRadius());
        cairo_clip(cr);
    }
    contents();
    cairo_restore(cr);
    if (layer.borderWidth() > 0) {
        // Cairo centres a stroke on its path, so the path moves in by half the width: border 4 and
        // radius 10 give inset 2 and radius 8, with the outer edge on the bounds.
        CGFloat inset = layer.borderWidth() / 2;
        addRoundedRectanglePath(cr, CGRectInset(bounds, inset, inset),
                                std::max<CGFloat>(0, layer.cornerRadius() - inset));
        setSourceColor(cr, layer.borderColor());
        cairo_set_line_width(cr, layer.borderWidth());
        cairo_stroke(cr);
    }
    if (faded) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
}

} // namespace

void UIViewRenderer::drawLayer(cairo_t* cr, const CALayer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0)
        return;
    CGRect frame = layer.frame();
    cairo_save(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    drawBox(cr, layer, layer.bounds(), layer.backgroundColor(), layer.opacity(), layer.masksToBounds(), [&] {
        layer.drawInContext(cr);
        for (const auto& sublayer : layer.sublayers())
            drawLayer(cr, *sublayer);
    });
    cairo_restore(cr);
}

void UIViewRenderer::drawView(cairo_t* cr, const UIView& view) {
    // Skips the subviews as well. This limit is lower than the one in UIViewLookup::isShown, so a
    // view at alpha 0.005 is drawn but not found by a search.
    if (view.isHidden() || view.alpha() <= 0.001)
        return;
    const CALayer& layer = view.layer();
    CGRect bounds = view.bounds();
    CGPoint center = view.center();
    cairo_save(cr);
    // Into the view's bounds coordinates: the centre, the transform about it, then the
    // bounds' origin (a scroll offset shifts what is drawn).
    cairo_translate(cr, center.x, center.y);
    CGAffineTransform t = view.transform();
    if (!t.isIdentity()) {
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &matrix);
    }
    // With centre (60, 40), size 100 by 50, bounds origin (0, 20) and no transform, the bounds'
    // corner (0, 20) lands at (10, 15).
    cairo_translate(cr, -bounds.size.width / 2 - bounds.origin.x, -bounds.size.height / 2 - bounds.origin.y);
    drawBox(cr, layer, bounds, view.backgroundColor(), view.alpha(), view.clipsToBounds(), [&] {
        // Saved so that state a drawRect leaves behind, such as a clip or a transform, does not
        // reach the layers and subviews drawn next.
        cairo_save(cr);
        view.drawRect(cr, bounds);
        cairo_restore(cr);
        layer.drawInContext(cr);
        for (const auto& sublayer : layer.sublayers())
            drawLayer(cr, *sublayer);
        for (const auto& subview : view.subviews())
            drawView(cr, *subview);
    });
    cairo_restore(cr);
}

UIViewRenderer::Surface UIViewRenderer::renderView(const std::shared_ptr<UIView>& view, CGFloat scale) {
    CGRect bounds = view->bounds();
    // Rounded up so a partial pixel is not cut off, and at least 1 so an empty view still gives a
    // picture.
    int width = std::max(1, static_cast<int>(std::ceil(bounds.size.width * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(bounds.size.height * scale)));
    Surface surface(Cairo::Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)));
    view->layoutIfNeeded();
    {
        Cairo::Context cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        // Place the view so that its frame's origin is the picture's corner.
        CGRect frame = view->frame();
        cairo_translate(cr.get(), -frame.origin.x, -frame.origin.y);
        drawView(cr.get(), *view);
    }
    cairo_surface_flush(surface.get());
    return surface;
}

UIViewRenderer::Surface UIViewRenderer::renderScreen(CGFloat scale) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    int width = std::max(1, static_cast<int>(std::ceil(screen.size.width * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(screen.size.height * scale)));
    Surface surface(Cairo::Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)));
    drawScreen(surface.get(), scale);
    return surface;
}

void UIViewRenderer::drawScreen(cairo_surface_t* surface, CGFloat scale) {
    auto application = UIApplication::sharedApplication();
    application->layoutWindows();
    {
        Cairo::Context cr(cairo_create(surface));
        // Covers whatever the surface held, so the same surface can be drawn on again.
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
        cairo_scale(cr.get(), scale, scale);
        for (const auto& window : application->windows())
            drawView(cr.get(), *window);
    }
    cairo_surface_flush(surface);
}

bool UIViewRenderer::writePNG(const Surface& surface, const std::filesystem::path& path) {
    // False covers both an empty surface and a failed write.
    if (!surface)
        return false;
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}
