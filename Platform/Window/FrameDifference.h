#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Where a newly drawn frame differs from the frame on screen, as rectangles to copy and
// show: one for each run of changed rows, as wide as the changes in those rows (a list
// scrolled under a fixed bar changes the list's rows only; a caret's blink, a few
// pixels). Beyond MaxRects runs, one rectangle around them all: each rectangle is a
// request to the display.
class FrameDifference {
  public:
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };
    static constexpr std::size_t MaxRects = 16;

    // `shown` holds `height` rows of `width` 32-bit pixels, packed; `frame` the new
    // frame's, `stride` bytes apart. Copies what changed into `shown`, which then equals
    // the frame, and answers the changed rectangles in `changes` (empty: nothing changed).
    static void take(std::vector<uint8_t>& shown, const uint8_t* frame, int width, int height, int stride,
                     std::vector<Rect>& changes);
};
