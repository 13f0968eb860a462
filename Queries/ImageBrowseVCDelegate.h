#pragma once

#include "Platform/Graphics/CGGeometry.h"

// What the photo browser asks of the screen that opened it: where the thumbnail of a
// photo lies on the window, so that the photo can fly in from it and back to it. Held
// weakly by the browser.
class ImageBrowseVCDelegate {
  public:
    virtual ~ImageBrowseVCDelegate() = default;
    // The thumbnail's rectangle in window coordinates; the zero rectangle when it is not
    // on screen.
    virtual CGRect relativeWindowRectForSmallImageViewAtIndex(int index) = 0;
};
