// What a new frame changed against the one on screen: the rectangles reported hold every
// changed pixel, and the frame on screen equals the new one afterwards.
#include "Platform/Window/FrameDifference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Rect = FrameDifference::Rect;

constexpr int Width = 40;
constexpr int Height = 60;
// The new frame's rows are further apart than the shown frame's, as a drawing
// surface's may be.
constexpr int Stride = Width * 4 + 32;

uint32_t& pixel(std::vector<uint8_t>& frame, int stride, int x, int y) {
    return *reinterpret_cast<uint32_t*>(frame.data() + static_cast<size_t>(stride) * y + 4 * x);
}

TEST(FrameDifferenceTest, ReportsWhatChangedAndCopiesIt) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change; // on the new frame
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {"nothing", [](auto&) {}, {}},
        {"one pixel in the first column", [](auto& f) { pixel(f, Stride, 0, 7) = 1; }, {{0, 7, 1, 1}}},
        {"one pixel in the last column of the last row",
         [](auto& f) { pixel(f, Stride, Width - 1, Height - 1) = 1; },
         {{Width - 1, Height - 1, 1, 1}}},
        {"a run of rows as wide as its widest row",
         [](auto& f) {
             pixel(f, Stride, 10, 20) = 1;
             pixel(f, Stride, 30, 21) = 1;
             pixel(f, Stride, 5, 22) = 1;
         },
         {{5, 20, 26, 3}}},
        {"two runs with a row between",
         [](auto& f) {
             pixel(f, Stride, 3, 0) = 1;
             pixel(f, Stride, 4, 2) = 1;
         },
         {{3, 0, 1, 1}, {4, 2, 1, 1}}},
        {"every row", [](auto& f) { for (int y = 0; y < Height; ++y) pixel(f, Stride, 0, y) = 1; },
         {{0, 0, 1, Height}}},
        {"more runs than rectangles are sent: one around them all",
         [](auto& f) {
             for (int y = 0; y < Height; y += 2)
                 pixel(f, Stride, y % Width, y) = 1;
         },
         {{0, 0, Width - 1, Height - 1}}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> shown(Width * 4 * Height, 0x80);
        std::vector<uint8_t> frame(static_cast<size_t>(Stride) * Height, 0x80);
        c.change(frame);
        std::vector<Rect> changes{{9, 9, 9, 9}}; // left from an earlier frame
        FrameDifference::take(shown, frame.data(), Width, Height, Stride, changes);
        EXPECT_EQ(changes, c.expected) << c.what;
        for (int y = 0; y < Height; ++y)
            ASSERT_EQ(std::memcmp(shown.data() + Width * 4 * y, frame.data() + Stride * y, Width * 4), 0)
                << c.what << ": row " << y << " differs after taking the changes";
    }
}

} // namespace
