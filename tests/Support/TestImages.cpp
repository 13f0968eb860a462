/*
 * Builds test pictures in memory and compares the results. Bitmaps go through make, which fills a
 * cairo surface pixel by pixel and hands it to UIImage; solid and noise merely supply the pixel
 * function. GIF files are encoded by giflib into a byte vector through a write callback, with
 * encoder errors turned into exceptions. The comparisons work either on single pixel words with a
 * tolerance or on whole surfaces, exactly.
 */
#include "tests/Support/TestImages.h"

#include "Platform/Graphics/CairoHandle.h"

#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

namespace TestImages {

std::shared_ptr<UIImage> make(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                              double scale) {
    auto surface = adoptCairoSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    uint8_t* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, in bytes, because cairo may pad a row beyond width times
        // four.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = pixel(x, y);
    }
    // Cairo has to be told that the pixels were written behind its back, or it may go on using
    // cached contents.
    cairo_surface_mark_dirty(surface.get());
    return UIImage::imageWithSurface(std::move(surface), scale);
}

std::shared_ptr<UIImage> solid(int width, int height, uint32_t pixel, double scale) {
    return make(
        width, height, [pixel](int, int) { return pixel; }, scale);
}

std::shared_ptr<UIImage> noise(int width, int height) {
    // The fixed seed and the row-by-row order in which make asks for pixels give the same picture
    // on each run. Red rises with x and green with y, with the low six bits scrambled: at x = 50
    // of 100, red is 127 xor 0 to 63, so 64 to 127. Blue is noise alone.
    std::mt19937 random(42);
    return make(width, height, [&](int x, int y) {
        uint32_t r = (x * 255 / width) ^ (random() & 0x3f), g = (y * 255 / height) ^ (random() & 0x3f);
        uint32_t b = random() & 0xff;
        return 0xff000000u | (r << 16) | (g << 8) | b;
    });
}

// The result is signed so that near can subtract two channels and get a negative difference.
int channel(uint32_t pixel, int shift) {
    return int((pixel >> shift) & 0xff);
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift : {24, 16, 8, 0})
        if (std::abs(channel(actual, shift) - channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    return ::testing::AssertionSuccess();
}

namespace {

// The encoder's output callback: UserData is the vector given to EGifOpen, and returning the full
// length tells giflib that the write succeeded.
int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Value::Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void check(int result, const char* what) {
    if (result == GIF_ERROR)
        throw std::runtime_error(std::string("giflib failed: ") + what);
}

} // namespace

Value::Bytes gif(int width, int height, const std::vector<uint32_t>& palette,
                 const std::vector<GifFrame>& frames) {
    Value::Bytes out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, writeToVector, &error);
    if (!file)
        throw std::runtime_error("EGifOpen failed");
    // giflib wants a power-of-two palette.
    int count = 2;
    // Five colours make a palette of 8, with entries 5 to 7 left black; an empty palette still
    // gets 2.
    while (count < int(palette.size()))
        count *= 2;
    std::vector<GifColorType> colors(count);
    // The casts keep the low eight bits of each shift, so alpha bits in a palette word are
    // dropped.
    for (size_t i = 0; i < palette.size(); ++i)
        colors[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    ColorMapObject* map = GifMakeMapObject(count, colors.data());
    EGifSetGifVersion(file, true);
    check(EGifPutScreenDesc(file, width, height, 8, 0, map), "screen");
    for (const auto& frame : frames) {
        GraphicsControlBlock control{frame.disposal, false, frame.delayCentiseconds,
                                     frame.transparentIndex < 0 ? NO_TRANSPARENT_COLOR
                                                                : frame.transparentIndex};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // A graphics control block applies to the image that follows it, so it is written before
        // the image descriptor.
        check(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension), "control");
        check(EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, false, nullptr),
              "frame");
        std::vector<GifPixelType> row(frame.width);
        for (int y = 0; y < frame.height; ++y) {
            // EGifPutLine takes a non-const row, so each line is copied out of the const frame.
            // The frame needs at least width × height indices.
            std::memcpy(row.data(), frame.indices.data() + size_t(y) * frame.width, frame.width);
            check(EGifPutLine(file, row.data(), frame.width), "line");
        }
    }
    GifFreeMapObject(map);
    // Closing writes the GIF trailer, so the bytes are complete only after this call.
    check(EGifCloseFile(file, &error), "close");
    return out;
}

long differingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int width = cairo_image_surface_get_width(a);
    int height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b))
        return -1;
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        auto* rowA = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(a) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(a));
        auto* rowB = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(b) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(b));
        // The mask drops alpha: 0xff102030 and 0x00102030 count as the same pixel.
        for (int x = 0; x < width; ++x)
            differing += (rowA[x] & 0xffffff) != (rowB[x] & 0xffffff);
    }
    return differing;
}

std::shared_ptr<cairo_surface_t> readPNG(const std::string& path) {
    std::shared_ptr<cairo_surface_t> surface(Cairo::Surface(cairo_image_surface_create_from_png(path.c_str())));
    // On failure cairo returns a surface carrying an error status, not a null pointer, so the
    // status is what tells.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

} // namespace TestImages
