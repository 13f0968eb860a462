// Feeds arbitrary bytes to the image decoders: whatever they are, decoding must end
// in an image or an error, within the limits, without a crash or a leak.
#include "Platform/Graphics/UIImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Smaller limits than the app's keep each run quick; the checks are the same.
    static const bool limited = [] {
        UIImage::setDecodeLimits({.maxPixels = 4'000'000, .maxFrames = 64, .maxTotalPixels = 8'000'000});
        return true;
    }();
    (void)limited;
    Error error;
    if (auto image = UIImage::imageWithData(Value::Bytes(data, data + size), &error)) {
        // Reading every frame back out proves the frames are whole.
        for (size_t i = 0; i < image->frameCount(); ++i)
            image->frameImage(i)->pngData();
    }
    return 0;
}
