#pragma once

#include "Platform/UI/UIActionSheet.h"
#include "Queries/ImageBrowseVCDelegate.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVWebImageView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIControl;
class UIGestureRecognizer;
class UIImage;
class UILabel;
class UIScrollView;

// ImageBrowseVC shows a report's photos full screen over everything else: one page per
// photo, swiped sideways, each zoomable by pinching or by a double tap, with a counter
// at the top right and a button that saves the shown photo to the album.
//
// The opener sets the paths, the index of the tapped photo and a delegate that knows
// where each thumbnail lies on the window, then calls show() and lets go: the browser
// lives as a child of the window's root screen, with its view on the window, until a
// single tap flies the photo back to its thumbnail and closes it. Photos load through
// remote image views, the small version first (usually cached by the grid), then the
// full-size one. Only a downloaded photo is saved; the album write runs on a worker
// and its outcome is told on the main thread. Main thread otherwise.
class ImageBrowseVC : public OVBaseViewController, public OVWebImageViewDelegate {
  public:
    // The tag by which a page's image view is found.
    static constexpr int ImageViewTag = 4369;
    static constexpr double FitDuration = 0.35;
    static constexpr double CloseDuration = 0.35;
    static constexpr CGFloat MinimumMaximumZoom = 2.0;
    // How far a zoomed page may be dragged past its edges, across and down.
    static constexpr CGFloat HorizontalOverscroll = 10;
    static constexpr CGFloat VerticalOverscroll = 50;

    // How a photo of `imageSize` fits a page of `pageSize`: its shown size and the
    // page's largest zoom. A photo larger than the page shrinks to fit (a hair smaller)
    // and may zoom back up to its own size, at least to twice; a smaller one keeps its
    // size and zooms to twice.
    struct Fit {
        CGSize displaySize;
        CGFloat maximumZoomScale;
    };
    static Fit fitImage(CGSize imageSize, CGSize pageSize);
    // The counter when the browser opens ("2/5") and after a swipe ("3 / 5").
    static std::string openingCounterText(int64_t index, size_t count);
    static std::string swipedCounterText(int index, size_t count);
    // An offset of a zoomed page held within `slack` points past either edge, when the
    // content is larger than the bounds along that axis.
    static CGFloat heldOffset(CGFloat offset, CGFloat contentLength, CGFloat boundsLength, CGFloat slack);

    ~ImageBrowseVC() override;

    std::weak_ptr<ImageBrowseVCDelegate> delegate;
    int currentIndex = 0;
    std::vector<std::string> largePaths;
    std::vector<std::string> smallPaths;
    std::shared_ptr<UIScrollView> scrolview;
    std::vector<std::shared_ptr<UIScrollView>> subScollArr;
    std::shared_ptr<UILabel> indexLabel;
    std::weak_ptr<UIButton> saveBtn;
    bool isZooming = false;

    // Shows the browser over the root screen of the application's window.
    void show();
    void presentFromViewController(const std::shared_ptr<UIViewController>& controller);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // OVWebImageViewDelegate: a page's download ended; its photo is fitted again.
    void onImageLoaded(OVWebImageView& imageView, const std::optional<Error>& error) override;

    // Scroll views: the pager and the pages.
    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& scrollView) override;
    void scrollViewWillBeginZooming(UIScrollView& scrollView, const std::shared_ptr<UIView>& view) override;
    void scrollViewDidEndZooming(UIScrollView& scrollView, const std::shared_ptr<UIView>& view,
                                 CGFloat scale) override;
    void scrollViewDidZoom(UIScrollView& scrollView) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;

    // Gestures and buttons.
    void tap(UIGestureRecognizer& recognizer);
    void doubleTap(UIGestureRecognizer& recognizer);
    void saveImage(const std::shared_ptr<UIControl>& sender);

    // The image view of a page, or null.
    std::shared_ptr<OVWebImageView> imageViewAtIndex(int index) const;
    // Whether the image view shows a downloaded photo, not the placeholder.
    bool showsDownloadedPhoto(const OVWebImageView& imageView) const;

  private:
    void setupScrollView();
    void createImageViewAtIndex(int index);
    void resetScrollViewWithImageView(const std::shared_ptr<OVWebImageView>& imageView);
    void setupIndexView();
    void setupSaveBtn();
    void saveShownPhoto();
    void showMessage(const std::string& text);
    void setNavigationBarHidden(bool hidden);
    int pagerIndex() const;
    bool isPage(const UIScrollView& scrollView) const;
    CGRect thumbnailRect(int index);

    std::shared_ptr<UIImage> m_placeholder;
};
