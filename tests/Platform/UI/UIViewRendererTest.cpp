/*
 * Builds small view trees, has UIViewRenderer draw them into a Cairo image surface and checks
 * single pixels of the result. The tests arrange the frames so that each chosen pixel can show
 * only one colour if a given feature works, and another if it doesn't. The two helpers above the
 * fixture serve both ends: one makes flat-coloured images to feed in, the other reads a pixel
 * back. Pixel coordinates are points times the scale given to renderView, so they double in the
 * test that renders at 2.
 */
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATextLayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIScrollView.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UIImage> solidImage(int width, int height, double r, double g, double b) {
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    Cairo::Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), r, g, b);
    cairo_paint(cr.get());
    // Ends the drawing context before the surface is handed on, so that nothing still draws into
    // it once it belongs to an image.
    cr.reset();
    return UIImage::imageWithSurface(surface);
}

// 0xAARRGGBB of one pixel (premultiplied).
uint32_t pixel(const UIViewRenderer::Surface& surface, int x, int y) {
    // Cairo may hold back drawing, so its data may be read directly only after a flush.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    // Rows are stepped by the stride, which Cairo may pad beyond width × 4. ARGB32 keeps a pixel
    // as one 32-bit number in the machine's byte order, so reading it whole gives the same value
    // on any processor. Nothing checks x and y: callers must stay inside the surface.
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

} // namespace

class UIViewRendererTest : public ::testing::Test {
  protected:
    UITestDriver driver;
};

TEST_F(UIViewRendererTest, BackgroundsCornersBordersAlphaAndClipping) {
    auto root = UIView::create(CGRectMake(0, 0, 100, 100));
    root->setBackgroundColor(UIColor::whiteColor());
    auto rounded = UIView::create(CGRectMake(10, 10, 40, 40));
    rounded->setBackgroundColor(UIColor::redColor());
    // The corner's circle is centred on (20, 20) in the root. The middle of pixel (11, 11) lies
    // about 12 away from it, beyond the radius of 10, so the white root has to show there.
    rounded->layer().setCornerRadius(10);
    rounded->layer().setBorderWidth(2);
    rounded->layer().setBorderColor(UIColor::blueColor());
    root->addSubview(rounded);
    auto faded = UIView::create(CGRectMake(60, 10, 30, 30));
    faded->setBackgroundColor(UIColor::blackColor());
    faded->setAlpha(0.5);
    root->addSubview(faded);
    auto clipper = UIView::create(CGRectMake(10, 60, 20, 20));
    clipper->setClipsToBounds(true);
    // Unclipped, this view would cover x from 10 to 90 in the root, so the pixel at x 50 would be
    // green.
    auto spill = UIView::create(CGRectMake(0, 0, 80, 20));
    spill->setBackgroundColor(UIColor::greenColor());
    clipper->addSubview(spill);
    root->addSubview(clipper);
    auto hidden = UIView::create(CGRectMake(60, 60, 30, 30));
    hidden->setBackgroundColor(UIColor::blackColor());
    hidden->setHidden(true);
    root->addSubview(hidden);

    auto picture = UIViewRenderer::renderView(root, 1);
    EXPECT_EQ(pixel(picture, 30, 30), 0xFFFF0000u);  // inside the red square
    EXPECT_EQ(pixel(picture, 11, 11), 0xFFFFFFFFu);  // cut off by the round corner
    EXPECT_EQ(pixel(picture, 30, 10), 0xFF0000FFu);  // the border
    // Black at 0.5 over white leaves 127.5 a channel, expected here as 0x7F. The mask keeps just
    // the blue channel.
    EXPECT_EQ(pixel(picture, 70, 20) & 0xFF, 0x7Fu); // half-transparent black on white
    EXPECT_EQ(pixel(picture, 15, 65), 0xFF00FF00u);  // inside the clipping view
    EXPECT_EQ(pixel(picture, 50, 65), 0xFFFFFFFFu);  // clipped away
    EXPECT_EQ(pixel(picture, 75, 75), 0xFFFFFFFFu);  // hidden
}

TEST_F(UIViewRendererTest, ImagesContentModesAndScrollOffsets) {
    auto root = UIView::create(CGRectMake(0, 0, 100, 100));
    root->setBackgroundColor(UIColor::whiteColor());
    auto fit = UIImageView::create(CGRectMake(0, 0, 100, 50));
    fit->setImage(solidImage(10, 10, 0, 0, 1));
    // The scale is the smaller of 100 / 10 and 50 / 10, so the picture becomes 50 × 50 and spans x
    // from 25 to 75.
    fit->setContentMode(UIViewContentModeScaleAspectFit);
    root->addSubview(fit);
    EXPECT_EQ(fit->intrinsicContentSize(), CGSizeMake(10, 10));

    auto scroll = UIScrollView::create(CGRectMake(0, 50, 100, 50));
    auto content = UIView::create(CGRectMake(0, 0, 100, 200));
    auto marker = UIView::create(CGRectMake(0, 100, 100, 10));
    marker->setBackgroundColor(UIColor::redColor());
    content->addSubview(marker);
    scroll->addSubview(content);
    scroll->setContentSize(CGSizeMake(100, 200));
    scroll->setContentOffset(CGPointMake(0, 90));
    root->addSubview(scroll);

    // At scale 2 the marker, which shows at points 60 to 70, fills pixel rows 120 to 140: row 125
    // hits it and row 150 is past it.
    auto picture = UIViewRenderer::renderView(root, 2);
    EXPECT_EQ(pixel(picture, 100, 50), 0xFF0000FFu); // the image, fitted 50 × 50 in the middle
    EXPECT_EQ(pixel(picture, 10, 50), 0xFFFFFFFFu);  // beside it
    EXPECT_EQ(pixel(picture, 50, 125), 0xFFFF0000u); // the marker at 100 shows at 50 + 10
    EXPECT_EQ(pixel(picture, 50, 150), 0xFFFFFFFFu);
}

TEST_F(UIViewRendererTest, TextLayersAndButtonBackgroundsDraw) {
    // The root gets no background, so it stays transparent and a pixel's alpha alone tells whether
    // a glyph was drawn there.
    auto root = UIView::create(CGRectMake(0, 0, 100, 100));
    auto letters = CATextLayer::layer();
    letters->string = "A";
    letters->fontName = "ArialMT";
    letters->fontSize = 40;
    letters->foregroundColor = UIColor::blackColor();
    letters->setFrame(CGRectMake(0, 0, 50, 50));
    root->layer().addSublayer(letters);
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(50, 50, 50, 50));
    // The 4 × 4 image has to stretch over the 50 × 50 button for the pixel at its middle to be
    // green.
    button->setBackgroundImage(solidImage(4, 4, 0, 1, 0), UIControlStateNormal);
    root->addSubview(button);
    auto picture = UIViewRenderer::renderView(root, 1);
    int ink = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if ((pixel(picture, x, y) >> 24) > 128)
                ++ink;
    // The bound is loose, 50 of 2500 pixels, so the test depends on a letter being drawn but not
    // on its exact shape.
    EXPECT_GT(ink, 50);
    EXPECT_EQ(pixel(picture, 75, 75), 0xFF00FF00u);
}
