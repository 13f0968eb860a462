#pragma once

#include "Platform/Graphics/CIImage.h"

#include <memory>
#include <string_view>

// QRCodeGenerator is the QR-code image filter: it encodes bytes in byte mode at a
// correction level and answers one black or white pixel per module, with a quiet
// zone of one white module around the code (QuietZone); a caller that needs a wider
// margin adds it around the image. The smallest version that holds the bytes is chosen.
// Stateless and thread-safe.
class QRCodeGenerator {
  public:
    enum class CorrectionLevel { L, M, Q, H };
    static constexpr int QuietZone = 1;

    // Nothing for empty input or more bytes than the largest code holds.
    static std::shared_ptr<CIImage> generate(std::string_view message, CorrectionLevel level);
};
