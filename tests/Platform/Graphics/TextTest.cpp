/*
 * Follows text from string to ink: attribute runs counted in UTF-16 units, then measuring, line
 * breaking and drawing. Fixed metrics are compared exactly, while measurements on real fonts are
 * mostly compared within a tolerance or a bound. The layouts built directly here use one measuring
 * context, and the drawing test paints into a bitmap in memory and counts its pixels. The shared
 * measurer belongs to the whole process, so the test that swaps it also puts the default back.
 */
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/FixedMetricTextMeasurer.h"
#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/PangoTextLayout.h"
#include "Platform/Graphics/PangoTextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AttributedStringTest, RangesCountUtf16AndSplitRuns) {
    // Three Chinese characters, a space and two digits make 6 UTF-16 units but 12 UTF-8 bytes, so
    // unit 3 starts at byte 9.
    NSAttributedString text("待付款 12");
    EXPECT_EQ(text.length(), 6u);
    text.addForegroundColor(UIColor::darkGrayColor(), NSMakeRange(0, 3));
    text.addForegroundColor(UIColor::redColor(), NSMakeRange(3, text.length() - 3));
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.attributesAtIndex(2).foregroundColor, UIColor::darkGrayColor());
    EXPECT_EQ(text.attributesAtIndex(4).foregroundColor, UIColor::redColor());
    EXPECT_EQ(text.byteOffset(3), 9u);
    // The range runs far past the end, 2 + 100 against a length of 6, and is cut there rather than
    // refused: index 5 is underlined, index 1 is not.
    text.addUnderline(NSUnderlineStyleSingle, NSMakeRange(2, 100));
    EXPECT_EQ(text.attributesAtIndex(1).underlineStyle, std::nullopt);
    EXPECT_EQ(text.attributesAtIndex(5).underlineStyle, NSUnderlineStyleSingle);
    // A character outside the basic plane counts two units.
    EXPECT_EQ(NSAttributedString("a\xF0\x9F\x98\x80").length(), 3u);
}

TEST(FixedMetricTextMeasurerTest, WidthsAndWrapping) {
    FixedMetricTextMeasurer measurer;
    UIFont font = UIFont::systemFontOfSize(10);
    // At size 10 a Latin letter is 5 wide, a Chinese character 10, and a line is 12 high.
    EXPECT_EQ(measurer.measure("abcd", font), CGSizeMake(20, 12));
    EXPECT_EQ(measurer.measure("查维修", font), CGSizeMake(30, 12));
    // Three characters take 30 of the 35 units and a fourth would need 40, so six of them fill two
    // lines of 12.
    EXPECT_EQ(measurer.measure("查维修查维修", font, {35, 1000}), CGSizeMake(30, 24));
    EXPECT_EQ(measurer.measure("查维修查维修", font, {35, 1000}, 1), CGSizeMake(30, 12));
    EXPECT_EQ(measurer.measure("a\nb", font), CGSizeMake(5, 24));
    EXPECT_EQ(measurer.measure("", font), CGSizeMake(0, 0));
}

TEST(PangoTextMeasurerTest, MeasuresChineseAndLatinOnRealFonts) {
    PangoTextMeasurer measurer;
    UIFont font = UIFont::systemFontOfSize(20);
    CGSize one = measurer.measure("查", font);
    CGSize three = measurer.measure("查维修", font);
    EXPECT_NEAR(one.width, 20, 2);
    EXPECT_NEAR(three.width, 3 * one.width, 1);
    EXPECT_GT(one.height, 20);
    EXPECT_LT(one.height, 32);
    // Liberation Sans is metric-compatible with Arial: "Hello" at 20 points is 45.57 wide.
    EXPECT_NEAR(measurer.measure("Hello", font).width, 45.57, 0.2);
    // At 20 points three characters take about 60 of the 65, so nine of them make three lines.
    CGSize wrapped = measurer.measure("查维修查维修查维修", font, {65, 1000});
    EXPECT_NEAR(wrapped.width, 60, 3);
    EXPECT_GT(wrapped.height, 2.5 * one.height);
    CGSize limited = measurer.measure("查维修查维修查维修", font, {65, 1000}, 2);
    EXPECT_NEAR(limited.height, 2 * one.height, 1);
    // Cut at the last line that fits in the height, the last one shown ending in "…".
    TextLayoutOptions cut;
    cut.font = font;
    cut.maxSize = {65, 2.5 * one.height};
    cut.lineBreakMode = NSLineBreakByTruncatingTail;
    PangoTextLayout truncated(PangoTextLayout::measuringContext(), NSAttributedString("查维修查维修查维修"),
                              cut);
    EXPECT_EQ(truncated.visibleLineCount(), 2);
    EXPECT_LE(truncated.size().width, 65);
    EXPECT_NE(std::string(pango_layout_get_text(truncated.layout())).find("查"), std::string::npos);
    EXPECT_GT(measurer.lineHeight(font), 20);
    EXPECT_GT(measurer.ascender(font), 0);
    EXPECT_LT(measurer.descender(font), 0);
}

TEST(PangoTextMeasurerTest, ChineseTextHasGlyphsInTheInstalledFonts) {
    TextLayoutOptions options;
    options.font = UIFont::boldSystemFontOfSize(17);
    PangoTextLayout chinese(PangoTextLayout::measuringContext(), NSAttributedString("暂无数据 ¥：12.50"),
                            options);
    EXPECT_EQ(chinese.unknownGlyphCount(), 0);
    // A counter stuck at zero would pass the check above; this one character without a glyph shows
    // that it does count.
    PangoTextLayout privateUse(PangoTextLayout::measuringContext(), NSAttributedString("\xEE\x80\x80"),
                               options);
    EXPECT_EQ(privateUse.unknownGlyphCount(), 1);
}

TEST(TextMeasurerTest, SharedMeasurerCanBeReplacedAndRestored) {
    TextMeasurer::setShared(std::make_shared<FixedMetricTextMeasurer>());
    EXPECT_EQ(UIFont::systemFontOfSize(10).lineHeight(), 12);
    // Null brings the default measurer back. Left in place, the fixed metrics would also serve
    // later tests in the same process.
    TextMeasurer::setShared(nullptr);
    EXPECT_NE(UIFont::systemFontOfSize(10).lineHeight(), 12);
}

TEST(TextRendererTest, DrawsInkInsideTheRect) {
    Cairo::Surface owned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 40));
    Cairo::Context context(cairo_create(owned.get()));
    cairo_surface_t* surface = owned.get();
    cairo_t* cr = context.get();
    TextLayoutOptions options;
    options.font = UIFont::systemFontOfSize(20);
    options.alignment = NSTextAlignmentCenter;
    EXPECT_EQ(TextRenderer::draw(cr, NSAttributedString("查维修"), CGRectMake(0, 5, 100, 30), options), 0);
    // Cairo may hold drawing back, so the flush has to come before the pixels are read directly.
    cairo_surface_flush(surface);
    // The text is about 60 wide and, centred in 100, starts near column 20. Set from the left it
    // would put ink in the first 15 columns.
    int inked = 0, leftMargin = 0;
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows lie a stride apart, which may be more than 4 × 100 bytes.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (data[y * stride + x * 4 + 3] > 128) {
                ++inked;
                if (x < 15)
                    ++leftMargin;
            }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(leftMargin, 0); // centred: nothing in the left margin
}
