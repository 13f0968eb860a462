#pragma once

#include "Platform/Graphics/CGGeometry.h"

// The factor by which every size and font size of the screens grows on screens larger
// than the smallest one the app was laid out for (320 × 568 points): the smaller of
// width / 320 and height / 568 of the main screen, never below 1.
CGFloat screenScaleFactor();
