/*
 * Runs the photo browser from opening to closing. Loading the view builds a pager, one zoomable
 * page per large path, the save button and the counter; page i lies i screen widths across and is
 * entry i of subScollArr. A picture is fitted to its page on creation and again when a load ends.
 * One object is the delegate of both the pager and the pages, so isPage() tells their callbacks
 * apart. pagerIndex() reads the page from the pager's offset, while currentIndex keeps it for
 * closing and saving. The paths, currentIndex and delegate must be set before the view loads.
 */
#include "Queries/ImageBrowseVC.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIPhotoAlbum.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UIWindow.h"
#include "Util/HUDView.h"
#include "Util/OVBlockActionSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Applied only to photos that fitImage() scales, leaving them 1% short of the page.
constexpr CGFloat kShrink = 0.99;

} // namespace

// A 1500 by 1000 photo on a 375 by 667 page gives scale min(0.25, 0.667) = 0.25, so it shows at
// 371.25 by 247.5 and may zoom to 1 / 0.25 = 4. A 100 by 100 photo gives 3.75, above 1, and keeps
// its size with a zoom of 2. A photo with an empty side returns early, before its sides are
// divided by.
ImageBrowseVC::Fit ImageBrowseVC::fitImage(CGSize imageSize, CGSize pageSize) {
    Fit fit{imageSize, MinimumMaximumZoom};
    if (imageSize.width <= 0 || imageSize.height <= 0)
        return fit;
    CGFloat scale = std::min(pageSize.width / imageSize.width, pageSize.height / imageSize.height);
    if (scale <= 1) {
        fit.maximumZoomScale = std::max<CGFloat>(1 / scale, MinimumMaximumZoom);
        fit.displaySize = CGSizeMake(imageSize.width * scale * kShrink, imageSize.height * scale * kShrink);
    }
    return fit;
}

// The index is already one-based: the caller adds 1. The casts make the arguments match %ld and
// %lu.
std::string ImageBrowseVC::openingCounterText(int64_t index, size_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "%ld/%lu", static_cast<long>(index), static_cast<unsigned long>(count));
    return text;
}

std::string ImageBrowseVC::swipedCounterText(int index, size_t count) {
    char text[64];
    std::snprintf(text, sizeof text, "%d / %lu", index, static_cast<unsigned long>(count));
    return text;
}

// With content 600, bounds 375 and slack 10 the range is -10 to 235, so -30 becomes -10 and 300
// becomes 235. Content that fits is returned untouched; for content 300 the upper limit would be
// -65, below the lower one, which std::clamp does not allow.
CGFloat ImageBrowseVC::heldOffset(CGFloat offset, CGFloat contentLength, CGFloat boundsLength,
                                  CGFloat slack) {
    if (contentLength <= boundsLength)
        return offset;
    return std::clamp(offset, -slack, contentLength - boundsLength + slack);
}

// The fit animation's block shares ownership of a page and its image view, so these can outlive
// the browser; they are detached from it here. The pager is null if the view never loaded.
ImageBrowseVC::~ImageBrowseVC() {
    if (scrolview)
        scrolview->setDelegate({});
    for (auto& page : subScollArr) {
        page->setDelegate({});
        if (auto imageView = std::dynamic_pointer_cast<OVWebImageView>(page->viewWithTag(ImageViewTag)))
            imageView->setDelegate({});
    }
}

// The application delegate's window is preferred and the key window is the fallback. Without a
// root screen nothing is shown.
void ImageBrowseVC::show() {
    std::shared_ptr<UIWindow> window;
    if (auto appDelegate = UIApplication::sharedApplication()->delegate())
        window = appDelegate->window();
    if (!window)
        window = UIApplication::sharedApplication()->keyWindow();
    if (window && window->rootViewController())
        presentFromViewController(window->rootViewController());
}

void ImageBrowseVC::presentFromViewController(const std::shared_ptr<UIViewController>& controller) {
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window || !controller)
        return;
    // Asking for the view loads it if needed, which runs viewDidLoad() and builds the pages from
    // the paths set so far.
    window->addSubview(view());
    // The parent keeps the browser alive after the opener lets go. It must be set before the bar
    // is hidden, because setNavigationBarHidden() looks for the navigation controller there first.
    controller->addChildViewController(sharedAs<UIViewController>());
    didMoveToParentViewController(controller);
    // The view sits on the window rather than in a screen that a navigation controller
    // shows, so no appearance call reaches this screen: the bar is hidden here.
    setNavigationBarHidden(true);
}

void ImageBrowseVC::viewDidLoad() {
    OVBaseViewController::viewDidLoad();
    view()->setFrame(UIScreen::mainScreen()->bounds());
    // The screen below stays visible until the first fit animation turns the background black.
    view()->setBackgroundColor(UIColor::clearColor());
    subScollArr.clear();
    // The placeholder comes first because each page takes it as its initial image. The pager then
    // precedes the button and the counter, so that those lie above it.
    m_placeholder = UIImage::imageNamed("kvneDefaultSmall");
    setupScrollView();
    setupSaveBtn();
    setupIndexView();
}

void ImageBrowseVC::viewWillAppear(bool animated) {
    setNavigationBarHidden(true);
    OVBaseViewController::viewWillAppear(animated);
}

void ImageBrowseVC::viewWillDisappear(bool animated) {
    setNavigationBarHidden(false);
    OVBaseViewController::viewWillDisappear(animated);
}

// The parent itself may be the navigation controller, as when the root screen is one; otherwise
// the enclosing one is used. With neither, nothing happens.
void ImageBrowseVC::setNavigationBarHidden(bool hidden) {
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(parentViewController());
    if (!navigation)
        navigation = navigationController();
    if (navigation)
        navigation->setNavigationBarHidden(hidden, false);
}

void ImageBrowseVC::setupScrollView() {
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto pager = UIScrollView::create(screen);
    pager->setDelegate(std::weak_ptr<UIScrollViewDelegate>(sharedAs<ImageBrowseVC>()));
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(true);
    pager->setShowsVerticalScrollIndicator(true);
    pager->setBackgroundColor(UIColor::clearColor());
    // Five photos on a 375-point screen make 1875 points of width; the zero height leaves nothing
    // to page through vertically.
    pager->setContentSize(CGSizeMake(screen.size.width * largePaths.size(), 0));
    view()->addSubview(pager);
    // Set before the pages are made, since createImageViewAtIndex() reads the pager's frame and
    // inserts into it.
    scrolview = pager;
    // Opens on the tapped photo: index 2 on a 375-point screen starts at 750.
    pager->setContentOffset(CGPointMake(currentIndex * pager->frame().size.width, 0));
    for (size_t i = 0; i < largePaths.size(); ++i)
        createImageViewAtIndex(static_cast<int>(i));
}

// Must be called in rising index order, because the page is appended to subScollArr and later
// found there by its index.
void ImageBrowseVC::createImageViewAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(largePaths.size()))
        return;
    auto self = sharedAs<ImageBrowseVC>();
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    CGSize pagerSize = scrolview->frame().size;
    auto page = UIScrollView::create(CGRectMake(index * width, 0, pagerSize.width, pagerSize.height));
    page->setDelegate(std::weak_ptr<UIScrollViewDelegate>(self));
    page->setUserInteractionEnabled(true);
    page->setShowsHorizontalScrollIndicator(false);
    page->setShowsVerticalScrollIndicator(false);
    page->setMinimumZoomScale(1.0);
    // A provisional limit; fitting a picture replaces it with one that suits the picture's size.
    page->setMaximumZoomScale(MinimumMaximumZoom);
    page->setBackgroundColor(UIColor::clearColor());
    page->setBounces(true);
    page->setClipsToBounds(true);
    scrolview->insertSubview(page, static_cast<size_t>(index));

    auto singleTap = UITapGestureRecognizer::create();
    singleTap->setNumberOfTapsRequired(1);
    singleTap->addTarget(self, &ImageBrowseVC::tap);
    page->addGestureRecognizer(singleTap);

    auto imageView = OVWebImageView::create(CGRectZero);
    imageView->setDelegate(std::weak_ptr<OVWebImageViewDelegate>(self));
    imageView->setClipsToBounds(true);
    imageView->setContentMode(UIViewContentModeScaleToFill);
    imageView->setTag(ImageViewTag);
    imageView->setUserInteractionEnabled(true);
    imageView->setImage(m_placeholder);
    imageView->autoLoading = true;
    // A cached small photo shows at once while the full-size one loads.
    if (index < static_cast<int>(smallPaths.size()))
        imageView->setUrl(smallPaths[index]);
    imageView->setUrl(largePaths[index]);

    auto doubleTapRecognizer = UITapGestureRecognizer::create();
    doubleTapRecognizer->setNumberOfTapsRequired(2);
    doubleTapRecognizer->addTarget(self, &ImageBrowseVC::doubleTap);
    imageView->addGestureRecognizer(doubleTapRecognizer);
    // Without this the first tap of a double tap would already close the browser.
    singleTap->requireGestureRecognizerToFail(doubleTapRecognizer);

    // The image view needs its page as superview before the fit below, which finds the page that
    // way.
    page->addSubview(imageView);
    // The tapped photo starts on its thumbnail, so the fit animation appears to lift it out of the
    // grid; the other photos start from an empty frame.
    if (index == currentIndex)
        imageView->setFrame(thumbnailRect(currentIndex));
    resetScrollViewWithImageView(imageView);
    subScollArr.push_back(page);
}

// If the opener is gone the rectangle is empty, and on closing the photo shrinks to nothing at the
// origin.
CGRect ImageBrowseVC::thumbnailRect(int index) {
    auto opener = delegate.lock();
    return opener ? opener->relativeWindowRectForSmallImageViewAtIndex(index) : CGRectZero;
}

// Runs once for the placeholder and again after each load, as the new picture may have another
// size. Without a picture or a page it does nothing.
void ImageBrowseVC::resetScrollViewWithImageView(const std::shared_ptr<OVWebImageView>& imageView) {
    auto picture = imageView ? imageView->image() : nullptr;
    if (!picture)
        return;
    auto page = std::dynamic_pointer_cast<UIScrollView>(imageView->superview());
    if (!page)
        return;
    CGSize pageSize = page->frame().size;
    Fit fit = fitImage(picture->size(), pageSize);
    page->setMaximumZoomScale(fit.maximumZoomScale);
    // Held weakly so that the animation does not prolong the browser's view; the page and image
    // view are held strongly by the block.
    std::weak_ptr<UIView> weakView = view();
    UIView::animateKeyframesWithDuration(
        FitDuration, 0, 0,
        [weakView, imageView, page, fit, pageSize] {
            if (auto browserView = weakView.lock())
                browserView->setBackgroundColor(UIColor::blackColor());
            // Bounds and centre are set rather than the frame, which is not reliable while zooming
            // has left a transform on the view.
            imageView->setBounds(CGRectMake(0, 0, fit.displaySize.width, fit.displaySize.height));
            // Content as large as the page leaves an unzoomed photo nothing to scroll, and
            // heldOffset() then lets its offset through.
            page->setContentSize(pageSize);
            imageView->setCenter(CGPointMake(pageSize.width / 2, pageSize.height / 2));
        },
        {});
}

void ImageBrowseVC::setupIndexView() {
    CGFloat width = UIScreen::mainScreen()->bounds().size.width;
    auto label = UILabel::create(CGRectMake(width - 80, 20, 80, 20));
    label->setUserInteractionEnabled(true);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    // With no photos the label stays blank instead of reading "1/0".
    if (!largePaths.empty())
        label->setText(openingCounterText(currentIndex + 1, largePaths.size()));
    view()->addSubview(label);
    indexLabel = label;
}

void ImageBrowseVC::setupSaveBtn() {
    CGRect screen = UIScreen::mainScreen()->bounds();
    auto image = UIImage::imageNamed("download");
    // A missing image counts as zero size, so the button still gets a 40 by 30 frame to tap.
    CGSize size = image ? image->size() : CGSizeZero;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setImage(image, UIControlStateNormal);
    button->setFrame(
        CGRectMake(screen.size.width - 90, screen.size.height - 55, size.width + 40, size.height + 30));
    button->addTarget(sharedAs<ImageBrowseVC>(), &ImageBrowseVC::saveImage, UIControlEventTouchUpInside);
    view()->addSubview(button);
    saveBtn = button;
}

// The error is ignored: after a failed load, whatever picture the view still shows is fitted
// again.
void ImageBrowseVC::onImageLoaded(OVWebImageView& imageView, const std::optional<Error>&) {
    resetScrollViewWithImageView(imageView.self<OVWebImageView>());
}

// The division truncates, so at width 375 an offset of 740 still gives page 1, and a small pull
// past the left edge, such as -100, gives 0. No pager or a zero width also gives 0.
int ImageBrowseVC::pagerIndex() const {
    if (!scrolview)
        return 0;
    CGFloat width = scrolview->frame().size.width;
    return width > 0 ? static_cast<int>(scrolview->contentOffset().x / width) : 0;
}

// Whatever is not the pager counts as a page.
bool ImageBrowseVC::isPage(const UIScrollView& scrollView) const {
    return &scrollView != scrolview.get();
}

std::shared_ptr<OVWebImageView> ImageBrowseVC::imageViewAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(subScollArr.size()))
        return nullptr;
    return std::dynamic_pointer_cast<OVWebImageView>(subScollArr[index]->viewWithTag(ImageViewTag));
}

// Null for the pager keeps it from zooming. The page is taken from the pager's offset, not from
// the argument, and currentIndex is brought up to date on the way, so a later tap or save acts on
// the page being zoomed.
std::shared_ptr<UIView> ImageBrowseVC::viewForZoomingInScrollView(UIScrollView& scrollView) {
    if (!isPage(scrollView))
        return nullptr;
    int index = pagerIndex();
    if (index < 0 || index >= static_cast<int>(subScollArr.size()))
        return nullptr;
    currentIndex = index;
    return subScollArr[index]->viewWithTag(ImageViewTag);
}

void ImageBrowseVC::scrollViewWillBeginZooming(UIScrollView&, const std::shared_ptr<UIView>&) {
    // While this is set scrollViewDidScroll() leaves the offset alone, so the edge limit does not
    // work against the pinch.
    isZooming = true;
}

void ImageBrowseVC::scrollViewDidEndZooming(UIScrollView&, const std::shared_ptr<UIView>&, CGFloat) {
    isZooming = false;
}

// On a 375-point page, content 300 wide gets a margin of 37.5 and a centre of 150 + 37.5 = 187.5,
// the page's middle. Content 750 wide gets no margin and is centred at 375, its own middle.
void ImageBrowseVC::scrollViewDidZoom(UIScrollView& scrollView) {
    if (!isPage(scrollView))
        return;
    int index = pagerIndex();
    auto imageView = imageViewAtIndex(index);
    if (!imageView)
        return;
    auto& page = *subScollArr[index];
    CGSize bounds = page.bounds().size;
    CGSize content = page.contentSize();
    // A photo smaller than the page stays in its middle.
    CGFloat horizontal = bounds.width > content.width ? (bounds.width - content.width) / 2 : 0;
    CGFloat vertical = bounds.height > content.height ? (bounds.height - content.height) / 2 : 0;
    imageView->setCenter(CGPointMake(content.width / 2 + horizontal, content.height / 2 + vertical));
}

// Limits how far a zoomed page can be dragged. The pager's own scrolling must pass untouched, or
// swiping between photos would be disturbed.
void ImageBrowseVC::scrollViewDidScroll(UIScrollView& scrollView) {
    if (!isPage(scrollView) || isZooming)
        return;
    int index = pagerIndex();
    if (index < 0 || index >= static_cast<int>(subScollArr.size()))
        return;
    auto& page = *subScollArr[index];
    CGPoint offset = page.contentOffset();
    CGSize content = page.contentSize();
    CGSize bounds = page.bounds().size;
    CGPoint held = CGPointMake(heldOffset(offset.x, content.width, bounds.width, HorizontalOverscroll),
                               heldOffset(offset.y, content.height, bounds.height, VerticalOverscroll));
    // Setting the offset scrolls again; only a change is set, so this settles at once.
    if (held.x != offset.x || held.y != offset.y)
        page.setContentOffset(held);
}

// The pager has come to rest on a page here, so the division is meaningful: offset 750 at width
// 375 is index 2, shown as "3 / 5". Pages report here too when they stop and are ignored.
void ImageBrowseVC::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    if (isPage(scrollView))
        return;
    currentIndex = pagerIndex();
    if (indexLabel)
        indexLabel->setText(swipedCounterText(currentIndex + 1, largePaths.size()));
}

void ImageBrowseVC::doubleTap(UIGestureRecognizer& recognizer) {
    auto imageView = recognizer.view();
    auto page = imageView ? std::dynamic_pointer_cast<UIScrollView>(imageView->superview()) : nullptr;
    if (!page)
        return;
    // Any zoom short of the largest goes to the largest, so a photo pinched to 1.5 of 2 zooms in
    // first and returns to its fitted size on the next double tap.
    if (page->zoomScale() != page->maximumZoomScale())
        page->setZoomScale(page->maximumZoomScale(), true);
    else
        page->setZoomScale(page->minimumZoomScale(), true);
}

void ImageBrowseVC::tap(UIGestureRecognizer&) {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(subScollArr.size()))
        return;
    auto page = subScollArr[currentIndex];
    page->setZoomScale(page->minimumZoomScale(), true);
    auto imageView = imageViewAtIndex(currentIndex);
    // Asked for at closing time, since the user may have swiped to a photo other than the one
    // opened.
    CGRect target = thumbnailRect(currentIndex);
    auto browserView = view();
    // The closing animation's completion owns the browser: it must still be there to
    // take itself off the window and out of its parent.
    auto self = sharedAs<ImageBrowseVC>();
    // Must come before the completion takes the browser out of its parent, through which the
    // navigation controller is found.
    setNavigationBarHidden(false);
    UIView::animateWithDuration(
        CloseDuration,
        [browserView, imageView, target] {
            browserView->setBackgroundColor(UIColor::clearColor());
            if (imageView) {
                // The zoom's transform is cleared first; a frame set under it would not land on
                // the thumbnail.
                imageView->setTransform(CGAffineTransformIdentity);
                imageView->setFrame(target);
            }
        },
        [self](bool) {
            self->view()->removeFromSuperview();
            self->removeFromParentViewController();
        });
}

void ImageBrowseVC::saveImage(const std::shared_ptr<UIControl>&) {
    auto sheet = OVBlockActionSheet::create("", {}, "取消", std::nullopt, {"保存至相册"});
    // The sheet's block holds the browser weakly, so an open sheet does not keep a closed browser
    // alive.
    std::weak_ptr<ImageBrowseVC> weak = sharedAs<ImageBrowseVC>();
    sheet->setClickBlock([weak](OVBlockActionSheet&, int buttonIndex) {
        auto self = weak.lock();
        // Index 0 is the save entry, the only one in the list of other buttons.
        if (self && buttonIndex == 0)
            self->saveShownPhoto();
    });
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(parentViewController());
    sheet->showInView(navigation ? navigation->view() : view());
}

// The comparison is by pointer, so it depends on the pages being given this same placeholder
// object. Any other picture counts, the small version included.
bool ImageBrowseVC::showsDownloadedPhoto(const OVWebImageView& imageView) const {
    auto picture = imageView.image();
    return picture && picture != m_placeholder;
}

void ImageBrowseVC::saveShownPhoto() {
    auto imageView = imageViewAtIndex(currentIndex);
    // Only a photo that has arrived is saved: while the placeholder shows there is
    // nothing of the report to keep.
    if (!imageView || !showsDownloadedPhoto(*imageView)) {
        showMessage("保存失败");
        return;
    }
    // The write may finish after the browser has closed; the outcome is then dropped.
    std::weak_ptr<ImageBrowseVC> weak = sharedAs<ImageBrowseVC>();
    UIImageWriteToSavedPhotosAlbum(imageView->image(), [weak](std::optional<Error> error) {
        if (auto self = weak.lock())
            self->showMessage(error ? "保存失败" : "成功保存到相册");
    });
}

void ImageBrowseVC::showMessage(const std::string& text) {
    HUDView::showMessageToView(view(), text, std::nullopt, true, 1.5);
}
