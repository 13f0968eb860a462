#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIImage.h"

#include <memory>
#include <string_view>

// Images derived from an image: crops, resizes, mirror, caps, colour filters, and a
// JPEG copy in the caches folder. Unless said otherwise a result is drawn on a
// transparent canvas of scale 1 (one pixel per point of the receiver), upright; an
// answer of nothing means no canvas could be had (an empty or oversized size) or the
// receiver was missing.
namespace Orvel {

// A w × h image showing the receiver at its full size moved up by y and left by x, so
// that it holds the receiver's rows y to y + h and columns x to x + w.
std::shared_ptr<UIImage> clipsToRect(const std::shared_ptr<UIImage>& image, CGRect rect);
// The receiver stretched to exactly `size`, proportions not kept.
std::shared_ptr<UIImage> resizeToSize(const std::shared_ptr<UIImage>& image, CGSize size);
// scaleByFactor with (longer side of size / longer side of the receiver) when the
// receiver's longer side is the longer; else the receiver itself.
std::shared_ptr<UIImage> scaleToSize(const std::shared_ptr<UIImage>& image, CGSize size);
// A canvas of the receiver's size times f (each side cut to whole points) with the
// receiver drawn from the top-left corner scaled by exactly f.
std::shared_ptr<UIImage> scaleByFactor(const std::shared_ptr<UIImage>& image, float factor);
// The receiver mirrored left to right.
std::shared_ptr<UIImage> flipX(const std::shared_ptr<UIImage>& image);
// Caps for drawing the receiver larger. Systems before 5.0 get the stretchable form
// with the whole-number left and top caps. Later ones get tiled cap insets: the
// left and top caps as given, and `width` × `height` points after them as the middle,
// the rest of the receiver being the right and bottom caps.
std::shared_ptr<UIImage> resizableImageWithLeftCap(const std::shared_ptr<UIImage>& image, float leftCap,
                                                   float topCap, float width, float height);
// Writes the receiver as JPEG of quality 0.8, atomically, to `fileName` in the caches
// folder. A name with a path separator or "..", or an empty one, is refused, so the
// file can never land outside that folder. Answers whether the file was written.
bool saveToCachesAsJPG(const std::shared_ptr<UIImage>& image, std::string_view fileName);
// The receiver after a trip through JPEG of quality 0.8.
std::shared_ptr<UIImage> PNG2JPG(const std::shared_ptr<UIImage>& image);
// The sepia tone matrix applied to every pixel's straight (not premultiplied) colour;
// alpha stays.
std::shared_ptr<UIImage> sepia(const std::shared_ptr<UIImage>& image);
// The receiver on black, in shades of grey, opaque; drawn without antialiasing and
// with the best interpolation.
std::shared_ptr<UIImage> grayscale(const std::shared_ptr<UIImage>& image);
// The receiver drawn in copy mode, then white over all in difference mode: every
// colour channel inverted (transparent areas become white).
std::shared_ptr<UIImage> negative(const std::shared_ptr<UIImage>& image);

} // namespace Orvel
