/*
 * Loads, wraps, caches and draws bitmap images, each a list of cairo surfaces with a scale that
 * turns pixels into points. A named image is looked up in the cache, then in the bundle; its file
 * is read, decoded under the current limits and wrapped by the constructor. Drawing either
 * stretches the whole bitmap or, when cap insets are set, cuts it into nine slices. The decode
 * limits and the named cache are shared by all threads, each behind its own mutex. Derived images
 * share the pixel surfaces instead of copying them.
 */
#include "Platform/Graphics/UIImage.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Graphics/CairoHandle.h"
#include "Platform/Graphics/ImageCodec.h"
#include "Platform/Graphics/JpegCodec.h"
#include "Platform/Graphics/PngCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

CairoSurfacePtr adoptCairoSurface(cairo_surface_t* surface) {
    if (!surface)
        return nullptr;
    return CairoSurfacePtr(Cairo::Surface(surface));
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

// The transparent comparator std::less<> lets a string_view be looked up without building a
// string. Hold the mutex for every access to the map.
struct NamedCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UIImage>, std::less<>> images;
};

NamedCache& namedCache() {
    static NamedCache cache;
    return cache;
}

} // namespace

// Answers a copy, so the lock is not held while an image is decoded under these limits.
UIImage::DecodeLimits UIImage::decodeLimits() {
    std::lock_guard lock(limitsMutex());
    return currentLimits();
}

void UIImage::setDecodeLimits(const DecodeLimits& limits) {
    // Built before the lock is taken: its callback calls this same function, and the mutex is not
    // recursive.
    static const SharedState::Reset reset([] { setDecodeLimits({}); });
    std::lock_guard lock(limitsMutex());
    currentLimits() = limits;
}

// The device scale makes cairo measure the surfaces in points when they are used as a source. It
// is set on the surface itself, so wrapping one surface again at another scale also changes how
// the earlier image draws. Each frame must have a surface.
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
    // "icon@2x" gives 2 and "icon@3x" gives 3. The length test keeps the indexing in range and
    // leaves a stem that is just "@2x" at scale 1.
    double scale = 1.0;
    if (stem.size() > 3 && stem[stem.size() - 3] == '@' && stem.back() == 'x' &&
        (stem[stem.size() - 2] == '2' || stem[stem.size() - 2] == '3'))
        scale = stem[stem.size() - 2] - '0';
    return imageWithData(data, scale, error);
}

// Answers the cached image for a name or searches the bundle for it. The key is the name as given,
// so "a" and "a.png" are separate entries. Failures are not cached, so a missing image is searched
// for again on the next call.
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
    // The stem is cut from the name itself because path.stem() would drop the folder:
    // "icons/a.png" must give "icons/a" with type "png".
    std::string stem = file.has_extension()
                           ? std::string(name.substr(0, name.size() - file.extension().string().size()))
                           : std::string(name);
    std::vector<std::string> types;
    if (file.has_extension())
        types.push_back(file.extension().string().substr(1));
    else
        types = {"png", "jpg", "gif"};
    // The variant drawn for the screen's scale first, then the finer ones, then
    // the coarser.
    double screenScale = Settings::shared().screenScale();
    std::vector<const char*> suffixes = screenScale >= 3   ? std::vector<const char*>{"@3x", "@2x", ""}
                                        : screenScale >= 2 ? std::vector<const char*>{"@2x", "@3x", ""}
                                                           : std::vector<const char*>{"", "@2x", "@3x"};
    std::shared_ptr<UIImage> image;
    for (const auto& type : types) {
        for (const char* suffix : suffixes) {
            if (auto path = Bundle::main().pathForResource(stem + suffix, type))
                image = imageWithContentsOfFile(*path);
            if (image)
                break;
        }
        if (image)
            break;
    }
    // The lock was released during loading, so two threads may both load a name; emplace keeps the
    // entry that came first.
    if (image) {
        std::lock_guard lock(cache.mutex);
        cache.images.emplace(std::string(name), image);
    }
    return image;
}

// Images already handed out stay alive through their own shared pointers; only later lookups load
// again.
void UIImage::clearNamedImageCache() {
    auto& cache = namedCache();
    std::lock_guard lock(cache.mutex);
    cache.images.clear();
}

// Wraps a surface as a single-frame image. An ARGB32 image surface is used as it is, without a
// copy, so later drawing into it shows in the image. The flush brings pending drawing into the
// pixels before they are read.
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
        // Only image surfaces can be asked for a pixel size. Other types keep 0 by 0 and are
        // refused just below.
        if (cairo_surface_get_type(surface.get()) == CAIRO_SURFACE_TYPE_IMAGE) {
            width = cairo_image_surface_get_width(surface.get());
            height = cairo_image_surface_get_height(surface.get());
        }
        if (width <= 0 || height <= 0)
            return nullptr;
        auto converted = ImageCodec::createSurface(width, height, nullptr);
        if (!converted)
            return nullptr;
        // With the source's device scale on the target, the paint maps pixel to pixel: 200 pixels
        // at scale 2 are 100 units on both sides. The SOURCE operator copies alpha as it is, and
        // the context is dropped before the surface is handed on.
        cairo_surface_set_device_scale(converted.get(), sx, sy);
        Cairo::Context cr(cairo_create(converted.get()));
        cairo_set_source_surface(cr.get(), surface.get(), 0, 0);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
        cr.reset();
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
    // One unsuitable frame refuses the whole animation: all must be ARGB32 image surfaces of the
    // first frame's pixel size. The first pass checks the first frame's own pointer, so later
    // passes can read its size.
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
    // 200 pixels at scale 2 are 100 points.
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

// Answers the premultiplied ARGB32 word, alpha in the top byte. Outside the image it answers 0,
// which a fully transparent pixel gives too. The stride is in bytes, so the row offset is added
// before the cast to words.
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

// Shares the frame's surface and keeps the scale, but not the cap insets, resizing mode or delay.
// An index past the end answers null.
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

// Works on a copy that shares the pixels, so this image keeps its own insets. Negative insets
// become 0.
std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets, ResizingMode mode) const {
    auto image = std::make_shared<UIImage>(*this);
    auto clamp = [](double value) { return std::max(0.0, value); };
    image->m_capInsets = {clamp(insets.top), clamp(insets.left), clamp(insets.bottom), clamp(insets.right)};
    image->m_resizingMode = mode;
    return image;
}

// Turns the older cap sizes into insets that leave one point in the middle to stretch: 21 points
// wide with a left cap of 10 gives a right inset of 21 - 10 - 1 = 10. A cap of 0 leaves both
// insets of that axis at 0, so the whole axis stretches.
std::shared_ptr<UIImage> UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const {
    CGSize points = size();
    UIEdgeInsets insets;
    if (leftCapWidth > 0) {
        insets.left = leftCapWidth;
        insets.right = std::max(0.0, points.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        insets.top = topCapHeight;
        insets.bottom = std::max(0.0, points.height - topCapHeight - 1);
    }
    return resizableImageWithCapInsets(insets, ResizingMode::Stretch);
}

namespace {

// Where one slice of a capped image comes from and goes, along one axis, in points.
struct Span {
    double source;
    double sourceLength;
    double target;
    double targetLength;
};

// The three spans (first cap, middle, last cap) of one axis. Caps that do not fit in
// the target shrink in proportion and the middle disappears.
std::array<Span, 3> spans(double length, double first, double last, double target, double targetLength) {
    // Caps of 10 and 30 in a target of 20 give a fit of 0.5, so they take 5 and 15 and the middle
    // gets 0. With room to spare, a length of 21 with caps of 10, drawn at 100 over 60 points,
    // gives targets 100 to 110, 110 to 150 and 150 to 160.
    double fit = first + last > targetLength && first + last > 0 ? targetLength / (first + last) : 1.0;
    double firstTarget = first * fit, lastTarget = last * fit;
    return {{{0, first, target, firstTarget},
             {first, length - first - last, target + firstTarget, targetLength - firstTarget - lastTarget},
             {length - last, last, target + targetLength - lastTarget, lastTarget}}};
}

} // namespace

void UIImage::drawInRect(cairo_t* cr, CGRect rect, cairo_operator_t op, cairo_filter_t filter) const {
    CGSize points = size();
    if (!cr || rect.size.width <= 0 || rect.size.height <= 0 || points.width <= 0 || points.height <= 0)
        return;
    // This outer save is matched on both ways out, so the operator, clip and transform do not leak
    // to the caller.
    cairo_save(cr);
    cairo_set_operator(cr, op);
    if (m_capInsets == UIEdgeInsetsZero) {
        // The clip is needed because a padded source covers the whole plane, and the paint would
        // otherwise spill outside the rectangle.
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr);
        cairo_translate(cr, rect.origin.x, rect.origin.y);
        cairo_scale(cr, rect.size.width / points.width, rect.size.height / points.height);
        cairo_set_source_surface(cr, cairoSurface(), 0, 0);
        // Filter and extend belong to the pattern that cairo_set_source_surface has just created,
        // so they must be set after it, each time.
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        // The edge pixels are extended rather than faded into transparency, so a
        // stretched image keeps a crisp border inside its rectangle.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
        return;
    }
    auto columns = spans(points.width, m_capInsets.left, m_capInsets.right, rect.origin.x, rect.size.width);
    auto rows = spans(points.height, m_capInsets.top, m_capInsets.bottom, rect.origin.y, rect.size.height);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Span& x = columns[column];
            const Span& y = rows[row];
            // An inset of 0 or a vanished middle gives an empty span, and its slices are skipped.
            if (x.sourceLength <= 0 || y.sourceLength <= 0 || x.targetLength <= 0 || y.targetLength <= 0)
                continue;
            // Each slice becomes a bitmap of its own so that tiling repeats the slice,
            // not the whole image.
            int px = int(std::lround(x.source * m_scale)), py = int(std::lround(y.source * m_scale));
            // A slice thinner than half a pixel rounds to 0 and is raised to 1 so that it still
            // shows. The limits that follow then keep the copy below from reading past the right
            // or bottom edge.
            int pw = std::max(1, int(std::lround(x.sourceLength * m_scale)));
            int ph = std::max(1, int(std::lround(y.sourceLength * m_scale)));
            pw = std::min(pw, pixelWidth() - px);
            ph = std::min(ph, pixelHeight() - py);
            if (pw <= 0 || ph <= 0)
                continue;
            auto slice = ImageCodec::createSurface(pw, ph, nullptr);
            if (!slice)
                continue;
            // Rows are copied one by one because the two strides may differ; a pixel takes 4
            // bytes.
            for (int line = 0; line < ph; ++line)
                std::memcpy(cairo_image_surface_get_data(slice.get()) +
                                size_t(line) * cairo_image_surface_get_stride(slice.get()),
                            pixelData() + size_t(py + line) * stride() + size_t(px) * 4, size_t(pw) * 4);
            cairo_surface_mark_dirty(slice.get());
            cairo_surface_set_device_scale(slice.get(), m_scale, m_scale);

            // Corners are scaled even in tile mode. Edges and centre repeat at their natural size
            // and are cut by the clip.
            bool tile = m_resizingMode == ResizingMode::Tile && (row == 1 || column == 1);
            cairo_save(cr);
            cairo_rectangle(cr, x.target, y.target, x.targetLength, y.targetLength);
            cairo_clip(cr);
            cairo_translate(cr, x.target, y.target);
            // Dividing by the slice's rounded size rather than the span's length makes it fill its
            // target exactly: 3 pixels at scale 2 are 1.5 points, so a target of 6 scales by 4.
            if (!tile)
                cairo_scale(cr, x.targetLength / (pw / m_scale), y.targetLength / (ph / m_scale));
            cairo_set_source_surface(cr, slice.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), filter);
            cairo_pattern_set_extend(cairo_get_source(cr), tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}
