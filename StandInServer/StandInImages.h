#pragma once

#include <string>

// StandInImages draws the pictures the stand-in serves as workshop photos of a
// maintenance report: small JPEG pictures, each with its own colours so tests and
// people can tell them apart, and one animated GIF. They are made in memory on first
// use, so no binary files live in the repository. Thread-safe.
class StandInImages {
  public:
    // Photo `index` (any number; the pattern repeats) as a JPEG; thumbnails are smaller.
    static const std::string& reportPhotoJpeg(int index, bool thumbnail);
    // A looping two-frame GIF of 64 by 48 pixels.
    static const std::string& reportAnimationGif();
};
