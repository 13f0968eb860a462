/*
 * Stores photos as numbered JPEG files in one folder and lists the image files found there and in
 * the user's pictures folder. The asynchronous save hands the work to a worker queue, which calls
 * the same save() that callers can use directly. A mutex shared by all saves guards the choice of
 * a file name. Failures come back as Error values in the album's own domain.
 */
#include "Platform/UI/UIPhotoAlbum.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/WorkerQueue.h"
#include "Platform/Graphics/UIImage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr float SavedJPEGQuality = 0.9f;

// Saves are serialised so that two of them never pick the same file name.
std::mutex& saveMutex() {
    static std::mutex mutex;
    return mutex;
}

bool isImageFile(const fs::path& path) {
    std::string extension = path.extension().string();
    // Lower-casing lets the album's own ".JPG" files match. The unsigned char parameter matters
    // because tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".gif";
}

// The image files directly inside the folder, by name.
std::vector<fs::path> imageFilesIn(const fs::path& folder) {
    std::vector<fs::path> paths;
    std::error_code error;
    // A folder that is missing or cannot be opened gives an empty list, since the error ends the
    // loop before its first pass.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error) && isImageFile(it->path()))
            paths.push_back(it->path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

Error albumError(const std::string& description) {
    return Error(UIPhotoAlbum::ErrorDomain, -1, description);
}

} // namespace

fs::path UIPhotoAlbum::directory() {
    return Paths::homeRoot() / "Media" / "Photos";
}

std::vector<fs::path> UIPhotoAlbum::imagePaths() {
    return imageFilesIn(directory());
}

std::vector<fs::path> UIPhotoAlbum::libraryPaths() {
    auto paths = imagePaths();
    // An empty path is skipped, leaving the album's files alone.
    if (fs::path pictures = Paths::userPicturesDirectory(); !pictures.empty()) {
        auto more = imageFilesIn(pictures);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    return paths;
}

std::optional<Error> UIPhotoAlbum::save(const UIImage& image) {
    Error encodeError;
    auto data = image.jpegData(SavedJPEGQuality, &encodeError);
    if (!data)
        return albumError("the photo could not be encoded: " + encodeError.localizedDescription());
    // Taken after encoding, so slow encodes can overlap, and held until the file is written, so no
    // other save in this process sees the same number as free.
    std::lock_guard lock(saveMutex());
    fs::path folder = directory();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        return albumError("the photo album folder " + folder.string() + " cannot be made");
    // Takes the lowest free number, so gaps are filled: with IMG_0001.JPG and IMG_0003.JPG
    // present, the next photo is IMG_0002.JPG.
    for (int number = 1; number < 1'000'000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", number);
        fs::path path = folder / name;
        if (fs::exists(path, error))
            continue;
        std::string_view contents(reinterpret_cast<const char*>(data->data()), data->size());
        if (auto writeError = AtomicFile::write(path, contents, 0600))
            return albumError("the photo could not be written to the album: " +
                              writeError->localizedDescription());
        return std::nullopt;
    }
    return albumError("the photo album is full");
}

void UIImageWriteToSavedPhotosAlbum(std::shared_ptr<UIImage> image,
                                    std::function<void(std::optional<Error>)> completion) {
    WorkerQueue::global().asyncThen(
        [image = std::move(image)]() -> std::optional<Error> {
            // Checked here so that a missing image reaches the completion by the same route as
            // other errors.
            if (!image)
                return albumError("there is no photo to save");
            return UIPhotoAlbum::save(*image);
        },
        [completion = std::move(completion)](std::optional<Error> error) {
            if (completion)
                completion(std::move(error));
        });
}
