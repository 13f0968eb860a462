#pragma once

#include "Platform/Core/Error.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIImage;

// UIPhotoAlbum stands in for the device's saved-photos album: a folder of image files
// under the home root (<home>/Media/Photos), into which the app saves photos. The image
// picker's photo library shows the album's photos and after them those of the user's
// pictures folder (Paths::userPicturesDirectory), which is only ever read. Saving runs on a worker queue and writes
// one new JPEG file (IMG_0001.JPG, IMG_0002.JPG, ...); its completion runs on the main
// thread with nothing on success or the error (a folder that cannot be made or
// written, an image that cannot be encoded). Listing and saving are thread-safe.
class UIPhotoAlbum {
  public:
    static constexpr const char* ErrorDomain = "KorvanePhotoAlbumErrorDomain";

    static std::filesystem::path directory();
    // The album's image files (JPEG, PNG, GIF), oldest name first.
    static std::vector<std::filesystem::path> imagePaths();
    // What the photo library shows: the album's image files, then the pictures folder's,
    // each oldest name first.
    static std::vector<std::filesystem::path> libraryPaths();
    // Writes the image into the album now, on the calling thread.
    static std::optional<Error> save(const UIImage& image);
};

// Saves the image into the album on a worker queue; the completion (if any) runs on
// the main run loop with the outcome.
void UIImageWriteToSavedPhotosAlbum(std::shared_ptr<UIImage> image,
                                    std::function<void(std::optional<Error>)> completion = {});
