#pragma once

#include "Platform/Core/MainThread.h"

#include <cstdint>
#include <limits>
#include <utility>

// UIDisplayChanges tells a screen that draws itself on demand (the desktop window) when
// what it shows may have changed. Every setter of a view, layer, bar item or control
// property that drawing reads, and every change to the view and layer trees, bumps one
// counter; a window that drew at one count need not draw again until the count moves.
// Some pictures change with time alone (an animated image's next frame): their drawing
// asks for a frame at the time it falls due, and the window wakes then.
//
// Drawing that is skipped because a bump was missed would leave a stale screen, so a
// setter of a drawn property stores it with setDrawn (below), which bumps when the value
// is new; changes to the trees and the few pictures that change without a property
// (setNeedsDisplay) bump by hand. Main thread only.
class UIDisplayChanges {
  public:
    static void note() {
        KORVANE_MAIN_THREAD_ONLY();
        ++s_generation;
    }
    static uint64_t generation() { return s_generation; }

    // Drawing asks for another frame at this run-loop time.
    static void frameDueAt(double time) {
        if (time < s_frameDue)
            s_frameDue = time;
    }
    // The earliest frame asked for since the last call, or infinity; forgets it.
    static double takeFrameDue() {
        double due = s_frameDue;
        s_frameDue = std::numeric_limits<double>::infinity();
        return due;
    }

  private:
    static inline uint64_t s_generation = 0;
    static inline double s_frameDue = std::numeric_limits<double>::infinity();
};

// Stores a property that drawing reads and notes the change when the value is new (a
// setter given the value it already holds draws nothing again). Answers whether it
// changed.
template <class T, class U> bool setDrawn(T& field, U&& value) {
    if (field == value)
        return false;
    field = std::forward<U>(value);
    UIDisplayChanges::note();
    return true;
}
