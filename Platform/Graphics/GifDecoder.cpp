/*
 * Feeds a GIF held in memory to giflib and replays its records on one canvas that persists from
 * frame to frame. An extension record may set the control values for the next image; an image
 * record is checked against the limits, read as colour indices, painted onto the canvas and copied
 * out as a finished frame. Only then is the frame's disposal applied, which prepares the canvas
 * for the next one. An error at any record gives up the whole decode, including frames already
 * finished.
 */
#include "Platform/Graphics/GifDecoder.h"

#include "Platform/Graphics/ImageCodec.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace {

// The read position giflib's callback works from; it borrows the bytes, so they must outlive the
// decoding. The position never passes the size, which keeps the subtraction in the callback from
// wrapping.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // Near the end this gives fewer bytes than asked for, and the short count is how giflib learns
    // that the data has run out. A negative length counts as zero.
    size_t count = std::min(size_t(std::max(length, 0)), reader->size - reader->position);
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
    return int(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string gifMessage(int code) {
    // giflib returns null for a code it does not know, and a std::string must not be built from
    // null.
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "unknown error");
}

// The logical screen, one 32-bit premultiplied word per pixel. GIF pixels are either
// opaque or fully transparent, so the colour of a GIF pixel is its premultiplied value.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    // Makes a rectangle fully transparent. The right and bottom edges are exclusive, and the
    // caller must have cut the rectangle to the canvas, since nothing is checked here.
    void clear(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            std::fill_n(pixels.begin() + size_t(y) * width + x0, x1 - x0, 0u);
    }
};

// Copies the canvas into a surface of its own, so that painting later frames cannot change a frame
// already handed out.
CairoSurfacePtr snapshot(const Canvas& canvas, Error* error) {
    auto surface = ImageCodec::createSurface(canvas.width, canvas.height, error);
    if (!surface)
        return nullptr;
    uint8_t* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    // Goes row by row because cairo chooses the stride, which may be longer than the four bytes
    // per pixel that the canvas packs tightly.
    for (int y = 0; y < canvas.height; ++y)
        std::memcpy(data + size_t(y) * stride, canvas.pixels.data() + size_t(y) * canvas.width,
                    size_t(canvas.width) * 4);
    // cairo has to be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace

std::optional<std::vector<UIImage::Frame>>
GifDecoder::decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits, Error* error) {
    MemoryReader reader{data, size, 0};
    int openError = 0;
    GifHandle gif(DGifOpen(&reader, readFromMemory, &openError));
    if (!gif) {
        ImageCodec::setError(error, UIImage::Corrupt, gifMessage(openError));
        return std::nullopt;
    }
    auto fail = [&](UIImage::ErrorCode code,
                    std::string message) -> std::optional<std::vector<UIImage::Frame>> {
        ImageCodec::setError(error, code, std::move(message));
        return std::nullopt;
    };
    auto failGif = [&]() { return fail(UIImage::Corrupt, gifMessage(gif->Error)); };

    // Must come before the canvas is allocated, because its size is taken straight from the file's
    // header.
    if (!ImageCodec::fitsLimit(uint64_t(gif->SWidth), uint64_t(gif->SHeight), limits, error))
        return std::nullopt;
    Canvas canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    canvas.pixels.assign(size_t(canvas.width) * canvas.height, 0u);

    std::vector<UIImage::Frame> frames;
    std::vector<GifByteType> indices;
    std::vector<uint32_t> saved; // the screen before a frame that restores it afterwards
    // These values hold for one image only: an extension fills them, and they are reset after each
    // frame so that a frame without an extension does not inherit them.
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    uint64_t totalPixels = 0;

    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
            return failGif();
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return failGif();
            // The first byte of a block is its length; the control values after it take four
            // bytes, so a shorter block is ignored.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            // The remaining sub-blocks must be read to the end, marked by a null block, before the
            // next record can be read.
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return failGif();
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            continue;

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return failGif();
        if (frames.size() >= limits.maxFrames)
            return fail(UIImage::TooManyFrames,
                        "GIF has more than " + std::to_string(limits.maxFrames) + " frames");
        // Each frame is stored at full canvas size however small its own image is, so that is what
        // counts: 30 frames on a 100 x 100 screen make 300,000 pixels.
        totalPixels += uint64_t(canvas.width) * canvas.height;
        if (totalPixels > limits.maxTotalPixels)
            return fail(UIImage::TooLarge, "GIF frames together exceed the pixel limit");
        const GifImageDesc& desc = gif->Image;
        // A frame's image can be larger than the screen, so it is checked on its own before the
        // index buffer is sized from it. An image without pixels fails here too.
        if (!ImageCodec::fitsLimit(uint64_t(desc.Width), uint64_t(desc.Height), limits, error))
            return std::nullopt;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colors)
            return fail(UIImage::Corrupt, "GIF: a frame has no colour table");

        indices.resize(size_t(desc.Width) * desc.Height);
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes and are stored straight at their final place.
            // With 10 rows the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < desc.Height; row += step[pass])
                    if (DGifGetLine(gif.get(), indices.data() + size_t(row) * desc.Width, desc.Width) ==
                        GIF_ERROR)
                        return failGif();
        } else {
            for (int row = 0; row < desc.Height; ++row)
                if (DGifGetLine(gif.get(), indices.data() + size_t(row) * desc.Width, desc.Width) ==
                    GIF_ERROR)
                    return failGif();
        }

        // The part of the frame that lies on the screen; the rest is cut off.
        int x0 = std::clamp(desc.Left, 0, canvas.width), y0 = std::clamp(desc.Top, 0, canvas.height);
        // On a screen 100 wide, a frame at 90 with width 20 gives x0 = 90 and x1 = 100, so only
        // its first ten columns are painted.
        int x1 = std::clamp(desc.Left + desc.Width, 0, canvas.width);
        int y1 = std::clamp(desc.Top + desc.Height, 0, canvas.height);
        // Has to be taken before the frame is painted, as it is what the disposal below puts back.
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            saved = canvas.pixels;
        for (int y = y0; y < y1; ++y) {
            const GifByteType* source = indices.data() + size_t(y - desc.Top) * desc.Width;
            uint32_t* target = canvas.pixels.data() + size_t(y) * canvas.width;
            for (int x = x0; x < x1; ++x) {
                int index = source[x - desc.Left];
                // Indices past the colour table are treated like the transparent one.
                if (index == control.TransparentColor || index >= colors->ColorCount)
                    continue;
                const GifColorType& c = colors->Colors[index];
                target[x] = 0xff000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
            }
        }

        // Comes before the disposal, which would otherwise erase the frame from its own picture.
        auto surface = snapshot(canvas, error);
        if (!surface)
            return std::nullopt;
        double delay = control.DelayTime <= 1 ? DefaultDelay : control.DelayTime / 100.0;
        frames.push_back({std::move(surface), delay});

        // Only the frame's own area is cleared, and to transparent rather than to the file's
        // background colour.
        if (control.DisposalMode == DISPOSE_BACKGROUND)
            canvas.clear(x0, y0, x1, y1);
        else if (control.DisposalMode == DISPOSE_PREVIOUS)
            canvas.pixels.swap(saved);
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (frames.empty())
        return fail(UIImage::Corrupt, "GIF has no frames");
    // A still GIF is a still image, without a delay.
    if (frames.size() == 1)
        frames.front().delay = 0;
    return frames;
}
