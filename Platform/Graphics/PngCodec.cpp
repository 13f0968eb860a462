/*
 * Converts between PNG bytes and cairo surfaces through libpng's png_image calls. Decoding reads
 * the header, checks the limits, creates the surface and lets libpng write straight into its
 * pixels, which are then premultiplied in place. Encoding goes the other way, from an
 * unpremultiplied copy, so the surface keeps its pixels.
 */
#include "Platform/Graphics/PngCodec.h"

#include "Platform/Graphics/ImageCodec.h"

#include <bit>

#include <png.h>

namespace {

// cairo's ARGB32 word read as bytes: B, G, R, A on little-endian machines.
constexpr png_uint_32 ArgbFormat =
    std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

} // namespace

CairoSurfacePtr PngCodec::decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits,
                                 Error* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        ImageCodec::setError(error, UIImage::Corrupt, std::string("PNG: ") + image.message);
        return nullptr;
    }
    // The size is known from the header alone, so an oversized image is refused before its pixels
    // take memory. From here until the finishing read, each early return must free libpng's read
    // state.
    if (!ImageCodec::fitsLimit(image.width, image.height, limits, error)) {
        png_image_free(&image);
        return nullptr;
    }
    auto surface = ImageCodec::createSurface(int(image.width), int(image.height), error);
    if (!surface) {
        png_image_free(&image);
        return nullptr;
    }
    // The header read filled in the file's own format; replacing it makes libpng convert to
    // cairo's byte order.
    image.format = ArgbFormat;
    uint8_t* pixels = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    // The stride counts components, which are bytes for 8-bit output.
    if (!png_image_finish_read(&image, nullptr, pixels, stride, nullptr)) {
        ImageCodec::setError(error, UIImage::Corrupt, std::string("PNG: ") + image.message);
        return nullptr;
    }
    // libpng delivers straight alpha while ARGB32 holds premultiplied colour. Cairo must then be
    // told that the pixels changed without it.
    ImageCodec::premultiply(pixels, int(image.width), int(image.height), stride);
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::optional<Value::Bytes> PngCodec::encode(cairo_surface_t* surface, Error* error) {
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    if (!pixels || width <= 0 || height <= 0) {
        ImageCodec::setError(error, UIImage::EncodeFailed, "PNG: no pixels to encode");
        return std::nullopt;
    }
    std::vector<uint8_t> straight =
        ImageCodec::unpremultiplied(pixels, width, height, cairo_image_surface_get_stride(surface));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = ArgbFormat;
    // The row stride of 0 in both calls means rows packed without padding, 4 * width bytes each.
    png_alloc_size_t needed = 0;
    // The first call only measures; the second writes into a buffer of that size.
    if (!png_image_write_to_memory(&image, nullptr, &needed, 0, straight.data(), 0, nullptr)) {
        ImageCodec::setError(error, UIImage::EncodeFailed, std::string("PNG: ") + image.message);
        return std::nullopt;
    }
    Value::Bytes out(needed);
    if (!png_image_write_to_memory(&image, out.data(), &needed, 0, straight.data(), 0, nullptr)) {
        ImageCodec::setError(error, UIImage::EncodeFailed, std::string("PNG: ") + image.message);
        return std::nullopt;
    }
    out.resize(needed);
    return out;
}
