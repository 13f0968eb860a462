/*
 * Derives the layout growth factor from the main screen; 640 × 852 gives min(2, 1.5) = 1.5.
 */
#include "Util/ScreenScale.h"

#include "Platform/UI/UIScreen.h"

#include <algorithm>

CGFloat screenScaleFactor() {
    CGRect bounds = UIScreen::mainScreen()->bounds();
    CGFloat factor = std::min(bounds.size.width / 320.0, bounds.size.height / 568.0);
    return std::max<CGFloat>(factor, 1);
}
