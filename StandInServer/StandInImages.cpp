/*
 * Produces encoded picture bytes on demand and keeps them for the life of the process. A photo
 * goes from a PNG file to RGB rows and from there to a JPEG string in memory; the animation is
 * computed pixel by pixel and written through a GIF encoder whose output callback appends to a
 * string. One mutex is held while a picture is made or looked up, so requests that arrive together
 * wait for a single encoding. Callers get references to the stored strings, which are not changed
 * once filled.
 */
#include "StandInServer/StandInImages.h"

#include "Platform/Core/InstalledData.h"

#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// One of the drawn pictures in StandInServer/images (scripts/draw-images draws them) as
// RGB rows.
struct Picture {
    // The rows run from top to bottom without gaps, three bytes to a pixel, so pixels holds width
    // * height * 3 bytes.
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

Picture readPicture(const std::string& name) {
    auto path = installedDataFolder() / "StandInServer" / "images" / (name + ".png");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read the stand-in picture " + path.string());
    // The format must be set between the two read calls: PNG_IMAGE_SIZE and the decoding both
    // depend on it. A 480 by 360 picture then takes 480 * 360 * 3 = 518400 bytes.
    image.format = PNG_FORMAT_RGB;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("cannot decode the stand-in picture " + path.string());
    }
    return picture;
}

// Takes the picture by value because libjpeg wants pointers to writable rows, which a const
// picture could not give.
std::string encodeJpeg(Picture picture) {
    const int width = picture.width, height = picture.height;
    auto& pixels = picture.pixels;
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer itself and may replace it as the data grows; buffer and
    // size are final only after jpeg_finish_compress, and the caller must free the memory.
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = static_cast<JDIMENSION>(width);
    compressor.image_height = static_cast<JDIMENSION>(height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that must be set before this call, and the
    // quality after it.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 80, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. Row 2 of a picture 480
    // wide starts at byte 2 * 480 * 3 = 2880.
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row =
            &pixels[static_cast<size_t>(compressor.next_scanline) * static_cast<size_t>(width) * 3];
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// UserData is the string passed to EGifOpen. Returning the full length tells the library that the
// write succeeded.
int appendToString(GifFileType* file, const GifByteType* data, int length) {
    static_cast<std::string*>(file->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

std::string encodeGif() {
    constexpr int width = 64, height = 48;
    std::string bytes;
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, appendToString, &error);
    if (!file)
        throw std::runtime_error("cannot open a GIF encoder");
    GifColorType colours[4] = {{255, 255, 255}, {0, 140, 221}, {245, 51, 47}, {67, 214, 81}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The extension blocks below belong to GIF89a, and the screen descriptor writes the version
    // out, so the version has to be set first.
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, width, height, 2, 0, map);
    // The application block that makes the animation loop for ever.
    unsigned char loop[] = {1, 0, 0};
    EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(file, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(file, 3, loop);
    EGifPutExtensionTrailer(file);
    for (int frame = 0; frame < 2; ++frame) {
        GraphicsControlBlock control{};
        // The delay counts hundredths of a second, so a frame stays for half a second.
        control.DelayTime = 50;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        EGifPutImageDesc(file, 0, 0, width, height, false, nullptr);
        std::vector<GifPixelType> line(width);
        for (int y = 0; y < height; ++y) {
            // Cells of 16 by 12 pixels take colours 1 to 3, and the frame number moves them on by
            // one: at x 20, y 30 the sum is 1 + 2 + 0, giving colour 1, and in the second frame 4,
            // giving colour 2.
            for (int x = 0; x < width; ++x)
                line[static_cast<size_t>(x)] = static_cast<GifPixelType>(((x / 16 + y / 12 + frame) % 3) + 1);
            EGifPutLine(file, line.data(), width);
        }
    }
    // Closing writes the GIF's end mark into bytes and frees the encoder, so it must come before
    // the string is returned.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return bytes;
}

std::mutex imagesMutex;

} // namespace

const std::string& StandInImages::reportPhotoJpeg(int index, bool thumbnail) {
    static const char* const pictures[] = {"report-car", "report-record", "report-licence"};
    static std::map<std::pair<int, bool>, std::string> cache;
    // The second remainder brings negative values into range: index 4 gives 0 like index 1, and
    // index 0 gives (-1 + 3) % 3 = 2.
    int picture = (((index - 1) % 3) + 3) % 3;
    std::lock_guard lock(imagesMutex);
    // A map entry keeps its address when others are added, so the returned reference stays valid.
    // If reading the picture throws, the entry stays empty and the next call tries again.
    auto& entry = cache[{picture, thumbnail}];
    if (entry.empty())
        entry = encodeJpeg(readPicture(std::string(pictures[picture]) + (thumbnail ? "_s" : "")));
    return entry;
}

const std::string& StandInImages::reportAnimationGif() {
    std::lock_guard lock(imagesMutex);
    static const std::string gif = encodeGif();
    return gif;
}
