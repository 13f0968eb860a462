#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"
#include "Platform/UI/UIImageView.h"
#include "Util/OVDownloader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class OVWebImageView;
class UIActivityIndicatorView;
class UIImage;

// Told of the end of each download of an OVWebImageView and of its progress; both do
// nothing unless overridden. A picture served from the cache is not reported. Held
// weakly.
class OVWebImageViewDelegate {
  public:
    virtual ~OVWebImageViewDelegate() = default;
    // The error is set when the download failed or its body is no picture.
    virtual void onImageLoaded(OVWebImageView& /*imageView*/, const std::optional<Error>& /*error*/) {}
    virtual void onImageLoadingProgressUpdate(OVWebImageView& /*imageView*/, float /*progress*/) {}
};

// OVWebImageView shows the picture at a URL: from the download cache when it is there,
// else downloaded with a new OVDownloader while a grey spinner turns. Plain pictures are
// decoded and shown; animated GIFs play every frame in a loop, and a still preview of
// their first frame is written next to the cached file ("<file>0"). A newly shown
// picture may fade or flip in. A placeholder set with setImage stays until a decoded
// picture replaces it.
//
// Setting another URL, stopLoading, or freeing the view ends the running download:
// its answer then changes nothing. A body that is no picture (a server's error page)
// leaves the placeholder, is removed from the cache, and is reported as an error.
// Main thread only; the preview file is written on a worker.
class OVWebImageView : public UIImageView, public OVDownloaderDelegate {
  public:
    enum Animation : int { AnimationNone = 0, AnimationFade = 1, AnimationFlip = 2 };
    static constexpr double FadeDuration = 0.4;
    static constexpr double FlipDuration = 0.5;
    static constexpr float PreviewQuality = 0.8f;

    static std::shared_ptr<OVWebImageView> create(CGRect frame = CGRectZero) {
        return make<OVWebImageView>(frame);
    }
    void initWithFrame(CGRect frame) override;
    ~OVWebImageView() override;

    std::shared_ptr<OVWebImageViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OVWebImageViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // Storing a URL starts loading it at once while autoLoading is on, replacing a load
    // in progress.
    const std::string& url() const { return m_webUrl; }
    void setUrl(std::string url);
    // The cache directory for lookups and downloads; empty means the downloader's
    // default.
    std::string cacheDir;
    bool autoLoading = true;
    // A GIF from the cache plays; when off, its still preview shows instead.
    bool autoPlayGif = true;
    // The reveal after loading: AnimationFade, AnimationFlip, or none.
    int animation = AnimationNone;

    bool loading() const { return m_loading; }
    bool isGif() const { return m_isGif; }
    // The pixel size of a GIF's frames, or the point size of a downloaded picture.
    CGSize imageSize() const { return m_imageSize; }
    bool playing() const { return m_playing; }
    bool paused() const { return m_paused; }
    const std::shared_ptr<OVDownloader>& loader() const { return m_loader; }
    const std::shared_ptr<UIActivityIndicatorView>& indicatorView() const { return m_indicatorView; }

    void setIndicator();
    void layoutSubviews() override;
    void startLoading();
    void stopLoading();
    void onLoadingFinish();

    // For a GIF, its first frame; else the picture shown.
    std::shared_ptr<UIImage> image() const;
    // For a GIF, its bytes (or the cached file's); else a JPEG of the picture shown.
    std::optional<Value::Bytes> imageData() const;
    // GIF data plays; anything else is decoded and shown.
    void fillData(const Value::Bytes& data);
    // Plays GIF data, every frame in a loop; false for anything else.
    bool playGif(const Value::Bytes& data);
    // Plays the cached GIF of the URL when it is not playing yet.
    void playGif();
    void pausePlay();
    void resumePlay();

    // Taps on the view send `action` with the view while `target` lives.
    using TapAction = std::function<void(const std::shared_ptr<OVWebImageView>& imageView)>;
    void addTarget(std::weak_ptr<void> target, TapAction action);
    void handleTouches();

    // The still preview of a GIF cached at `path`.
    static std::string GifPreviewPath(const std::string& path);
    // The cached bytes of the URL in the default directory.
    static std::optional<Value::Bytes> downloadedImageData(const std::string& url);
    // Whether the bytes are GIF data ("GIF8" first).
    static bool isGifData(const Value::Bytes& data);

    // OVDownloaderDelegate.
    void onDownloaderFinish(OVDownloader& downloader, const std::optional<Error>& error) override;
    void onDownloaderProgressUpdate(OVDownloader& downloader, float progress) override;

  private:
    void showDecoded(const std::shared_ptr<UIImage>& picture);

    std::weak_ptr<OVWebImageViewDelegate> m_delegate;
    std::string m_webUrl;
    bool m_loading = false;
    std::optional<Value::Bytes> m_imageData;
    std::shared_ptr<OVDownloader> m_loader;
    std::weak_ptr<void> m_target;
    TapAction m_action;
    bool m_playing = false;
    bool m_paused = false;
    bool m_isGif = false;
    CGSize m_imageSize;
    std::shared_ptr<UIActivityIndicatorView> m_indicatorView;
    // The frames of a paused GIF, and the one it stopped at.
    std::vector<std::shared_ptr<UIImage>> m_pausedFrames;
    size_t m_pausedFrame = 0;
};
