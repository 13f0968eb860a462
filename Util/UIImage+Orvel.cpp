/*
 * Derives new images by drawing the source into a bitmap context, and saves one as JPEG. The
 * geometric functions and the negative share the drawn helper, which owns the context and turns a
 * failed one into a null result; sepia and grayscale manage their own context because they rewrite
 * its pixels after drawing. Source images are only read, and a null source gives a null or false
 * answer, so calls can be chained without checks between them.
 */
#include "Util/UIImage+Orvel.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>

namespace Orvel {

namespace {

// Runs `draw` on a transparent canvas of `size` at scale 1 and answers the result.
template <typename Draw> std::shared_ptr<UIImage> drawn(CGSize size, Draw draw) {
    BitmapContext context(size, 1.0);
    if (!context.isValid())
        return nullptr;
    draw(context);
    return context.makeImage();
}

// Calls `change` on every pixel of the context's bitmap (premultiplied 0xAARRGGBB).
template <typename Change> void forEachPixel(BitmapContext& context, Change change) {
    cairo_surface_t* surface = context.surface();
    // Cairo needs pending drawing flushed before its memory is touched directly, and must be told
    // afterwards that the pixels changed; without the pair, reads or later drawing could use stale
    // contents.
    cairo_surface_flush(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < context.pixelHeight(); ++y) {
        // Rows are found by stride, not by width times four, since cairo may pad each row.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < context.pixelWidth(); ++x)
            row[x] = change(row[x]);
    }
    cairo_surface_mark_dirty(surface);
}

CGRect fullRect(const UIImage& image) {
    return CGRectMake(0, 0, image.size().width, image.size().height);
}

} // namespace

std::shared_ptr<UIImage> clipsToRect(const std::shared_ptr<UIImage>& image, CGRect rect) {
    if (!image)
        return nullptr;
    // Where the left edge goes for an x other than 0 is our choice: a true crop.
    return drawn(rect.size, [&](BitmapContext& context) {
        // With a rect at (10, 20), the image is drawn at (-10, -20), so its point (10, 20) lands
        // on the canvas's top-left corner. Parts of the rect beyond the image stay transparent.
        context.drawImage(*image, CGRectOffset(fullRect(*image), -rect.origin.x, -rect.origin.y));
    });
}

std::shared_ptr<UIImage> resizeToSize(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image)
        return nullptr;
    return drawn(size, [&](BitmapContext& context) {
        context.drawImage(*image, CGRectMake(0, 0, size.width, size.height));
    });
}

std::shared_ptr<UIImage> scaleToSize(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image)
        return nullptr;
    // Only the longer sides are compared: 400 × 300 for a size of 100 × 80 gives 100 / 400 = 0.25,
    // hence 100 × 75. An image that is already small enough comes back as the same object, not a
    // copy.
    double longest = std::max(image->size().width, image->size().height);
    double target = std::max(size.width, size.height);
    if (longest > target)
        return scaleByFactor(image, float(target / longest));
    return image;
}

std::shared_ptr<UIImage> scaleByFactor(const std::shared_ptr<UIImage>& image, float factor) {
    if (!image)
        return nullptr;
    CGSize scaled = CGSizeMake(image->size().width * factor, image->size().height * factor);
    // The canvas is cut to whole points but the drawing is not, which keeps the scale exact on
    // both axes. A 101 × 50 image at 0.5 is drawn 50.5 wide on a canvas of 50, and the last half
    // point falls off the edge.
    return drawn(CGSizeMake(std::trunc(scaled.width), std::trunc(scaled.height)),
                 [&](BitmapContext& context) {
                     context.drawImage(*image, CGRectMake(0, 0, scaled.width, scaled.height));
                 });
}

std::shared_ptr<UIImage> flipX(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    return drawn(image->size(), [&](BitmapContext& context) {
        // The order matters: with the shift made first, x ends up at width - x, so on a width of
        // 100 the point 10 goes to 90. Scaling first would turn the shift round and put the image
        // outside the canvas.
        cairo_translate(context.cairo(), image->size().width, 0);
        cairo_scale(context.cairo(), -1, 1);
        context.drawImage(*image, fullRect(*image));
    });
}

std::shared_ptr<UIImage> resizableImageWithLeftCap(const std::shared_ptr<UIImage>& image, float leftCap,
                                                   float topCap, float width, float height) {
    if (!image)
        return nullptr;
    if (Value::integerReading(std::string_view(Settings::shared().systemVersion())) < 5)
        return image->stretchableImageWithLeftCapWidth(int(leftCap), int(topCap));
    CGSize size = image->size();
    // Insets run top, left, bottom, right. A 40 × 30 image with caps 10 and 8 and a middle of 5 ×
    // 4 gets a bottom of 30 - 8 - 4 = 18 and a right of 40 - 10 - 5 = 25.
    return image->resizableImageWithCapInsets(
        UIEdgeInsetsMake(topCap, leftCap, size.height - topCap - height, size.width - leftCap - width));
}

// A missing image is refused with the same log line as a bad name, whereas a failed JPEG encoding
// returns false without logging. A zero byte in the name is refused because a system path would
// end there.
bool saveToCachesAsJPG(const std::shared_ptr<UIImage>& image, std::string_view fileName) {
    // The name comes from the caller; one that could climb out of the caches folder
    // or name the folder itself is refused.
    if (!image || fileName.empty() || fileName.find('/') != std::string_view::npos ||
        fileName.find("..") != std::string_view::npos || fileName.find('\0') != std::string_view::npos) {
        Log::warning("refusing to save an image under an unusable file name");
        return false;
    }
    auto jpeg = image->jpegData(0.8f);
    if (!jpeg)
        return false;
    auto error =
        AtomicFile::write(Paths::cachesDirectory() / std::string(fileName),
                          std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
    if (error) {
        Log::warning("cannot save an image to the caches: " + error->localizedDescription());
        return false;
    }
    return true;
}

std::shared_ptr<UIImage> PNG2JPG(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    auto jpeg = image->jpegData(0.8f);
    return jpeg ? UIImage::imageWithData(*jpeg) : nullptr;
}

std::shared_ptr<UIImage> sepia(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    BitmapContext context(image->size(), 1.0);
    if (!context.isValid())
        return nullptr;
    context.drawImage(*image, fullRect(*image));
    // The matrix works on straight colour: applied to premultiplied values it would
    // give channels above their alpha, which no valid translucent pixel has.
    forEachPixel(context, [](uint32_t pixel) -> uint32_t {
        uint32_t a = pixel >> 24;
        // A fully transparent pixel has no colour to recover, and going on would divide by zero.
        if (a == 0)
            return 0;
        // Undoes the premultiplication: a stored 64 under alpha 128 is 127.5, rounded to 128. The
        // cap covers a channel stored above its alpha.
        auto straight = [a](uint32_t c) { return std::min(255.0, std::round(c * 255.0 / a)); };
        double r = straight((pixel >> 16) & 0xff), g = straight((pixel >> 8) & 0xff),
               b = straight(pixel & 0xff);
        // The weights for red and green sum to more than 1, so bright pixels need the cap: white
        // gives 344, 306 and 238, stored as 255, 255 and 238.
        auto tone = [](double value) { return std::min(255.0, std::trunc(value)); };
        double nr = tone(0.393 * r + 0.769 * g + 0.189 * b);
        double ng = tone(0.349 * r + 0.686 * g + 0.168 * b);
        double nb = tone(0.272 * r + 0.534 * g + 0.131 * b);
        // As the tones never exceed 255, the product never exceeds the alpha, so each channel fits
        // its eight bits.
        auto premultiplied = [a](double c) { return uint32_t(std::lround(c * a / 255.0)); };
        return a << 24 | premultiplied(nr) << 16 | premultiplied(ng) << 8 | premultiplied(nb);
    });
    return context.makeImage();
}

std::shared_ptr<UIImage> grayscale(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    BitmapContext context(image->size(), 1.0);
    if (!context.isValid())
        return nullptr;
    // A grey bitmap has no alpha: what the receiver leaves uncovered stays black.
    context.fillRect(fullRect(*image), UIColor::blackColor(), CAIRO_OPERATOR_SOURCE);
    cairo_set_antialias(context.cairo(), CAIRO_ANTIALIAS_NONE);
    context.drawImage(*image, fullRect(*image), CAIRO_OPERATOR_OVER, CAIRO_FILTER_BEST);
    forEachPixel(context, [](uint32_t pixel) -> uint32_t {
        uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        // The weights sum to 1000 and the added 500 rounds to nearest: pure red gives 76745 / 1000
        // = 76, and white stays 255. The black backdrop made every pixel opaque, so no alpha has
        // to be divided out first.
        uint32_t grey = (299 * r + 587 * g + 114 * b + 500) / 1000;
        return 0xff000000u | grey << 16 | grey << 8 | grey;
    });
    return context.makeImage();
}

std::shared_ptr<UIImage> negative(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    return drawn(image->size(), [&](BitmapContext& context) {
        context.drawImage(*image, fullRect(*image), CAIRO_OPERATOR_SOURCE);
        // Difference with white turns each channel c into 255 - c, so 200 becomes 55. It has to
        // come after the image, since it works on what the canvas already holds, and opaque white
        // leaves the covered area opaque.
        context.fillRect(fullRect(*image), UIColor::whiteColor(), CAIRO_OPERATOR_DIFFERENCE);
    });
}

} // namespace Orvel
