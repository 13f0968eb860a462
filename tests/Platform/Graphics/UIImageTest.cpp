/*
 * Checks how images are encoded, decoded, refused and looked up by name. Most tests build a small
 * picture in memory, encode it, decode the bytes again and compare pixels, which are 32-bit values
 * with alpha in the top byte and colours multiplied by it. Damaged or oversized input has to give
 * no image and a matching error code. The lookup tests put a folder of their own in place of the
 * shipped resources, and since named images are cached for the process, the cache is cleared
 * whenever the folder or the screen scale changes.
 */
#include "Platform/Graphics/UIImage.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/BitmapContext.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

class UIImageTest : public ::testing::Test {
  protected:
};

TEST_F(UIImageTest, JpegQualityTradesSizeAndBothDecode) {
    // Noise has detail everywhere, so a lower quality shows clearly in the size; a plain colour
    // would leave little to throw away.
    auto picture = TestImages::noise(64, 48);
    auto low = picture->jpegData(0.1f);
    auto high = picture->jpegData(0.9f);
    ASSERT_TRUE(low && high);
    EXPECT_LT(low->size(), high->size());
    for (const auto& data : {*low, *high}) {
        Error error;
        auto decoded = UIImage::imageWithData(data, &error);
        ASSERT_TRUE(decoded) << error.localizedDescription();
        EXPECT_EQ(decoded->size(), CGSizeMake(64, 48));
        // JPEG stores no alpha, so a decoded pixel is opaque.
        EXPECT_EQ(decoded->pixelAt(10, 10) >> 24, 0xffu);
    }
}

TEST_F(UIImageTest, JpegKeepsColoursAndDropsAlphaOverBlack) {
    // The right half is half transparent with its red already multiplied: 0x40 at alpha 0x80. Over
    // black nothing is added, so red stays 0x40 and only alpha becomes 0xff. Pixels are read away
    // from the seam at column 8, where compression may mix the halves.
    auto image = TestImages::make(16, 16, [](int x, int) { return x < 8 ? 0xff3080c0u : 0x80400000u; });
    auto decoded = UIImage::imageWithData(*image->jpegData(1.0f));
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(TestImages::near(decoded->pixelAt(2, 8), 0xff3080c0u, 4));
    EXPECT_TRUE(TestImages::near(decoded->pixelAt(13, 8), 0xff400000u, 4));
    // Qualities outside 0…1 are pinned, not rejected.
    EXPECT_TRUE(image->jpegData(-3.0f));
    EXPECT_TRUE(image->jpegData(7.0f));
}

TEST_F(UIImageTest, PngRoundTripKeepsTranslucentPixels) {
    auto image = TestImages::make(3, 2, [](int x, int y) {
        const uint32_t pixels[] = {0xff102030, 0x80402010, 0x00000000, 0x40404040, 0x01010000, 0xfeff0000};
        return pixels[y * 3 + x];
    });
    // PNG stores colours not multiplied by alpha, so each pixel is divided on the way out and
    // multiplied on the way back. Red 64 at alpha 128 becomes 127.5, is rounded, and returns as
    // 64; such rounding is why a difference of 1 is allowed.
    auto png = image->pngData();
    ASSERT_TRUE(png);
    auto decoded = UIImage::imageWithData(*png);
    ASSERT_TRUE(decoded);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(TestImages::near(decoded->pixelAt(x, y), image->pixelAt(x, y), 1)) << x << "," << y;
}

TEST_F(UIImageTest, ScaleDividesThePixelSize) {
    auto png = *TestImages::solid(40, 20, 0xff000000)->pngData();
    auto image = UIImage::imageWithData(png, 2.0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(20, 10));
    EXPECT_EQ(image->pixelWidth(), 40);
    // Painted with cairo, the surface covers the image's size in points.
    BitmapContext context(CGSizeMake(30, 30));
    // At scale 2 the 40 × 20 pixels cover 20 × 10 points, so (19, 9) is painted and (21, 11) keeps
    // the empty background. A surface that ignored the scale would cover both.
    cairo_set_source_surface(context.cairo(), image->cairoSurface(), 0, 0);
    cairo_paint(context.cairo());
    auto result = context.makeImage();
    EXPECT_EQ(result->pixelAt(19, 9), 0xff000000u);
    EXPECT_EQ(result->pixelAt(21, 11), 0u);
}

// Bytes of a JPEG whose start-of-frame header is patched to claim 60000 × 60000.
Value::Bytes jpegClaimingHugeSize() {
    auto data = *TestImages::solid(8, 8, 0xffffffff)->jpegData(0.5f);
    // The marker 0xff 0xc0 is followed by two length bytes and one for the precision, so height
    // sits at i + 5 and width at i + 7, high byte first: 0xea60 is 60000. The loop bound keeps i +
    // 8 inside the data.
    for (size_t i = 0; i + 8 < data.size(); ++i)
        if (data[i] == 0xff && data[i + 1] == 0xc0) {
            data[i + 5] = data[i + 7] = 0xea;
            data[i + 6] = data[i + 8] = 0x60;
            break;
        }
    return data;
}

TEST_F(UIImageTest, BadInputGivesAnErrorNotAnImage) {
    auto jpeg = *TestImages::noise(32, 32)->jpegData(0.8f);
    auto png = *TestImages::noise(32, 32)->pngData();
    auto gif =
        TestImages::gif(8, 8, {0xff0000, 0x00ff00}, {{0, 0, 8, 8, std::vector<uint8_t>(64, 1), 10, 0, -1}});
    auto half = [](Value::Bytes data) {
        data.resize(data.size() / 2);
        return data;
    };
    // The first third is left alone so that the signature still matches and the decoder gets as
    // far as the damage. PNG chunks carry checksums that reveal it; JPEG data has none, which is
    // why the scribbled JPEG is not in the table.
    auto scribbled = [](Value::Bytes data) {
        for (size_t i = data.size() / 3; i < data.size(); i += 7)
            data[i] ^= 0x5a;
        return data;
    };
    // Data without a known signature is an unknown format; once the signature matches, whatever is
    // wrong after it counts as corrupt. A size over the limit has a code of its own.
    struct Case {
        const char* name;
        Value::Bytes data;
        int64_t code;
    } cases[] = {
        {"empty", {}, UIImage::UnknownFormat},
        {"text", {'h', 'e', 'l', 'l', 'o'}, UIImage::UnknownFormat},
        {"jpeg signature only", {0xff, 0xd8, 0xff}, UIImage::Corrupt},
        {"png signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, UIImage::Corrupt},
        {"gif signature only", {'G', 'I', 'F', '8', '9', 'a'}, UIImage::Corrupt},
        {"truncated jpeg", half(jpeg), UIImage::Corrupt},
        {"truncated png", half(png), UIImage::Corrupt},
        {"truncated gif", half(gif), UIImage::Corrupt},
        {"scribbled png", scribbled(png), UIImage::Corrupt},
        {"jpeg claiming 60000 x 60000", jpegClaimingHugeSize(), UIImage::TooLarge},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(UIImage::imageWithData(c.data, &error)) << c.name;
        EXPECT_EQ(error.domain, UIImage::ErrorDomain) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name << ": " << error.localizedDescription();
    }
    // Scribbled JPEG data may still decode to some picture; it must not crash.
    UIImage::imageWithData(scribbled(jpeg));
}

TEST_F(UIImageTest, PixelLimitRefusesEveryFormat) {
    auto picture = TestImages::noise(50, 50);
    // The picture has 50 × 50 = 2500 pixels. A limit of 2499 refuses it and one of 2500 lets it
    // through, so the limit itself is still allowed.
    UIImage::setDecodeLimits({.maxPixels = 2499, .maxFrames = 10, .maxTotalPixels = 1'000'000});
    for (const auto& data : {*picture->jpegData(0.5f), *picture->pngData()}) {
        Error error;
        EXPECT_FALSE(UIImage::imageWithData(data, &error));
        EXPECT_EQ(error.code, UIImage::TooLarge);
    }
    UIImage::setDecodeLimits({.maxPixels = 2500, .maxFrames = 10, .maxTotalPixels = 1'000'000});
    EXPECT_TRUE(UIImage::imageWithData(*picture->pngData()));
}

TEST_F(UIImageTest, NamedImagesRefuseMissingAndEscapingNames) {
    // A name that is empty, unknown, climbs out of the resources folder or is an absolute path
    // gives null.
    EXPECT_FALSE(UIImage::imageNamed(""));
    EXPECT_FALSE(UIImage::imageNamed("no-such-image"));
    EXPECT_FALSE(UIImage::imageNamed("../CMakeLists.txt"));
    EXPECT_FALSE(UIImage::imageNamed("/etc/passwd"));
}

// A resources folder of its own, in place of the shipped one while a test runs.
class ScratchResources {
  public:
    // The member order matters: m_dir is read from m_folder, so m_folder must be declared first.
    // The settings file is copied before the variable is set, while the bundle still leads to the
    // shipped folder. Clearing the cache last keeps images loaded earlier from answering for the
    // new folder.
    ScratchResources() : m_folder("korvane-images"), m_dir(m_folder.path()) {
        // The settings' defaults are a resource too, and must still be found.
        std::filesystem::copy_file(Bundle::main().resourcePath() / "Settings.json", m_dir / "Settings.json");
        ::setenv("KORVANE_RESOURCES", m_dir.c_str(), 1);
        UIImage::clearNamedImageCache();
    }
    // Images from the scratch folder must not be served to later tests, so the cache is emptied
    // once more.
    ~ScratchResources() {
        ::unsetenv("KORVANE_RESOURCES");
        UIImage::clearNamedImageCache();
    }
    // Returns the full path for use in the same expression; the stream closes on return, so the
    // file is complete before a caller opens it.
    std::filesystem::path write(const std::string& name, const Value::Bytes& data) {
        std::ofstream out(m_dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return m_dir / name;
    }

  private:
    TempFolder m_folder;
    std::filesystem::path m_dir;
};

TEST_F(UIImageTest, ImageFromFileTakesScaleFromItsName) {
    ScratchResources resources;
    auto png = *TestImages::solid(8, 6, 0xff00ff00)->pngData();
    // The suffix @2x means scale 2, so 8 × 6 pixels become 4 × 3 points. The same bytes under a
    // plain name keep scale 1.
    EXPECT_EQ(UIImage::imageWithContentsOfFile(resources.write("icon@2x.png", png))->size(),
              CGSizeMake(4, 3));
    EXPECT_EQ(UIImage::imageWithContentsOfFile(resources.write("icon.png", png))->size(), CGSizeMake(8, 6));
    Error error;
    EXPECT_FALSE(UIImage::imageWithContentsOfFile("/nonexistent/missing.png", &error));
    EXPECT_EQ(error.code, UIImage::NotFound);
}

TEST_F(UIImageTest, NamedImagesPreferTheDoubleScaleFileAndAreKept) {
    ScratchResources resources;
    // Both files measure 8 × 8 points, so the size cannot tell them apart; the colour does, red
    // for the plain file and blue for the double one.
    resources.write("badge.png", *TestImages::solid(8, 8, 0xffff0000)->pngData());
    resources.write("badge@2x.png", *TestImages::solid(16, 16, 0xff0000ff)->pngData());
    resources.write("photo.jpg", *TestImages::solid(10, 4, 0xffffffff)->jpegData(0.9f));
    auto badge = UIImage::imageNamed("badge");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->scale(), 2.0);
    EXPECT_EQ(badge->size(), CGSizeMake(8, 8));
    EXPECT_EQ(badge->pixelAt(0, 0), 0xff0000ffu);
    // Pointers are compared here: the second lookup returns the very same object. Giving the
    // extension, as below, still leads to the double-scale file.
    EXPECT_EQ(UIImage::imageNamed("badge"), badge);
    EXPECT_EQ(UIImage::imageNamed("badge.png")->scale(), 2.0);
    auto photo = UIImage::imageNamed("photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), CGSizeMake(10, 4));

    // On a screen of scale 1 the plain file wins.
    TestHome home;
    ASSERT_FALSE(Settings::shared().set("screenScale", 1));
    // Without this the badge kept from the first lookup, at scale 2, would be returned again.
    UIImage::clearNamedImageCache();
    EXPECT_EQ(UIImage::imageNamed("badge")->scale(), 1.0);
}

} // namespace
