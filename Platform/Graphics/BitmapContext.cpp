/*
 * Sets up a cairo bitmap whose pixel count is the point size times the scale, draws into it in
 * points, and copies the pixels out as an image. The constructor gives up at the first failure and
 * leaves the context null; the drawing methods and makeImage() test that pointer before using
 * cairo. Clip and other drawing state live in the cairo context, so they carry over from call to
 * call until restored.
 */
#include "Platform/Graphics/BitmapContext.h"

#include "Platform/Graphics/ImageCodec.h"

#include <cmath>
#include <cstring>

namespace {

// A side in pixels: the points times the scale, rounded up so nothing drawn inside
// the size is lost; a hair of tolerance keeps 0.1 × 30 from becoming 4 pixels.
int pixelsFor(double points, double scale) {
    double pixels = std::ceil(points * scale - 1e-6);
    // NaN fails both comparisons and gives 0, as negative sizes do; the upper bound keeps the
    // conversion to int in range.
    return pixels > 0 && pixels < 1e9 ? int(pixels) : 0;
}

} // namespace

BitmapContext::BitmapContext(CGSize size, double scale) : m_size(size), m_scale(scale > 0 ? scale : 1.0) {
    int width = pixelsFor(size.width, m_scale);
    int height = pixelsFor(size.height, m_scale);
    // The limit is checked before the pixels are allocated.
    if (!ImageCodec::fitsLimit(uint64_t(width), uint64_t(height), UIImage::decodeLimits(), nullptr))
        return;
    m_surface = ImageCodec::createSurface(width, height, nullptr);
    if (!m_surface)
        return;
    // Set before drawing, so that at scale 2 a width of 10 points covers 20 pixels.
    cairo_surface_set_device_scale(m_surface.get(), m_scale, m_scale);
    m_cairo.reset(cairo_create(m_surface.get()));
    // cairo_create reports failure through a context in an error state, not a null pointer, so it
    // is dropped here to make isValid() false.
    if (cairo_status(m_cairo.get()) != CAIRO_STATUS_SUCCESS)
        m_cairo.reset();
}

BitmapContext::~BitmapContext() = default;

int BitmapContext::pixelWidth() const {
    return m_surface ? cairo_image_surface_get_width(m_surface.get()) : 0;
}

int BitmapContext::pixelHeight() const {
    return m_surface ? cairo_image_surface_get_height(m_surface.get()) : 0;
}

void BitmapContext::drawImage(const UIImage& image, CGRect rect, cairo_operator_t op, cairo_filter_t filter) {
    if (m_cairo)
        image.drawInRect(m_cairo.get(), rect, op, filter);
}

void BitmapContext::fillRect(CGRect rect, const UIColor& color, cairo_operator_t op) {
    if (!m_cairo)
        return;
    // Saving and restoring keeps the colour and operator from leaking into later drawing.
    cairo_save(m_cairo.get());
    if (const auto& pattern = color.patternImage()) {
        cairo_set_source_surface(m_cairo.get(), pattern->cairoSurface(), 0, 0);
        // The repeat mode belongs to the source just set, so it has to follow that call.
        cairo_pattern_set_extend(cairo_get_source(m_cairo.get()), CAIRO_EXTEND_REPEAT);
    } else {
        cairo_set_source_rgba(m_cairo.get(), color.red(), color.green(), color.blue(), color.alpha());
    }
    cairo_set_operator(m_cairo.get(), op);
    cairo_rectangle(m_cairo.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(m_cairo.get());
    cairo_restore(m_cairo.get());
}

void BitmapContext::clipToRect(CGRect rect) {
    if (!m_cairo)
        return;
    cairo_rectangle(m_cairo.get(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // cairo intersects the new clip with the current one, so a clip can only shrink; call save()
    // first to be able to widen it again.
    cairo_clip(m_cairo.get());
}

void BitmapContext::save() {
    if (m_cairo)
        cairo_save(m_cairo.get());
}

// Each call needs an earlier save(); an unmatched one puts the cairo context into a lasting error
// state.
void BitmapContext::restore() {
    if (m_cairo)
        cairo_restore(m_cairo.get());
}

std::shared_ptr<UIImage> BitmapContext::makeImage() const {
    if (!m_cairo)
        return nullptr;
    // Pending drawing must reach the pixels before they are read directly.
    cairo_surface_flush(m_surface.get());
    auto copy = ImageCodec::createSurface(pixelWidth(), pixelHeight(), nullptr);
    if (!copy)
        return nullptr;
    int stride = cairo_image_surface_get_stride(m_surface.get());
    // Both surfaces come from createSurface with the same size, so one stride serves both and
    // whole rows are copied, padding included.
    std::memcpy(cairo_image_surface_get_data(copy.get()), cairo_image_surface_get_data(m_surface.get()),
                size_t(stride) * pixelHeight());
    // cairo must be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(copy.get());
    return UIImage::imageWithSurface(std::move(copy), m_scale);
}
