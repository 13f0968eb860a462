/*
 * Encodes small GIFs in memory, decodes them through UIImage and checks the frames, delays and
 * pixels that come back. Each frame is compared as the full screen after it was drawn over what
 * earlier frames left, not as the bare patch stored in the file. The decode limits belong to the
 * class rather than to an image, so they hold for later decodes until they are set again.
 */
#include "Platform/Graphics/UIImage.h"
#include "tests/Support/TestImages.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

namespace {

using TestImages::GifFrame;

using TestImages::Blue, TestImages::Green, TestImages::Red;
// Entries hold red, green and blue without alpha; an opaque decoded pixel has 0xff added on top.
const std::vector<uint32_t> Palette = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};

// Makes a frame of one palette index. The delay is in hundredths of a second, as GIF stores it, so
// the default 10 is 0.1 s. The final -1 means that no index is transparent.
GifFrame fill(int left, int top, int width, int height, uint8_t index, int delay = 10, int disposal = 0) {
    GifFrame frame{left,  top,      width, height, std::vector<uint8_t>(size_t(width) * height, index),
                   delay, disposal, -1};
    return frame;
}

class GifDecoderTest : public ::testing::Test {
  protected:
};

TEST_F(GifDecoderTest, EveryFrameKeepsItsDelay) {
    auto data = TestImages::gif(4, 3, Palette,
                                {fill(0, 0, 4, 3, 0, 10), fill(0, 0, 4, 3, 1, 20), fill(0, 0, 4, 3, 2, 30)});
    Error error;
    auto image = UIImage::imageWithData(data, &error);
    ASSERT_TRUE(image) << error.localizedDescription();
    ASSERT_EQ(image->frameCount(), 3u);
    EXPECT_TRUE(image->isAnimated());
    EXPECT_EQ(image->size(), CGSizeMake(4, 3));
    const double delays[] = {0.1, 0.2, 0.3};
    const uint32_t colours[] = {Red, Green, Blue};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(image->frames()[i].delay, delays[i]);
        EXPECT_EQ(image->frameImage(i)->pixelAt(3, 2), colours[i]) << "frame " << i;
    }
    EXPECT_DOUBLE_EQ(image->duration(), 0.6);
    // The image itself shows its first frame.
    EXPECT_EQ(image->pixelAt(0, 0), Red);
}

TEST_F(GifDecoderTest, ZeroDelayFramesGetATenthOfASecondAndStillGifsNone) {
    // Delays of 0 and of one hundredth are both raised to 0.1 s. The single-frame GIF below asks
    // for 50 but reports 0, since it has nothing to move on to.
    auto animated = UIImage::imageWithData(
        TestImages::gif(2, 2, Palette, {fill(0, 0, 2, 2, 0, 0), fill(0, 0, 2, 2, 1, 1)}));
    ASSERT_TRUE(animated);
    EXPECT_DOUBLE_EQ(animated->frames()[0].delay, 0.1);
    EXPECT_DOUBLE_EQ(animated->frames()[1].delay, 0.1);
    auto still = UIImage::imageWithData(TestImages::gif(2, 2, Palette, {fill(0, 0, 2, 2, 0, 50)}));
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->isAnimated());
    EXPECT_EQ(still->frames()[0].delay, 0.0);
}

// A red screen, then a blue 2 × 2 patch at (1, 1) with the disposal under test, then
// a green dot in a corner: what the third frame shows where the patch was depends on
// how the patch was disposed of.
TEST_F(GifDecoderTest, DisposalDecidesWhatTheNextFrameStartsFrom) {
    struct Case {
        int disposal;
        uint32_t expected;
    } cases[] = {
        {DISPOSAL_UNSPECIFIED, Blue},
        {DISPOSE_DO_NOT, Blue},
        {DISPOSE_BACKGROUND, 0}, // cleared to transparent
        {DISPOSE_PREVIOUS, Red}, // the screen before the patch
    };
    for (const auto& c : cases) {
        auto data = TestImages::gif(
            4, 4, Palette, {fill(0, 0, 4, 4, 0), fill(1, 1, 2, 2, 2, 10, c.disposal), fill(3, 3, 1, 1, 1)});
        auto image = UIImage::imageWithData(data);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->frameCount(), 3u);
        // Disposal takes effect after a frame has been shown, so the second frame has the blue
        // patch in each case and only the third differs. The green dot doesn't touch (1, 1), and
        // (0, 0) lies outside the patch, so it must stay red.
        auto second = image->frameImage(1), third = image->frameImage(2);
        EXPECT_EQ(second->pixelAt(1, 1), Blue) << "disposal " << c.disposal;
        EXPECT_EQ(third->pixelAt(1, 1), c.expected) << "disposal " << c.disposal;
        EXPECT_EQ(third->pixelAt(0, 0), Red) << "disposal " << c.disposal;
        EXPECT_EQ(third->pixelAt(3, 3), Green) << "disposal " << c.disposal;
    }
}

TEST_F(GifDecoderTest, TransparentIndexShowsWhatLiesBelow) {
    GifFrame patch = fill(0, 0, 2, 1, 2);
    // Index 3 is white in the palette, but as the transparent index it leaves the red of the first
    // frame.
    patch.indices = {2, 3};
    patch.transparentIndex = 3;
    auto image = UIImage::imageWithData(TestImages::gif(2, 1, Palette, {fill(0, 0, 2, 1, 0), patch}));
    ASSERT_TRUE(image);
    auto second = image->frameImage(1);
    EXPECT_EQ(second->pixelAt(0, 0), Blue);
    EXPECT_EQ(second->pixelAt(1, 0), Red);
}

TEST_F(GifDecoderTest, InterlacedRowsComeBackInOrder) {
    std::vector<uint32_t> palette;
    // Eleven rows bring all four interlace passes into play: the file stores rows 0, 8, then 4,
    // then 2, 6, 10, then the odd ones. Each row has its own shade, up to 10 × 20 = 200, so a
    // misplaced row shows.
    GifFrame frame = fill(0, 0, 1, 11, 0);
    for (uint8_t row = 0; row < 11; ++row) {
        palette.push_back(uint32_t(row) * 20);
        frame.indices[row] = row;
    }
    frame.interlaced = true;
    auto image = UIImage::imageWithData(TestImages::gif(1, 11, palette, {frame}));
    ASSERT_TRUE(image);
    for (int row = 0; row < 11; ++row)
        EXPECT_EQ(image->pixelAt(0, row), 0xff000000u | uint32_t(row) * 20) << row;
}

TEST_F(GifDecoderTest, FramesOutsideTheScreenAreCutOff) {
    // The second frame reaches from 2 to 7 on a screen of 3, so only its pixel at (2, 2) is
    // visible and the screen doesn't grow.
    auto image =
        UIImage::imageWithData(TestImages::gif(3, 3, Palette, {fill(0, 0, 3, 3, 0), fill(2, 2, 5, 5, 1)}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(3, 3));
    EXPECT_EQ(image->frameImage(1)->pixelAt(2, 2), Green);
    EXPECT_EQ(image->frameImage(1)->pixelAt(1, 1), Red);
}

TEST_F(GifDecoderTest, LimitsRefuseBigScreensAndLongAnimations) {
    auto three =
        TestImages::gif(4, 4, Palette, {fill(0, 0, 4, 4, 0), fill(0, 0, 4, 4, 1), fill(0, 0, 4, 4, 2)});
    // Three frames of 16 pixels make 48, well below both pixel limits, so only the frame count can
    // refuse this.
    UIImage::setDecodeLimits({.maxPixels = 1000, .maxFrames = 2, .maxTotalPixels = 1000});
    Error error;
    EXPECT_FALSE(UIImage::imageWithData(three, &error));
    EXPECT_EQ(error.domain, UIImage::ErrorDomain);
    EXPECT_EQ(error.code, UIImage::TooManyFrames);

    // Now the count passes and each frame is small enough, but 48 pixels in total exceed 40.
    UIImage::setDecodeLimits({.maxPixels = 1000, .maxFrames = 10, .maxTotalPixels = 40});
    EXPECT_FALSE(UIImage::imageWithData(three, &error));
    EXPECT_EQ(error.code, UIImage::TooLarge);

    // A header that claims a 60000 × 60000 screen is refused before anything is allocated.
    UIImage::setDecodeLimits({});
    auto huge = TestImages::gif(1, 1, Palette, {fill(0, 0, 1, 1, 0)});
    // Bytes 6 to 9 of a GIF hold the screen's width and height, low byte first, so 0x60 and 0xea
    // give 0xea60, which is 60000. The frame itself stays 1 × 1.
    huge[6] = huge[8] = 0x60;
    huge[7] = huge[9] = 0xea;
    EXPECT_FALSE(UIImage::imageWithData(huge, &error));
    EXPECT_EQ(error.code, UIImage::TooLarge);
}

} // namespace
