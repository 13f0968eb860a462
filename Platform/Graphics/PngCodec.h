#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Graphics/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// PngCodec decodes PNG into an ARGB32 surface and encodes a surface as PNG, through
// libpng's simplified interface: libpng catches its own errors there and answers
// with a message, so nothing jumps across our frames.
class PngCodec {
  public:
    static CairoSurfacePtr decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits,
                                  Error* error);
    static std::optional<Value::Bytes> encode(cairo_surface_t* surface, Error* error);
};
