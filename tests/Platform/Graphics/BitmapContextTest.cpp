/*
 * Draws into small bitmap contexts and reads single pixels back from the images they make. Drawing
 * takes points while pixelAt() takes pixels, so the scale of the context links the two. Pixels
 * read as alpha, red, green and blue from the high byte down, with the colours premultiplied by
 * alpha. The second suite draws images with fixed caps, whose middle is stretched or tiled. Image
 * drawing uses the nearest filter, so that edges stay sharp and exact values can be compared.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "tests/Support/TestImages.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapContextTest, StartsTransparentAndFillsInPoints) {
    BitmapContext context(CGSizeMake(10, 5), 2.0);
    ASSERT_TRUE(context.isValid());
    EXPECT_EQ(context.pixelWidth(), 20);
    EXPECT_EQ(context.pixelHeight(), 10);
    context.fillRect(CGRectMake(0, 0, 5, 5), {1, 0, 0, 1});
    context.fillRect(CGRectMake(5, 0, 5, 5), {0, 0, 1, 0.5});
    auto image = context.makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2.0);
    EXPECT_EQ(image->size(), CGSizeMake(10, 5));
    // At scale 2 the red square of 5 points covers pixels 0 to 9, so (9, 9) is its last pixel and
    // x = 10 is the first blue one. Half of 255 rounds to 0x80, in the alpha and in the blue.
    EXPECT_EQ(image->pixelAt(9, 9), 0xffff0000u);
    EXPECT_EQ(image->pixelAt(10, 0), 0x80000080u); // premultiplied half blue
}

TEST(BitmapContextTest, PatternColoursTileTheirImage) {
    auto tile = TestImages::make(2, 1, [](int x, int) { return x == 0 ? 0xffff0000u : 0xff0000ffu; });
    BitmapContext context(CGSizeMake(5, 2));
    // The tile is two pixels wide and one high, so even columns are red, odd ones blue, and each
    // row repeats the first.
    context.fillRect(CGRectMake(0, 0, 5, 2), UIColor::colorWithPatternImage(tile));
    auto image = context.makeImage();
    EXPECT_EQ(image->pixelAt(0, 1), 0xffff0000u);
    EXPECT_EQ(image->pixelAt(3, 1), 0xff0000ffu);
    EXPECT_EQ(image->pixelAt(4, 0), 0xffff0000u);
}

TEST(BitmapContextTest, DrawsImagesStretchedAndClipped) {
    // Left half red, right half blue, drawn at twice its size.
    auto source = TestImages::make(4, 2, [](int x, int) { return x < 2 ? 0xffff0000u : 0xff0000ffu; });
    BitmapContext context(CGSizeMake(10, 4));
    context.save();
    context.clipToRect(CGRectMake(0, 0, 6, 4));
    // Doubled to 8 × 4, the source is red in columns 0 to 3 and blue in 4 to 7. The clip ends at
    // 6, which leaves blue only in columns 4 and 5.
    context.drawImage(*source, CGRectMake(0, 0, 8, 4), CAIRO_OPERATOR_OVER, CAIRO_FILTER_NEAREST);
    context.restore();
    auto image = context.makeImage();
    EXPECT_EQ(image->pixelAt(0, 0), 0xffff0000u);
    EXPECT_EQ(image->pixelAt(3, 3), 0xffff0000u);
    EXPECT_EQ(image->pixelAt(5, 3), 0xff0000ffu);
    EXPECT_EQ(image->pixelAt(6, 0), 0u); // clipped away
    EXPECT_EQ(image->pixelAt(9, 0), 0u); // outside the drawn rectangle
}

TEST(BitmapContextTest, ImagesAreSnapshotsAndEmptySizesAreInvalid) {
    BitmapContext context(CGSizeMake(2, 2));
    auto before = context.makeImage();
    context.fillRect(CGRectMake(0, 0, 2, 2), {0, 1, 0, 1});
    // The image was taken before the fill and must not share pixels with the context, or it would
    // now be green.
    EXPECT_EQ(before->pixelAt(0, 0), 0u);
    EXPECT_EQ(context.makeImage()->pixelAt(0, 0), 0xff00ff00u);

    // One side of zero is enough to make a context invalid. It then gives no image, and drawing
    // into it does nothing.
    BitmapContext empty(CGSizeMake(0, 10));
    EXPECT_FALSE(empty.isValid());
    EXPECT_FALSE(empty.makeImage());
    empty.fillRect(CGRectMake(0, 0, 1, 1), {0, 0, 0, 1}); // harmless
    // This would be 10^12 pixels, so the context must report itself invalid.
    BitmapContext huge(CGSizeMake(1e6, 1e6));
    EXPECT_FALSE(huge.isValid());
}

} // namespace

namespace {

using TestImages::Blue, TestImages::Green, TestImages::Red, TestImages::White;

TEST(CappedImageTest, StretchableImagesKeepTheirCorners) {
    // Red corners, green edges, a blue middle.
    auto nine = TestImages::make(3, 3, [](int x, int y) {
        bool edgeX = x != 1, edgeY = y != 1;
        return edgeX && edgeY ? Red : edgeX || edgeY ? Green : Blue;
    });
    // Caps of 1 on the left and top leave a middle of one pixel, and the right and bottom caps are
    // what remains: 3 - 1 - 1 = 1.
    auto stretchable = nine->stretchableImageWithLeftCapWidth(1, 1);
    EXPECT_EQ(stretchable->leftCapWidth(), 1);
    EXPECT_EQ(stretchable->capInsets(), UIEdgeInsetsMake(1, 1, 1, 1));
    BitmapContext context(CGSizeMake(9, 7));
    context.drawImage(*stretchable, CGRectMake(0, 0, 9, 7), CAIRO_OPERATOR_OVER, CAIRO_FILTER_NEAREST);
    auto image = context.makeImage();
    // On 9 × 7 the caps keep their one pixel, so the middle spans columns 1 to 7 and rows 1 to 5.
    // (8, 5) lies just above a corner and (1, 1) just inside one.
    struct Probe {
        int x, y;
        uint32_t expected;
    } probes[] = {{0, 0, Red},   {8, 6, Red},   {8, 0, Red},  {4, 0, Green},
                  {0, 3, Green}, {8, 5, Green}, {4, 3, Blue}, {1, 1, Blue}};
    for (const auto& p : probes)
        EXPECT_EQ(image->pixelAt(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(CappedImageTest, TiledMiddleRepeatsAndCapsShrinkToFit) {
    // White caps around a red-blue middle, at scale 2: 2 × 0.5 points, caps of 0.5.
    auto strip = TestImages::make(
        4, 1, [](int x, int) { return x == 0 || x == 3 ? White
                                      : x == 1         ? Red
                                                       : Blue; }, 2.0);
    // At scale 2, a cap of 0.5 points is one pixel. No mode is passed, and tiling is the default.
    auto tiled = strip->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 0.5, 0, 0.5));
    EXPECT_EQ(tiled->resizingMode(), UIImage::ResizingMode::Tile);
    // The 4 points make 8 pixels: one for each cap and six between them, which hold the red-blue
    // pair three times.
    BitmapContext context(CGSizeMake(4, 0.5), 2.0);
    context.drawImage(*tiled, CGRectMake(0, 0, 4, 0.5), CAIRO_OPERATOR_OVER, CAIRO_FILTER_NEAREST);
    auto image = context.makeImage();
    const uint32_t expected[] = {White, Red, Blue, Red, Blue, Red, Blue, White};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image->pixelAt(x, 0), expected[x]) << x;

    // Drawn narrower than its two caps, the caps share the width and the middle is gone.
    BitmapContext narrow(CGSizeMake(0.5, 0.5), 4.0);
    // The caps want 0.5 points each but have 0.5 between them, so each gets 0.25, which is one
    // pixel at scale 4.
    narrow.drawImage(*tiled, CGRectMake(0, 0, 0.5, 0.5), CAIRO_OPERATOR_OVER, CAIRO_FILTER_NEAREST);
    auto squeezed = narrow.makeImage();
    EXPECT_EQ(squeezed->pixelAt(0, 0), White);
    EXPECT_EQ(squeezed->pixelAt(1, 1), White);
}

} // namespace
