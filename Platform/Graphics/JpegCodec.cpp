#include "Platform/Graphics/JpegCodec.h"

#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/ImageCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// A progressive JPEG may announce any number of scans, each of which costs a pass
// over the whole image; real files have a dozen at most.
constexpr int MaxScans = 1000;

// cairo's ARGB32 word read as bytes: B, G, R, A on little-endian machines.
constexpr J_COLOR_SPACE ArgbColorSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
constexpr J_COLOR_SPACE XrgbColorSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are not printed. Data that ends early is only a warning to libjpeg (it
// pads the rest with grey), but for us a truncated file is a failed decode.
void emitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    cinfo->err->num_warnings++;
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
}

void initErrorManager(ErrorManager& manager) {
    jpeg_std_error(&manager.pub);
    manager.pub.error_exit = errorExit;
    manager.pub.emit_message = emitMessage;
    manager.message[0] = '\0';
    manager.truncated = false;
}

void progressMonitor(j_common_ptr cinfo) {
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && dinfo->input_scan_number > MaxScans) {
        auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(manager->message, sizeof manager->message, "more than %d scans", MaxScans);
        std::longjmp(manager->jump, 1);
    }
}

enum class Outcome { Ok, Corrupt, Truncated, TooLarge, OutOfMemory };

// Everything the jumping function touches lives here, outside its own frame.
struct DecodeState {
    const uint8_t* data;
    size_t size;
    uint64_t maxPixels;
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    Cairo::Surface surface; // until handed over
    unsigned width;
    unsigned height;
};

void cmykRowToArgb(const JSAMPLE* cmyk, uint8_t* out, unsigned width, bool inverted) {
    auto* words = reinterpret_cast<uint32_t*>(out);
    for (unsigned x = 0; x < width; ++x) {
        unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2], k = cmyk[4 * x + 3];
        // Files written by Adobe software store the inks inverted.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
        words[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

// Only trivially destructible objects live in this frame, which makes longjmp safe
// (the state, the surface's owner among it, lives in the caller's).
Outcome decodeJpeg(DecodeState& s) {
    s.surface.reset();
    initErrorManager(s.errors);
    s.cinfo.err = &s.errors.pub;
    if (setjmp(s.errors.jump)) {
        jpeg_destroy_decompress(&s.cinfo);
        s.surface.reset();
        return Outcome::Corrupt;
    }
    jpeg_create_decompress(&s.cinfo);
    s.progress.progress_monitor = progressMonitor;
    s.cinfo.progress = &s.progress;
    jpeg_mem_src(&s.cinfo, s.data, static_cast<unsigned long>(s.size));
    jpeg_read_header(&s.cinfo, TRUE);

    s.width = s.cinfo.image_width;
    s.height = s.cinfo.image_height;
    if (uint64_t(s.width) * s.height > s.maxPixels || s.width == 0 || s.height == 0) {
        jpeg_destroy_decompress(&s.cinfo);
        return Outcome::TooLarge;
    }
    bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.cinfo.out_color_space = cmyk ? JCS_CMYK : ArgbColorSpace;
    jpeg_start_decompress(&s.cinfo);

    s.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(s.cinfo.output_width),
                                               int(s.cinfo.output_height)));
    if (cairo_surface_status(s.surface.get()) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&s.cinfo);
        s.surface.reset();
        return Outcome::OutOfMemory;
    }
    uint8_t* pixels = cairo_image_surface_get_data(s.surface.get());
    int stride = cairo_image_surface_get_stride(s.surface.get());
    // The CMYK row buffer comes from libjpeg's own pool, so it goes with the decoder.
    JSAMPARRAY cmykRow = cmyk ? (*s.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&s.cinfo),
                                                             JPOOL_IMAGE, s.cinfo.output_width * 4, 1)
                              : nullptr;
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        uint8_t* row = pixels + size_t(s.cinfo.output_scanline) * stride;
        if (cmyk) {
            jpeg_read_scanlines(&s.cinfo, cmykRow, 1);
            cmykRowToArgb(cmykRow[0], row, s.cinfo.output_width, s.cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&s.cinfo, rows, 1);
        }
        if (s.errors.truncated)
            break;
    }
    // Finishing reads on to the end marker, where a short file also shows.
    if (!s.errors.truncated)
        jpeg_finish_decompress(&s.cinfo);
    jpeg_destroy_decompress(&s.cinfo);
    if (s.errors.truncated) {
        s.surface.reset();
        return Outcome::Truncated;
    }
    cairo_surface_mark_dirty(s.surface.get());
    return Outcome::Ok;
}

// A destination that grows a std::vector owned by the caller. A failed allocation
// leaves the catch block first and then aborts the encoder through error_exit.
struct VectorDestination {
    jpeg_destination_mgr pub;
    Value::Bytes* buffer;
};

bool growBuffer(VectorDestination* dest, size_t size) {
    try {
        dest->buffer->resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void initDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    if (!growBuffer(dest, 64 * 1024))
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    dest->pub.next_output_byte = dest->buffer->data();
    dest->pub.free_in_buffer = dest->buffer->size();
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    size_t used = dest->buffer->size();
    if (!growBuffer(dest, used * 2))
        ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
    dest->pub.next_output_byte = dest->buffer->data() + used;
    dest->pub.free_in_buffer = dest->buffer->size() - used;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<VectorDestination*>(cinfo->dest);
    dest->buffer->resize(dest->buffer->size() - dest->pub.free_in_buffer);
}

struct EncodeState {
    const uint8_t* pixels;
    int width;
    int height;
    int stride;
    int quality;
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    VectorDestination destination;
};

// As with decoding, this frame holds only trivially destructible objects.
bool encodeJpeg(EncodeState& s) {
    initErrorManager(s.errors);
    s.cinfo.err = &s.errors.pub;
    if (setjmp(s.errors.jump)) {
        jpeg_destroy_compress(&s.cinfo);
        return false;
    }
    jpeg_create_compress(&s.cinfo);
    s.destination.pub.init_destination = initDestination;
    s.destination.pub.empty_output_buffer = emptyOutputBuffer;
    s.destination.pub.term_destination = termDestination;
    s.cinfo.dest = &s.destination.pub;
    s.cinfo.image_width = JDIMENSION(s.width);
    s.cinfo.image_height = JDIMENSION(s.height);
    s.cinfo.input_components = 4;
    s.cinfo.in_color_space = XrgbColorSpace;
    jpeg_set_defaults(&s.cinfo);
    jpeg_set_quality(&s.cinfo, s.quality, TRUE);
    jpeg_start_compress(&s.cinfo, TRUE);
    while (s.cinfo.next_scanline < s.cinfo.image_height) {
        // libjpeg only reads the rows despite the non-const pointer type.
        JSAMPROW rows[1] = {const_cast<uint8_t*>(s.pixels + size_t(s.cinfo.next_scanline) * s.stride)};
        jpeg_write_scanlines(&s.cinfo, rows, 1);
    }
    jpeg_finish_compress(&s.cinfo);
    jpeg_destroy_compress(&s.cinfo);
    return true;
}

} // namespace

CairoSurfacePtr JpegCodec::decode(const uint8_t* data, size_t size, const UIImage::DecodeLimits& limits,
                                  Error* error) {
    auto state = std::make_unique<DecodeState>();
    state->data = data;
    state->size = size;
    state->maxPixels = limits.maxPixels;
    switch (decodeJpeg(*state)) {
    case Outcome::Ok:
        return CairoSurfacePtr(std::move(state->surface));
    case Outcome::Corrupt:
        ImageCodec::setError(error, UIImage::Corrupt, std::string("JPEG: ") + state->errors.message);
        return nullptr;
    case Outcome::Truncated:
        ImageCodec::setError(error, UIImage::Corrupt, "JPEG: the data ends early");
        return nullptr;
    case Outcome::TooLarge:
        ImageCodec::fitsLimit(state->width, state->height, limits, error);
        return nullptr;
    case Outcome::OutOfMemory:
        ImageCodec::setError(error, UIImage::OutOfMemory, "cannot allocate a bitmap");
        return nullptr;
    }
    return nullptr;
}

std::optional<Value::Bytes> JpegCodec::encode(cairo_surface_t* surface, float quality, Error* error) {
    cairo_surface_flush(surface);
    Value::Bytes out;
    auto state = std::make_unique<EncodeState>();
    state->pixels = cairo_image_surface_get_data(surface);
    state->width = cairo_image_surface_get_width(surface);
    state->height = cairo_image_surface_get_height(surface);
    state->stride = cairo_image_surface_get_stride(surface);
    // NaN and out-of-range qualities are pinned to the nearest end.
    float q = quality >= 0 ? std::min(quality, 1.0f) : 0.0f;
    state->quality = int(std::lround(q * 100));
    state->destination.buffer = &out;
    if (!state->pixels || state->width <= 0 || state->height <= 0 || !encodeJpeg(*state)) {
        ImageCodec::setError(error, UIImage::EncodeFailed, std::string("JPEG: ") + state->errors.message);
        return std::nullopt;
    }
    return out;
}
