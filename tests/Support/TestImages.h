#pragma once

#include "Platform/Core/Value.h"
#include "Platform/Graphics/UIImage.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Small images made in memory for tests: a bitmap from a function of the pixel
// position, and GIF files written with giflib's own encoder.
namespace TestImages {

// Opaque premultiplied pixels.
constexpr uint32_t Red = 0xffff0000, Green = 0xff00ff00, Blue = 0xff0000ff, White = 0xffffffff;

// A still image whose pixel (x, y) is `pixel(x, y)`, a premultiplied 0xAARRGGBB word.
std::shared_ptr<UIImage> make(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                              double scale = 1.0);
std::shared_ptr<UIImage> solid(int width, int height, uint32_t pixel, double scale = 1.0);

// A colourful, noisy picture that JPEG cannot squeeze much at high quality.
std::shared_ptr<UIImage> noise(int width, int height);

// The pixels whose colour differs between two cairo image surfaces of the same size
// (alpha left aside: a screenshot of a window has none); -1 when the sizes differ.
long differingPixels(cairo_surface_t* a, cairo_surface_t* b);
// A PNG file as a cairo image surface, null when it cannot be read.
std::shared_ptr<cairo_surface_t> readPNG(const std::string& path);

// One 8-bit channel of a 0xAARRGGBB word: shift 24 for alpha, 16, 8, 0 for colour.
int channel(uint32_t pixel, int shift);
// Pixels equal within `tolerance` on every channel, for lossy round trips.
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance);

struct GifFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices; // width × height palette indices, row by row
    int delayCentiseconds = 0;
    int disposal = 0;          // giflib's DISPOSAL_UNSPECIFIED, DISPOSE_DO_NOT, ...
    int transparentIndex = -1; // -1: none
    bool interlaced = false;   // rows stored in the four interlace passes
};

// A GIF89a of the given screen size with a global palette of up to 256 colours
// (0xRRGGBB each) and the frames in order.
Value::Bytes gif(int width, int height, const std::vector<uint32_t>& palette,
                 const std::vector<GifFrame>& frames);

} // namespace TestImages
