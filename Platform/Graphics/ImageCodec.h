#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Graphics/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ImageCodec tells the image formats apart by their signatures and holds what the
// JPEG, PNG and GIF codecs share: the image error values, bounded allocation of a
// bitmap, and the conversions between premultiplied and straight alpha.
class ImageCodec {
  public:
    enum class Format { Unknown, JPEG, PNG, GIF };
    static Format sniff(const uint8_t* data, size_t size);

    // Decodes any of the three formats into frames of equal pixel size.
    static std::optional<std::vector<UIImage::Frame>>
    decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits, Error* error);

    static Error makeError(UIImage::ErrorCode code, std::string description);
    static void setError(Error* error, UIImage::ErrorCode code, std::string description);

    // Checks width × height against the limit before anything is allocated.
    static bool fitsLimit(uint64_t width, uint64_t height, const UIImage::DecodeLimits& limits, Error* error);
    // A cleared ARGB32 surface, or nothing (with OutOfMemory) when cairo cannot make it.
    static CairoSurfacePtr createSurface(int width, int height, Error* error);

    // Converts rows of straight-alpha pixels (0xAARRGGBB words) to premultiplied ones
    // in place, and back into a separate buffer.
    static void premultiply(uint8_t* data, int width, int height, int stride);
    static std::vector<uint8_t> unpremultiplied(const uint8_t* data, int width, int height, int stride);
};
