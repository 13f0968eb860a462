#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Graphics/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// JpegCodec decodes JPEG into an ARGB32 surface and encodes a surface as JPEG, with
// libjpeg-turbo. libjpeg reports fatal errors by calling back; ours jumps back out of
// the library (setjmp/longjmp) into functions that hold only plain C data, so no C++
// destructor is ever skipped, and the failure becomes an Error.
class JpegCodec {
  public:
    static CairoSurfacePtr decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits,
                                  Error* error);
    // `quality` runs from 0 to 1 and maps onto libjpeg's 0 to 100 scale.
    static std::optional<Value::Bytes> encode(cairo_surface_t* surface, float quality, Error* error);
};
