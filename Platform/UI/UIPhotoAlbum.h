#pragma once

#include "Platform/Core/Error.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIImage;

// UIPhotoAlbum stands in for the device's saved-photos album: a folder of image files
// under the home root (<home>/Media/Photos), which the image picker's photo library
// shows and into which the app saves photos. Saving runs on a worker queue and writes
// one new JPEG file (IMG_0001.JPG, IMG_0002.JPG, ...); its completion runs on the main
// thread with nothing on success or the error (a folder that cannot be made or
// written, an image that cannot be encoded). Listing and saving are thread-safe.
class UIPhotoAlbum {
  public:
    static constexpr const char* ErrorDomain = "KorvanePhotoAlbumErrorDomain";

    static std::filesystem::path directory();
    // The album's image files (JPEG, PNG, GIF), oldest name first.
    static std::vector<std::filesystem::path> imagePaths();
    // Writes the image into the album now, on the calling thread.
    static std::optional<Error> save(const UIImage& image);
};

// Saves the image into the album on a worker queue; the completion (if any) runs on
// the main run loop with the outcome.
void UIImageWriteToSavedPhotosAlbum(std::shared_ptr<UIImage> image,
                                    std::function<void(std::optional<Error>)> completion = {});
