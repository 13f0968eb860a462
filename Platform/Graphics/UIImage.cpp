#include "Platform/Graphics/UIImage.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Graphics/ImageCodec.h"
#include "Platform/Graphics/JpegCodec.h"
#include "Platform/Graphics/PngCodec.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

CairoSurfacePtr adoptCairoSurface(cairo_surface_t* surface) {
    if (!surface)
        return nullptr;
    return CairoSurfacePtr(surface, cairo_surface_destroy);
}

namespace {

std::mutex& limitsMutex() {
    static std::mutex mutex;
    return mutex;
}

UIImage::DecodeLimits& currentLimits() {
    static UIImage::DecodeLimits limits;
    return limits;
}

struct NamedCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UIImage>, std::less<>> images;
};

NamedCache& namedCache() {
    static NamedCache cache;
    return cache;
}

} // namespace

UIImage::DecodeLimits UIImage::decodeLimits() {
    std::lock_guard lock(limitsMutex());
    return currentLimits();
}

void UIImage::setDecodeLimits(const DecodeLimits& limits) {
    std::lock_guard lock(limitsMutex());
    currentLimits() = limits;
}

UIImage::UIImage(std::vector<Frame> frames, double scale) : m_frames(std::move(frames)), m_scale(scale) {
    for (auto& frame : m_frames)
        cairo_surface_set_device_scale(frame.surface.get(), scale, scale);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Value::Bytes& data, Error* error) {
    return imageWithData(data, 1.0, error);
}

std::shared_ptr<UIImage> UIImage::imageWithData(const Value::Bytes& data, double scale, Error* error) {
    auto frames = ImageCodec::decode(data.data(), data.size(), decodeLimits(), error);
    if (!frames)
        return nullptr;
    return std::make_shared<UIImage>(std::move(*frames), scale > 0 ? scale : 1.0);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::filesystem::path& path, Error* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ImageCodec::setError(error, NotFound, "cannot open " + path.string());
        return nullptr;
    }
    Value::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A "@2x" or "@3x" before the extension marks a file drawn at that scale.
    std::string stem = path.stem().string();
    double scale = 1.0;
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' &&
        (stem[stem.size() - 2] == '2' || stem[stem.size() - 2] == '3'))
        scale = stem[stem.size() - 2] - '0';
    return imageWithData(data, scale, error);
}

std::shared_ptr<UIImage> UIImage::imageNamed(std::string_view name) {
    if (name.empty())
        return nullptr;
    auto& cache = namedCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto found = cache.images.find(name); found != cache.images.end())
            return found->second;
    }
    // The bundle refuses names that would leave its folder.
    std::filesystem::path file(name);
    std::string stem = file.has_extension()
                           ? std::string(name.substr(0, name.size() - file.extension().string().size()))
                           : std::string(name);
    std::vector<std::string> types;
    if (file.has_extension())
        types.push_back(file.extension().string().substr(1));
    else
        types = {"png", "jpg", "gif"};
    std::shared_ptr<UIImage> image;
    for (const auto& type : types) {
        for (const char* suffix : {"@2x", ""}) {
            if (auto path = Bundle::main().pathForResource(stem + suffix, type))
                image = imageWithContentsOfFile(*path);
            if (image)
                break;
        }
        if (image)
            break;
    }
    if (image) {
        std::lock_guard lock(cache.mutex);
        cache.images.emplace(std::string(name), image);
    }
    return image;
}

void UIImage::clearNamedImageCache() {
    auto& cache = namedCache();
    std::lock_guard lock(cache.mutex);
    cache.images.clear();
}

std::shared_ptr<UIImage> UIImage::imageWithSurface(CairoSurfacePtr surface, double scale) {
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    if (scale <= 0)
        scale = 1.0;
    cairo_surface_flush(surface.get());
    if (cairo_surface_get_type(surface.get()) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
        // Other kinds are painted into a fresh ARGB32 bitmap of the same pixel size.
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(surface.get(), &sx, &sy);
        int width = 0, height = 0;
        if (cairo_surface_get_type(surface.get()) == CAIRO_SURFACE_TYPE_IMAGE) {
            width = cairo_image_surface_get_width(surface.get());
            height = cairo_image_surface_get_height(surface.get());
        }
        if (width <= 0 || height <= 0)
            return nullptr;
        auto converted = ImageCodec::createSurface(width, height, nullptr);
        if (!converted)
            return nullptr;
        cairo_surface_set_device_scale(converted.get(), sx, sy);
        cairo_t* cr = cairo_create(converted.get());
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(converted.get());
        surface = std::move(converted);
    }
    if (cairo_image_surface_get_width(surface.get()) <= 0 ||
        cairo_image_surface_get_height(surface.get()) <= 0)
        return nullptr;
    return std::make_shared<UIImage>(std::vector<Frame>{{std::move(surface), 0.0}}, scale);
}

std::shared_ptr<UIImage> UIImage::animatedImage(std::vector<Frame> frames, double scale) {
    if (frames.empty())
        return nullptr;
    for (const auto& frame : frames) {
        if (!frame.surface || cairo_surface_get_type(frame.surface.get()) != CAIRO_SURFACE_TYPE_IMAGE ||
            cairo_image_surface_get_format(frame.surface.get()) != CAIRO_FORMAT_ARGB32 ||
            cairo_image_surface_get_width(frame.surface.get()) !=
                cairo_image_surface_get_width(frames.front().surface.get()) ||
            cairo_image_surface_get_height(frame.surface.get()) !=
                cairo_image_surface_get_height(frames.front().surface.get()))
            return nullptr;
        cairo_surface_flush(frame.surface.get());
    }
    return std::make_shared<UIImage>(std::move(frames), scale > 0 ? scale : 1.0);
}

CGSize UIImage::size() const {
    return CGSizeMake(pixelWidth() / m_scale, pixelHeight() / m_scale);
}

int UIImage::pixelWidth() const {
    return cairo_image_surface_get_width(cairoSurface());
}

int UIImage::pixelHeight() const {
    return cairo_image_surface_get_height(cairoSurface());
}

const uint8_t* UIImage::pixelData() const {
    return cairo_image_surface_get_data(cairoSurface());
}

int UIImage::stride() const {
    return cairo_image_surface_get_stride(cairoSurface());
}

uint32_t UIImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return 0;
    return reinterpret_cast<const uint32_t*>(pixelData() + size_t(y) * stride())[x];
}

double UIImage::duration() const {
    double total = 0;
    for (const auto& frame : m_frames)
        total += frame.delay;
    return total;
}

std::shared_ptr<UIImage> UIImage::frameImage(size_t index) const {
    if (index >= m_frames.size())
        return nullptr;
    return std::make_shared<UIImage>(std::vector<Frame>{{m_frames[index].surface, 0.0}}, m_scale);
}

std::optional<Value::Bytes> UIImage::jpegData(float quality, Error* error) const {
    return JpegCodec::encode(cairoSurface(), quality, error);
}

std::optional<Value::Bytes> UIImage::pngData(Error* error) const {
    return PngCodec::encode(cairoSurface(), error);
}
