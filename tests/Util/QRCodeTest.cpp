#include "Platform/Graphics/CIImage.h"
#include "Platform/Graphics/UIImage.h"
#include "Util/PaxUtil.h"

#include <gtest/gtest.h>

#include <zbar.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What a scanner reads from the image: its pixels over white, as grey levels, with a
// white border as a screen around the code would give.
std::vector<std::string> scan(const UIImage& image) {
    const int border = 16;
    const int width = image.pixelWidth() + 2 * border;
    const int height = image.pixelHeight() + 2 * border;
    std::vector<uint8_t> grey(size_t(width) * height, 255);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            uint32_t argb = image.pixelAt(x, y);
            uint32_t alpha = argb >> 24;
            uint32_t red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
            // Premultiplied colour over white.
            uint32_t level = (red * 299 + green * 587 + blue * 114) / 1000 + (255 - alpha);
            grey[size_t(y + border) * width + x + border] = static_cast<uint8_t>(level > 255 ? 255 : level);
        }
    }
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* frame = zbar::zbar_image_create();
    zbar::zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(frame, width, height);
    zbar::zbar_image_set_data(frame, grey.data(), grey.size(), nullptr);
    zbar::zbar_scan_image(scanner, frame);
    std::vector<std::string> texts;
    for (auto* symbol = zbar::zbar_image_first_symbol(frame); symbol; symbol = zbar::zbar_symbol_next(symbol))
        texts.emplace_back(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
    zbar::zbar_image_destroy(frame);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
}

TEST(QRCodeTest, DrawnCodesScanBackToTheirText) {
    const std::string texts[] = {"https://korvane.example/report?id=17", "京A12345 保养记录"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto code = PaxUtil::createQRForString(text);
        ASSERT_TRUE(code);
        // One pixel per module: version 1 at level L is 21 modules, plus the quiet zone.
        EXPECT_EQ(code->width(), code->height());
        EXPECT_GE(code->width(), 21 + 2);
        EXPECT_EQ(code->greyAt(0, 0), 255);
        EXPECT_EQ(code->greyAt(1, 1), 0); // the corner of a finder pattern

        auto image = PaxUtil::createNonInterpolatedUIImageFromCIImage(code, 8);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), code->width() * 8);
        EXPECT_EQ(image->pixelHeight(), code->width() * 8);
        EXPECT_EQ(image->scale(), 1.0);
        // No interpolation: every pixel is pure black or pure white.
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                uint32_t pixel = image->pixelAt(x, y);
                ASSERT_TRUE(pixel == 0xFF000000u || pixel == 0xFFFFFFFFu) << x << "," << y;
            }
        EXPECT_EQ(scan(*image), std::vector<std::string>{text});
    }
}

TEST(QRCodeTest, NothingToEncodeOrDrawGivesNothing) {
    EXPECT_FALSE(PaxUtil::createQRForString(""));
    EXPECT_FALSE(PaxUtil::createQRForString(std::string(3000, 'x'))); // beyond the largest code at level L
    EXPECT_FALSE(PaxUtil::createNonInterpolatedUIImageFromCIImage(nullptr, 8));
    EXPECT_FALSE(PaxUtil::createNonInterpolatedUIImageFromCIImage(PaxUtil::createQRForString("x"), 0));
}

} // namespace
