/*
 * Checks the image helpers that scale, clip, stretch, mirror, recolour and save a picture. Sources
 * are made pixel by pixel, so a result can be compared with the exact pixel it came from. The
 * saving and cap tests also make a TestHome, because they work with the caches folder and the
 * system version setting. A missing image or an impossible size has to give a null result.
 */
#include "Platform/Core/Paths.h"
#include "Platform/Core/Settings.h"
#include "Util/UIImage+Orvel.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A picture whose every pixel tells where it came from: red = x, green = y.
std::shared_ptr<UIImage> coordinates(int width, int height) {
    // Pixel (3, 5) becomes 0xff030500. Coordinates up to 255 fit their channel; the 400 wide
    // picture goes past that but is compared by size alone.
    return TestImages::make(width, height,
                            [](int x, int y) { return 0xff000000u | uint32_t(x) << 16 | uint32_t(y) << 8; });
}

TEST(ImageExtensionsTest, ScalingFollowsTheLongerSide) {
    auto wide = coordinates(400, 200);
    // The longer side sets the factor: 100 / 400 = 0.25, which makes 200 rows into 50.
    auto scaled = Orvel::scaleToSize(wide, CGSizeMake(100, 100));
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), CGSizeMake(100, 50));
    auto small = coordinates(80, 60);
    // A picture of 80 × 60 already fits into 100 × 100, so it is neither enlarged nor copied.
    EXPECT_EQ(Orvel::scaleToSize(small, CGSizeMake(100, 100)), small) << "the receiver itself";

    auto odd = Orvel::scaleByFactor(coordinates(101, 51), 0.5f);
    ASSERT_TRUE(odd);
    // Half of 101 × 51 is 50.5 × 25.5, and the fractions are dropped.
    EXPECT_EQ(odd->size(), CGSizeMake(50, 25));
    EXPECT_EQ(odd->scale(), 1.0);
    // A double-scale receiver is measured in points: 20 × 10 points halve to 10 × 5.
    auto retina = TestImages::solid(40, 20, 0xff102030, 2.0);
    EXPECT_EQ(Orvel::scaleByFactor(retina, 0.5f)->size(), CGSizeMake(10, 5));
    EXPECT_FALSE(Orvel::scaleByFactor(retina, 0.0f)) << "no canvas for an empty size";
}

TEST(ImageExtensionsTest, ClipShowsTheChosenRowsAndColumns) {
    auto source = coordinates(100, 100);
    auto clip = Orvel::clipsToRect(source, CGRectMake(0, 10, 50, 20));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->size(), CGSizeMake(50, 20));
    // The first and last pixels show that the clip is shifted by ten rows and not scaled.
    EXPECT_EQ(clip->pixelAt(0, 0), source->pixelAt(0, 10));
    EXPECT_EQ(clip->pixelAt(49, 19), source->pixelAt(49, 29));
    // An x other than 0 crops on that side too.
    auto shifted = Orvel::clipsToRect(source, CGRectMake(30, 5, 10, 10));
    EXPECT_EQ(shifted->pixelAt(0, 0), source->pixelAt(30, 5));
    // A rectangle past the receiver's edge leaves that part transparent.
    auto past = Orvel::clipsToRect(source, CGRectMake(0, 95, 10, 10));
    // Source rows 95 to 99 land on rows 0 to 4, so row 5 is the first with nothing behind it.
    EXPECT_EQ(past->pixelAt(0, 4), source->pixelAt(0, 99));
    EXPECT_EQ(past->pixelAt(0, 5), 0u);
}

TEST(ImageExtensionsTest, ResizeStretchesAndFlipMirrors) {
    auto halves = TestImages::make(2, 2, [](int x, int) { return x == 0 ? 0xffff0000u : 0xff0000ffu; });
    auto resized = Orvel::resizeToSize(halves, CGSizeMake(10, 3));
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->size(), CGSizeMake(10, 3));
    // Two columns stretched to ten meet at x = 5; columns 1 and 8 lie far enough from there to
    // keep their pure colours.
    EXPECT_EQ(resized->pixelAt(1, 1), 0xffff0000u);
    EXPECT_EQ(resized->pixelAt(8, 1), 0xff0000ffu);

    auto source = coordinates(7, 3);
    auto flipped = Orvel::flipX(source);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->size(), CGSizeMake(7, 3));
    // Seven columns run from 0 to 6, so x comes from 6 - x and the middle column 3 stays in place.
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(flipped->pixelAt(x, 2), source->pixelAt(6 - x, 2)) << x;
}

// Sepia on straight colour: a translucent pixel stays a valid premultiplied pixel
// (no channel above its alpha) with the same tone as its opaque twin.
TEST(ImageExtensionsTest, SepiaTonesStraightColourAndKeepsAlpha) {
    struct Case {
        uint32_t input;    // premultiplied
        uint32_t expected; // premultiplied
    } cases[] = {
        {0xffffffff, 0xffffffee}, // white: red and green clipped, blue 0.937 × 255 = 238
        {0xff000000, 0xff000000}, {0xff646496, 0xff908064}, // (100, 100, 150) becomes (144, 128, 100)
        {0x80808080, 0x80808077},                           // half-transparent white: (255, 255, 238) at half
        {0x00000000, 0x00000000},
    };
    for (const auto& c : cases) {
        auto result = Orvel::sepia(TestImages::solid(2, 2, c.input));
        ASSERT_TRUE(result);
        uint32_t pixel = result->pixelAt(1, 1);
        // A difference of 1 per channel allows for rounding: half of 238 is 238 × 128 / 255 =
        // 119.5, near the expected 0x77 = 119.
        EXPECT_TRUE(TestImages::near(pixel, c.expected, 1)) << std::hex << c.input;
        // Shifts 16, 8 and 0 pick red, green and blue, and 24 picks alpha.
        for (int shift : {16, 8, 0})
            EXPECT_LE(TestImages::channel(pixel, shift), TestImages::channel(pixel, 24))
                << std::hex << c.input;
    }
}

TEST(ImageExtensionsTest, GreyscaleAndNegative) {
    auto colours = TestImages::make(3, 1, [](int x, int) {
        const uint32_t pixels[] = {0xffff0000, 0xff0a141e, 0x00000000};
        return pixels[x];
    });
    auto grey = Orvel::grayscale(colours);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixelAt(0, 0), 0xff4c4c4cu); // 0.299 × 255 = 76
    EXPECT_EQ(grey->pixelAt(2, 0), 0xff000000u) << "no alpha: transparent becomes black";

    auto inverted = Orvel::negative(colours);
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->pixelAt(0, 0), 0xff00ffffu);
    // Each channel is taken from 255: (10, 20, 30) becomes (245, 235, 225).
    EXPECT_EQ(inverted->pixelAt(1, 0), 0xfff5ebe1u);
    // The transparent pixel comes out as opaque white, so negative does not keep alpha.
    EXPECT_EQ(inverted->pixelAt(2, 0), 0xffffffffu);
}

TEST(ImageExtensionsTest, JpegCopyKeepsSizeAndColour) {
    auto source = TestImages::solid(12, 8, 0xff3366cc);
    auto copy = Orvel::PNG2JPG(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), CGSizeMake(12, 8));
    // JPEG loses detail, so the colour may be off by up to 6 in a channel.
    EXPECT_TRUE(TestImages::near(copy->pixelAt(5, 5), 0xff3366cc, 6));
}

TEST(ImageExtensionsTest, SaveToCachesWritesOnlyInsideTheCachesFolder) {
    TestHome home;
    auto image = TestImages::solid(4, 4, 0xff00ff00);
    ASSERT_TRUE(Orvel::saveToCachesAsJPG(image, "avatar.jpg"));
    auto saved = UIImage::imageWithContentsOfFile(Paths::cachesDirectory() / "avatar.jpg");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->size(), CGSizeMake(4, 4));

    // Names with a folder part are refused even when they would stay inside the caches folder, as
    // "sub/inner.jpg" would.
    for (const char* name : {"", "..", "../escape.jpg", "sub/inner.jpg", "/tmp/outside.jpg", "a/../../b.jpg"})
        EXPECT_FALSE(Orvel::saveToCachesAsJPG(image, name)) << name;
    // A false answer must also leave nothing behind: no file above the folder and no new
    // subfolder.
    EXPECT_FALSE(std::filesystem::exists(Paths::cachesDirectory().parent_path() / "escape.jpg"));
    EXPECT_FALSE(std::filesystem::exists(Paths::cachesDirectory() / "sub"));
}

TEST(ImageExtensionsTest, CapsDependOnTheSystemVersion) {
    TestHome home;
    auto image = TestImages::solid(20, 10, 0xff000000);
    ASSERT_FALSE(Settings::shared().set("systemVersion", "4.3"));
    auto old = Orvel::resizableImageWithLeftCap(image, 5.7f, 3.2f, 4, 2);
    // Under 4.3 the caps lose their fractions and one point is left to stretch: right = 20 - 5 - 1
    // = 14, bottom = 10 - 3 - 1 = 6. The last two arguments have no effect.
    EXPECT_EQ(old->capInsets(), UIEdgeInsetsMake(3, 5, 6, 14));
    EXPECT_EQ(old->resizingMode(), UIImage::ResizingMode::Stretch);

    ASSERT_FALSE(Settings::shared().set("systemVersion", "8.1"));
    auto current = Orvel::resizableImageWithLeftCap(image, 5, 3, 4, 2);
    // Under 8.1 the last two arguments are the size of the middle part: right = 20 - 5 - 4 = 11,
    // bottom = 10 - 3 - 2 = 5.
    EXPECT_EQ(current->capInsets(), UIEdgeInsetsMake(3, 5, 5, 11));
    EXPECT_EQ(current->resizingMode(), UIImage::ResizingMode::Tile);
}

TEST(ImageExtensionsTest, MissingReceiverGivesNothing) {
    std::shared_ptr<UIImage> none;
    EXPECT_FALSE(Orvel::clipsToRect(none, CGRectMake(0, 0, 1, 1)));
    EXPECT_FALSE(Orvel::scaleToSize(none, CGSizeMake(1, 1)));
    EXPECT_FALSE(Orvel::sepia(none));
    EXPECT_FALSE(Orvel::saveToCachesAsJPG(none, "x.jpg"));
}

} // namespace
