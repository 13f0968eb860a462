#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/Graphics/CGGeometry.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A cairo surface with shared ownership; the deleter drops cairo's reference.
using CairoSurfacePtr = std::shared_ptr<cairo_surface_t>;
// Takes over one reference of `surface` (null stays null).
CairoSurfacePtr adoptCairoSurface(cairo_surface_t* surface);

// UIImage is an immutable bitmap: one frame, or several frames with a delay each for
// an animated GIF. Every frame is a cairo image surface in premultiplied ARGB32 (one
// native-endian 32-bit word per pixel, 0xAARRGGBB) of the same pixel size. The size
// in points is the pixel size divided by `scale`; each surface carries the scale as its
// device scale, so painting it with cairo covers its size in points.
//
// Images are shared as std::shared_ptr<UIImage> and may be read from any thread;
// nobody may draw into their surfaces. Decoding is bounded by `DecodeLimits`: input
// larger than the limits, and corrupt or truncated input, gives an error, never a
// crash and never an attempt to allocate what the header claims.
class UIImage {
  public:
    static constexpr const char* ErrorDomain = "KorvaneImageErrorDomain";
    enum ErrorCode : int64_t {
        UnknownFormat = 1, // neither JPEG, PNG nor GIF
        Corrupt = 2,       // the decoder refused the data, or it ends early
        TooLarge = 3,      // more pixels than DecodeLimits allows
        TooManyFrames = 4, // an animation with more frames than DecodeLimits allows
        OutOfMemory = 5,   // a bitmap could not be allocated
        EncodeFailed = 6,
        NotFound = 7, // a named image or file that does not exist
    };

    struct DecodeLimits {
        uint64_t maxPixels = 40'000'000;      // pixels of one frame (width × height)
        size_t maxFrames = 500;               // frames of one animation
        uint64_t maxTotalPixels = 40'000'000; // pixels of all frames together
    };
    static DecodeLimits decodeLimits();
    // Tests lower the limits to prove they hold; the setting is process-wide.
    static void setDecodeLimits(const DecodeLimits& limits);

    struct Frame {
        CairoSurfacePtr surface;
        double delay = 0; // seconds this frame stays on screen; 0 for a still image
    };

    // Decodes JPEG, PNG or GIF data (told apart by their signatures). Nothing on
    // failure, with the reason in `error` when given.
    static std::shared_ptr<UIImage> imageWithData(const Value::Bytes& data, Error* error = nullptr);
    static std::shared_ptr<UIImage> imageWithData(const Value::Bytes& data, double scale,
                                                  Error* error = nullptr);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::filesystem::path& path,
                                                            Error* error = nullptr);
    // An image shipped in the main bundle's resources. `name` may carry its
    // extension; without one, ".png" is tried, then ".jpg" and ".gif". The variant for the screen's scale
    // (the "screenScale" setting: "@2x", "@3x" or the plain file) is preferred, then
    // a finer one, then a coarser one. Decoded images are kept for the next request.
    static std::shared_ptr<UIImage> imageNamed(std::string_view name);
    static void clearNamedImageCache();

    // Wraps a finished ARGB32 image surface (it must not be drawn into afterwards).
    // A surface of another format is converted. Nothing for a null or failed surface.
    static std::shared_ptr<UIImage> imageWithSurface(CairoSurfacePtr surface, double scale = 1.0);
    // An animation from frames of equal pixel size; nothing when they differ or none are given.
    static std::shared_ptr<UIImage> animatedImage(std::vector<Frame> frames, double scale = 1.0);

    CGSize size() const;
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;

    // The first frame's pixels: rows of `stride()` bytes, premultiplied ARGB32.
    const uint8_t* pixelData() const;
    int stride() const;
    // One pixel of the first frame as 0xAARRGGBB (premultiplied); 0 outside the image.
    uint32_t pixelAt(int x, int y) const;

    // The first frame's surface, for painting with cairo. Borrowed: it lives as long
    // as this image, and must only be read.
    cairo_surface_t* cairoSurface() const { return m_frames.front().surface.get(); }
    const CairoSurfacePtr& sharedSurface() const { return m_frames.front().surface; }

    const std::vector<Frame>& frames() const { return m_frames; }
    size_t frameCount() const { return m_frames.size(); }
    bool isAnimated() const { return m_frames.size() > 1; }
    // The sum of the frame delays.
    double duration() const;
    // One frame as a still image of its own.
    std::shared_ptr<UIImage> frameImage(size_t index) const;

    // JPEG of the first frame at a quality from 0 (smallest) to 1 (best); transparent
    // areas come out black, as alpha has no place in JPEG. Nothing when encoding fails.
    std::optional<Value::Bytes> jpegData(float quality, Error* error = nullptr) const;
    // PNG of the first frame, with its alpha channel.
    std::optional<Value::Bytes> pngData(Error* error = nullptr) const;

    // Cap insets mark the borders that keep their size when the image is drawn
    // larger; the middle is tiled or stretched to fill. Images start without caps.
    enum class ResizingMode { Tile, Stretch };
    UIEdgeInsets capInsets() const { return m_capInsets; }
    ResizingMode resizingMode() const { return m_resizingMode; }
    // The same pixels with these caps (in points), tiling the middle unless told.
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets insets,
                                                         ResizingMode mode = ResizingMode::Tile) const;
    // The older form: fixed left and top caps, the single column and row after them
    // stretched, the rest the right and bottom caps. A cap of 0 stretches that way whole.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return int(m_capInsets.left); }
    int topCapHeight() const { return int(m_capInsets.top); }

    // Paints the first frame into `rect` (in the context's user units, points): scaled
    // to fill it, or with the caps kept and the middle tiled or stretched. Caps wider
    // than the rectangle shrink in proportion.
    void drawInRect(cairo_t* cr, CGRect rect, cairo_operator_t op = CAIRO_OPERATOR_OVER,
                    cairo_filter_t filter = CAIRO_FILTER_GOOD) const;

    UIImage(std::vector<Frame> frames, double scale);

  private:
    std::vector<Frame> m_frames; // never empty
    double m_scale = 1.0;
    UIEdgeInsets m_capInsets;
    ResizingMode m_resizingMode = ResizingMode::Stretch;
};
