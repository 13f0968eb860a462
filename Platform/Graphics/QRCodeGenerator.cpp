/*
 * Encodes a message with libqrencode and paints the resulting modules into a grey bitmap, one byte
 * per pixel.
 */
#include "Platform/Graphics/QRCodeGenerator.h"

#include <qrencode.h>

#include <memory>

namespace {

QRecLevel libraryLevel(QRCodeGenerator::CorrectionLevel level) {
    switch (level) {
    case QRCodeGenerator::CorrectionLevel::M:
        return QR_ECLEVEL_M;
    case QRCodeGenerator::CorrectionLevel::Q:
        return QR_ECLEVEL_Q;
    case QRCodeGenerator::CorrectionLevel::H:
        return QR_ECLEVEL_H;
    // L leaves the switch, so a value outside the enum also gets the lowest level.
    case QRCodeGenerator::CorrectionLevel::L:
        break;
    }
    return QR_ECLEVEL_L;
}

} // namespace

std::shared_ptr<CIImage> QRCodeGenerator::generate(std::string_view message, CorrectionLevel level) {
    // A message within this bound may still be too long for its level; the library then returns
    // null, which is answered the same way below.
    if (message.empty() || message.size() > 8000)
        return nullptr;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(message.size()),
                          reinterpret_cast<const unsigned char*>(message.data()), 0, libraryLevel(level)),
        &QRcode_free);
    if (!code)
        return nullptr;
    const int modules = code->width;
    const int side = modules + 2 * QuietZone;
    // Starting all white leaves the quiet zone done. A code of 21 modules gives a side of 23, and
    // module (0, 0) lands on pixel (1, 1).
    std::vector<uint8_t> grey(size_t(side) * side, 255);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            // The lowest bit of each module marks it dark.
            if (code->data[size_t(y) * modules + x] & 1)
                grey[size_t(y + QuietZone) * side + x + QuietZone] = 0;
    return std::make_shared<CIImage>(side, side, std::move(grey));
}
