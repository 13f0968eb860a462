#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Graphics/UIImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// GifDecoder turns a GIF into its frames as they appear on screen: every frame is
// composited onto the logical screen over what the earlier frames left, honouring
// each frame's transparent colour and disposal method, and carries its delay.
// giflib reads the file record by record, so the limits are checked against each
// header before any pixel buffer is allocated.
class GifDecoder {
  public:
    // Delays of 0 or 1 hundredths of a second stand for "as fast as possible" in files
    // made for browsers, which show such frames for a tenth of a second; so do we.
    static constexpr double DefaultDelay = 0.1;

    static std::optional<std::vector<UIImage::Frame>>
    decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits, Error* error);
};
