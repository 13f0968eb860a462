#pragma once

#include <string>

// StandInImages makes the pictures the stand-in serves as workshop photos of a
// maintenance report: JPEG pictures of the car, its service record sheet and its
// vehicle licence, from the PNG drawings in StandInServer/images (scripts/draw-images
// draws them), and one animated GIF. Each is made on first use. Thread-safe.
class StandInImages {
  public:
    // Photo `index` (1, 2, 3: car, record sheet, licence; any other number repeats
    // them) as a JPEG of 480 by 360, or of 120 by 90 for the thumbnail.
    static const std::string& reportPhotoJpeg(int index, bool thumbnail);
    // A looping two-frame GIF of 64 by 48 pixels.
    static const std::string& reportAnimationGif();
};
