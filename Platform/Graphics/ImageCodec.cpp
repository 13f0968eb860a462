/*
 * Picks a decoder from the first bytes of the data and brings every format to the same result, a
 * list of frames in which a still image is one frame with no delay. It also holds what the
 * decoders share: reporting errors, checking sizes, creating surfaces, and converting between
 * cairo's premultiplied pixels and plain ones.
 */
#include "Platform/Graphics/ImageCodec.h"

#include "Platform/Graphics/GifDecoder.h"
#include "Platform/Graphics/JpegCodec.h"
#include "Platform/Graphics/PngCodec.h"

#include <cstring>

ImageCodec::Format ImageCodec::sniff(const uint8_t* data, size_t size) {
    static const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Each test checks the size before it touches the bytes, so empty or very short data falls
    // through to Unknown.
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return Format::JPEG;
    if (size >= sizeof png && std::memcmp(data, png, sizeof png) == 0)
        return Format::PNG;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return Format::GIF;
    return Format::Unknown;
}

std::optional<std::vector<UIImage::Frame>>
ImageCodec::decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits, Error* error) {
    switch (sniff(data, size)) {
    case Format::JPEG:
        if (auto surface = JpegCodec::decode(data, size, limits, error))
            return std::vector<UIImage::Frame>{{std::move(surface), 0.0}};
        return std::nullopt;
    case Format::PNG:
        if (auto surface = PngCodec::decode(data, size, limits, error))
            return std::vector<UIImage::Frame>{{std::move(surface), 0.0}};
        return std::nullopt;
    case Format::GIF:
        return GifDecoder::decode(data, size, limits, error);
    case Format::Unknown:
        break;
    }
    setError(error, UIImage::UnknownFormat, size == 0 ? "no image data" : "not a JPEG, PNG or GIF image");
    return std::nullopt;
}

Error ImageCodec::makeError(UIImage::ErrorCode code, std::string description) {
    return Error(UIImage::ErrorDomain, code, std::move(description));
}

// Callers that do not want the reason may pass null; the failure itself is told by their return
// value.
void ImageCodec::setError(Error* error, UIImage::ErrorCode code, std::string description) {
    if (error)
        *error = makeError(code, std::move(description));
}

bool ImageCodec::fitsLimit(uint64_t width, uint64_t height, const UIImage::DecodeLimits& limits,
                           Error* error) {
    if (width == 0 || height == 0) {
        setError(error, UIImage::Corrupt, "image has no pixels");
        return false;
    }
    // Neither side of a supported format exceeds 2^32, so the product cannot overflow.
    if (width * height > limits.maxPixels || width > INT32_MAX / 4 || height > INT32_MAX / 4) {
        setError(error, UIImage::TooLarge,
                 "image of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is too large");
        return false;
    }
    return true;
}

CairoSurfacePtr ImageCodec::createSurface(int width, int height, Error* error) {
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // cairo never returns null on failure but a surface in an error state, so the status has to be
    // asked. Every failure is reported as lack of memory.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        setError(error, UIImage::OutOfMemory, "cannot allocate a bitmap");
        return nullptr;
    }
    return surface;
}

// Works in place on 32-bit words with alpha in the top byte, stepping rows by the stride. Running
// it twice on the same pixels would darken the translucent ones again.
void ImageCodec::premultiply(uint8_t* data, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            if (a == 255)
                continue;
            // A fully transparent pixel loses its colour, as premultiplied colour cannot exceed
            // alpha.
            if (a == 0) {
                row[x] = 0;
                continue;
            }
            // Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 128
            // gives 25727 / 255, which is 100.
            uint32_t r = ((p >> 16) & 0xff) * a + 127;
            uint32_t g = ((p >> 8) & 0xff) * a + 127;
            uint32_t b = (p & 0xff) * a + 127;
            row[x] = (a << 24) | ((r / 255) << 16) | ((g / 255) << 8) | (b / 255);
        }
    }
}

// Returns a copy with rows packed at exactly four bytes per pixel, whatever the source stride. The
// source is left as it is, and the channels keep their places in the word.
std::vector<uint8_t> ImageCodec::unpremultiplied(const uint8_t* data, int width, int height, int stride) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        auto* dst = reinterpret_cast<uint32_t*>(out.data() + static_cast<size_t>(y) * width * 4);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            // Opaque pixels are the same in both forms, and alpha 0 must not reach the division
            // below.
            if (a == 255 || a == 0) {
                dst[x] = a == 0 ? 0 : p;
                continue;
            }
            // Rounding makes the round trip inexact: 100 at alpha 128 gives 25564 / 128, which is
            // 199, where premultiplying started from 200. The cap matters when a colour exceeds
            // its alpha: 130 at alpha 128 would give 259 and spill into the neighbouring channel.
            auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            dst[x] = (a << 24) | (channel((p >> 16) & 0xff) << 16) | (channel((p >> 8) & 0xff) << 8) |
                     channel(p & 0xff);
        }
    }
    return out;
}
