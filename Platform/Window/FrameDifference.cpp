/*
 * Compares a new frame with the kept one row by row, brings the kept copy up to date in the same
 * pass and records where they differed. Neighbouring changed rows grow one rectangle, and an
 * unchanged row ends it. The kept buffer must already hold width * 4 * height bytes, since it is
 * not resized here.
 */
#include "Platform/Window/FrameDifference.h"

#include <algorithm>
#include <cstring>

void FrameDifference::take(std::vector<uint8_t>& shown, const uint8_t* frame, int width, int height, int stride,
                           std::vector<Rect>& changes) {
    changes.clear();
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    Rect* run = nullptr; // the run of changed rows that reaches the row before
    for (int y = 0; y < height; ++y) {
        uint8_t* old = shown.data() + rowBytes * static_cast<size_t>(y);
        const uint8_t* now = frame + static_cast<size_t>(stride) * static_cast<size_t>(y);
        if (std::memcmp(old, now, rowBytes) == 0) {
            run = nullptr;
            continue;
        }
        // The row is known to differ, so both scans meet a differing pixel before they run off it.
        // With pixels 3 and 7 changed, left ends at 3 and right at 8, one past the last change.
        int left = 0;
        while (std::memcmp(old + 4 * left, now + 4 * left, 4) == 0)
            ++left;
        int right = width;
        while (std::memcmp(old + 4 * (right - 1), now + 4 * (right - 1), 4) == 0)
            --right;
        std::memcpy(old + 4 * left, now + 4 * left, 4 * static_cast<size_t>(right - left));
        if (!run) {
            changes.push_back({left, y, right - left, 1});
            run = &changes.back();
            continue;
        }
        // The right edge is worked out before x moves, because width counts from x: x 3, width 5
        // joined by a row changed from 1 to 6 gives x 1, width 7.
        int runRight = std::max(run->x + run->width, right);
        run->x = std::min(run->x, left);
        run->width = runRight - run->x;
        run->height = y + 1 - run->y;
    }
    if (changes.size() <= MaxRects)
        return;
    Rect all = changes.front();
    for (const Rect& rect : changes) {
        int right = std::max(all.x + all.width, rect.x + rect.width);
        all.x = std::min(all.x, rect.x);
        all.width = right - all.x;
    }
    // The runs are in row order, so the first gives the top and the last gives the bottom.
    all.height = changes.back().y + changes.back().height - all.y;
    changes.assign(1, all);
}
