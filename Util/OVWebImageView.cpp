#include "Util/OVWebImageView.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/WorkerQueue.h"
#include "Platform/Graphics/GifDecoder.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATransition.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Util/ScreenScale.h"

#include <algorithm>
#include <filesystem>

namespace {

// The first frame of a GIF as a JPEG beside its cached file. Runs on a worker.
bool writeGifPreview(const Value::Bytes& data, const std::string& path) {
    auto gif = UIImage::imageWithData(data);
    if (!gif)
        return false;
    auto jpeg = gif->frameImage(0)->jpegData(OVWebImageView::PreviewQuality);
    if (!jpeg)
        return false;
    return !AtomicFile::write(path,
                              std::string_view(reinterpret_cast<const char*>(jpeg->data()), jpeg->size()));
}

} // namespace

OVWebImageView::~OVWebImageView() {
    stopLoading();
}

void OVWebImageView::initWithFrame(CGRect frame) {
    UIImageView::initWithFrame(frame);
    autoLoading = true;
    autoPlayGif = true;
    setIndicator();
}

void OVWebImageView::setIndicator() {
    if (m_indicatorView)
        return;
    CGFloat side = 30 * screenScaleFactor();
    m_indicatorView = UIActivityIndicatorView::createWithStyle(UIActivityIndicatorViewStyleGray);
    m_indicatorView->setFrame(CGRectMake(0, 0, side, side));
    m_indicatorView->setCenter(CGPointMake(bounds().size.width / 2, bounds().size.height / 2));
    m_indicatorView->setHidden(true);
    addSubview(m_indicatorView);
}

void OVWebImageView::layoutSubviews() {
    UIImageView::layoutSubviews();
    if (m_indicatorView)
        m_indicatorView->setCenter(CGPointMake(bounds().size.width / 2, bounds().size.height / 2));
}

void OVWebImageView::setUrl(std::string url) {
    m_webUrl = std::move(url);
    if (autoLoading) {
        stopLoading();
        startLoading();
    }
}

void OVWebImageView::startLoading() {
    if (m_loading)
        return;
    m_isGif = false;
    m_playing = false;
    m_loading = true;
    m_indicatorView->setHidden(false);
    m_indicatorView->startAnimating();

    if (auto cached = OVDownloader::dataHasDownloaded(m_webUrl, cacheDir)) {
        m_loading = false;
        m_loader.reset();
        if (isGifData(*cached)) {
            m_isGif = true;
            if (autoPlayGif) {
                playGif(*cached);
            } else {
                // The preview is written next to the default directory's file, as every
                // download of the app uses that directory.
                setImage(
                    UIImage::imageWithContentsOfFile(GifPreviewPath(OVDownloader::cachedFilePath(m_webUrl))));
            }
        } else {
            // Cached bytes that do not decode clear the view; the file stays.
            setImage(UIImage::imageWithData(*cached));
        }
        onLoadingFinish();
        return;
    }

    auto loader = OVDownloader::create(m_webUrl);
    if (!cacheDir.empty())
        loader->setDownloadDir(cacheDir);
    loader->setDelegate(std::weak_ptr<OVDownloaderDelegate>(self<OVWebImageView>()));
    m_loader = loader;
    loader->start();
}

void OVWebImageView::stopLoading() {
    if (m_loader) {
        m_loader->setDelegate({});
        m_loader->stop();
        m_loader.reset();
    }
    m_loading = false;
}

void OVWebImageView::onLoadingFinish() {
    m_loading = false;
    m_indicatorView->stopAnimating();
    m_indicatorView->setHidden(true);
    if (animation == AnimationFlip) {
        UIView::transitionWithView(
            self<UIView>(), FlipDuration,
            UIViewAnimationOptionTransitionFlipFromRight | UIViewAnimationOptionCurveEaseOut, {}, {});
    } else if (animation == AnimationFade) {
        auto fade = CATransition::animation();
        fade->type = kCATransitionFade;
        fade->duration = FadeDuration;
        fade->timingFunction = kCAMediaTimingFunctionEaseOut;
        layer().addAnimation(fade, "Fade");
    }
}

std::shared_ptr<UIImage> OVWebImageView::image() const {
    if (m_isGif) {
        auto data = imageData();
        if (!data)
            return nullptr;
        auto gif = UIImage::imageWithData(*data);
        return gif ? gif->frameImage(0) : nullptr;
    }
    return UIImageView::image();
}

std::optional<Value::Bytes> OVWebImageView::imageData() const {
    if (m_isGif) {
        if (m_imageData)
            return m_imageData;
        return OVDownloader::dataHasDownloaded(m_webUrl, cacheDir);
    }
    if (auto shown = UIImageView::image())
        return shown->jpegData(0.9f);
    return std::nullopt;
}

void OVWebImageView::fillData(const Value::Bytes& data) {
    if (isGifData(data)) {
        m_isGif = true;
        m_imageData = data;
        playGif(data);
    } else {
        setImage(UIImage::imageWithData(data));
    }
}

bool OVWebImageView::isGifData(const Value::Bytes& data) {
    return data.size() >= 4 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8';
}

bool OVWebImageView::playGif(const Value::Bytes& data) {
    if (!isGifData(data))
        return false;
    std::vector<std::shared_ptr<UIImage>> frames;
    double total = 0;
    if (auto gif = UIImage::imageWithData(data)) {
        for (size_t i = 0; i < gif->frameCount(); ++i) {
            frames.push_back(gif->frameImage(i));
            double delay = gif->frames()[i].delay;
            // A frame without a delay would make the whole loop run at once.
            total += delay > 0 ? delay : GifDecoder::DefaultDelay;
        }
        m_imageSize = CGSizeMake(gif->pixelWidth(), gif->pixelHeight());
    }
    m_paused = false;
    m_pausedFrames.clear();
    // Whatever way a GIF starts, it is playing: pause and resume then act on it rather
    // than restart it.
    m_playing = true;
    setAnimationImages(std::move(frames));
    setAnimationDuration(total);
    setAnimationRepeatCount(0);
    startAnimating();
    return true;
}

void OVWebImageView::playGif() {
    if (!m_isGif || m_playing)
        return;
    if (auto data = OVDownloader::dataHasDownloaded(m_webUrl, cacheDir))
        playGif(*data);
    m_playing = true;
}

void OVWebImageView::pausePlay() {
    if (m_paused)
        return;
    m_paused = true;
    // The frame on screen stays while paused; resuming goes on from it.
    auto shown = displayedImage();
    m_pausedFrames = animationImages();
    auto at = std::find(m_pausedFrames.begin(), m_pausedFrames.end(), shown);
    m_pausedFrame = at == m_pausedFrames.end() ? 0 : static_cast<size_t>(at - m_pausedFrames.begin());
    stopAnimating();
    setImage(shown);
}

void OVWebImageView::resumePlay() {
    if (!m_playing && m_isGif) {
        playGif();
        return;
    }
    if (!m_paused)
        return;
    m_paused = false;
    std::vector<std::shared_ptr<UIImage>> frames = m_pausedFrames;
    std::rotate(frames.begin(),
                frames.begin() + static_cast<std::ptrdiff_t>(std::min(m_pausedFrame, frames.size())),
                frames.end());
    m_pausedFrames.clear();
    setAnimationImages(std::move(frames));
    startAnimating();
}

void OVWebImageView::addTarget(std::weak_ptr<void> target, TapAction action) {
    m_target = std::move(target);
    m_action = std::move(action);
    setUserInteractionEnabled(true);
    auto tap = UITapGestureRecognizer::create();
    std::weak_ptr<OVWebImageView> weak = self<OVWebImageView>();
    tap->addAction([weak](UIGestureRecognizer&) {
        if (auto view = weak.lock())
            view->handleTouches();
    });
    addGestureRecognizer(tap);
}

void OVWebImageView::handleTouches() {
    if (m_target.expired() || !m_action)
        return;
    m_action(self<OVWebImageView>());
}

std::string OVWebImageView::GifPreviewPath(const std::string& path) {
    return path + "0";
}

std::optional<Value::Bytes> OVWebImageView::downloadedImageData(const std::string& url) {
    return OVDownloader::dataHasDownloaded(url);
}

void OVWebImageView::onDownloaderFinish(OVDownloader& downloader, const std::optional<Error>& error) {
    // Only the download this view is waiting for may change it.
    if (&downloader != m_loader.get())
        return;
    // NOTE: the delegate may let go of this view; it stays until this call is done.
    auto self = this->self<OVWebImageView>();
    auto keep = m_loader;
    m_isGif = false;
    std::optional<Error> reported = error;
    if (!error) {
        Value::Bytes data = downloader.data().value_or(Value::Bytes{});
        if (playGif(data)) {
            m_isGif = true;
            m_imageData = data;
            std::string preview = GifPreviewPath(downloader.filePath());
            // The end is announced on the main loop, so whoever waits there for the
            // preview notices it.
            WorkerQueue::global().asyncThen(
                [data = std::move(data), preview] { return writeGifPreview(data, preview); }, [](bool) {});
        } else {
            Error decodeError;
            if (auto picture = UIImage::imageWithData(data, &decodeError)) {
                setImage(picture);
                m_imageSize = picture->size();
            } else {
                // Not a picture (a server's error page, say): the placeholder stays, and
                // the body must not be served from the cache next time.
                reported = decodeError;
                std::error_code ignored;
                std::filesystem::remove(downloader.filePath(), ignored);
            }
        }
    } else {
        Log::error("picture download failed: " + error->localizedDescription());
    }
    // The view is idle before the delegate hears of the end, so a delegate that starts
    // another load from its message keeps that load.
    m_loader.reset();
    onLoadingFinish();
    if (auto delegate = m_delegate.lock())
        delegate->onImageLoaded(*this, reported);
}

void OVWebImageView::onDownloaderProgressUpdate(OVDownloader& downloader, float progress) {
    if (&downloader != m_loader.get())
        return;
    if (auto delegate = m_delegate.lock())
        delegate->onImageLoadingProgressUpdate(*this, progress);
}
