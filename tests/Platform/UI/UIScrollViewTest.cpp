/*
 * Simulated drags, swipes and pinches move real scroll views here, and the tests check where the
 * content rests and what the delegate was told. The fixture shows a plain screen, and tests put
 * their scroll views on it with one shared Recorder as delegate. The recorder turns callbacks into
 * lines of text and also answers which view zooms. Its log grows until take() empties it, so a
 * check sees what happened since the last take().
 */
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public UIScrollViewDelegate {
  public:
    std::vector<std::string> log;
    // Null until a test sets it, and handed to the scroll view as it is.
    std::shared_ptr<UIView> zoomView;

    void scrollViewWillBeginDragging(UIScrollView&) override { log.push_back("will drag"); }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        // The flag becomes part of the text, so an expected list checks the argument as well as
        // the call.
        log.push_back(decelerate ? "end drag, decelerate" : "end drag");
    }
    void scrollViewWillBeginDecelerating(UIScrollView&) override { log.push_back("will decelerate"); }
    void scrollViewDidEndDecelerating(UIScrollView& view) override {
        // The offset is read inside the callback, so the line shows that the content had already
        // settled. The cast drops fractions: 319.9 would read as 319.
        log.push_back("did decelerate at " + std::to_string(static_cast<int>(view.contentOffset().x)) + "," +
                      std::to_string(static_cast<int>(view.contentOffset().y)));
    }
    std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(UIScrollView&, const std::shared_ptr<UIView>&) override {
        log.push_back("will zoom");
    }
    void scrollViewDidEndZooming(UIScrollView&, const std::shared_ptr<UIView>&, CGFloat scale) override {
        // std::to_string writes six decimals, as in "2.000000", so expected lines are built with
        // it too.
        log.push_back("did zoom to " + std::to_string(scale));
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

class UIScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = UIViewController::create();
        driver.showRootViewController(screen);
        recorder = std::make_shared<Recorder>();
    }
    // The fixture's own pointer keeps the recorder alive for the whole test, however the view
    // holds its delegate.
    std::shared_ptr<UIScrollView> addScrollView(CGRect frame) {
        auto view = UIScrollView::create(frame);
        view->setDelegate(recorder);
        screen->view()->addSubview(view);
        return view;
    }

    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<Recorder> recorder;
};

} // namespace

TEST_F(UIScrollViewTest, PagingLandsOnWholePages) {
    auto pager = addScrollView(CGRectMake(0, 0, 320, 480));
    pager->setPagingEnabled(true);
    // Five pages make 1600 points, so the greatest offset is 1600 - 320 = 1280.
    pager->setContentSize(CGSizeMake(5 * 320, 480));
    driver.swipePages(pager, 2);
    EXPECT_EQ(pager->contentOffset(), CGPointMake(640, 0));
    EXPECT_EQ(recorder->take(),
              (std::vector<std::string>{"will drag", "end drag, decelerate", "will decelerate",
                                        "did decelerate at 320,0", "will drag", "end drag, decelerate",
                                        "will decelerate", "did decelerate at 640,0"}));
    // A short drag falls back to the page it started on; a long one turns one page only.
    driver.scroll(pager, CGPointMake(-50, 0));
    EXPECT_EQ(pager->contentOffset().x, 640);
    driver.scroll(pager, CGPointMake(-600, 0));
    // By distance alone the drag would reach 640 + 600 = 1240, still inside the content, so it is
    // paging that holds it to 640 + 320.
    EXPECT_EQ(pager->contentOffset().x, 960);
    // The last page is the end: a flick past it comes back.
    driver.swipePages(pager, 3);
    EXPECT_EQ(pager->contentOffset().x, 1280);
    driver.swipePages(pager, -1);
    EXPECT_EQ(pager->contentOffset().x, 960);
}

TEST_F(UIScrollViewTest, DraggingBouncesBackWithinTheContent) {
    auto view = addScrollView(CGRectMake(0, 0, 320, 400));
    view->setContentSize(CGSizeMake(320, 1000));
    // Deltas are finger movements: moving up by 250 raises the offset by 250.
    driver.scroll(view, CGPointMake(0, -250));
    EXPECT_EQ(view->contentOffset(), CGPointMake(0, 250));
    // Past the end the content follows at half speed, then settles on the end.
    driver.scroll(view, CGPointMake(0, -1000));
    // The end is 1000 - 400 = 600. Only the resting place is checked, not the overshoot.
    EXPECT_EQ(view->contentOffset(), CGPointMake(0, 600));
    // Without bouncing it never goes past the edge, and a drag along an axis the
    // content fits does nothing.
    view->setBounces(false);
    recorder->take();
    driver.scroll(view, CGPointMake(0, 900));
    // 600 - 900 would be -300, which is held at 0.
    EXPECT_EQ(view->contentOffset(), CGPointMake(0, 0));
    driver.scroll(view, CGPointMake(-200, 0));
    EXPECT_EQ(view->contentOffset().x, 0);
}

TEST_F(UIScrollViewTest, ZoomStaysWithinItsLimits) {
    auto view = addScrollView(CGRectMake(0, 0, 320, 480));
    auto image = UIImageView::create(CGRectMake(0, 0, 320, 480));
    image->setUserInteractionEnabled(true);
    view->addSubview(image);
    recorder->zoomView = image;
    // The content has the image's size at scale 1, so at scale 2 both must measure 640 by 960.
    view->setContentSize(CGSizeMake(320, 480));
    view->setMinimumZoomScale(1);
    view->setMaximumZoomScale(2);
    // A pinch to three times lets go at the limit.
    driver.zoom(view, 3);
    EXPECT_EQ(view->zoomScale(), 2);
    EXPECT_EQ(view->contentSize(), CGSizeMake(640, 960));
    EXPECT_EQ(image->frame(), CGRectMake(0, 0, 640, 960));
    EXPECT_EQ(recorder->take().back(), "did zoom to " + std::to_string(2.0));
    // And a pinch inwards stops at the minimum.
    driver.zoom(view, 0.2);
    EXPECT_EQ(view->zoomScale(), 1);
    EXPECT_EQ(view->contentSize(), CGSizeMake(320, 480));
    // Code is held within the limits as well; the animated change ends after a while.
    view->setZoomScale(5, true);
    // The scale has its final value at once, while the report of the end waits for the animation.
    EXPECT_EQ(view->zoomScale(), 2);
    // Earlier lines are dropped, so the next list holds only what arrives while time advances.
    recorder->take();
    driver.advance(UIScrollView::ScrollAnimationDuration);
    EXPECT_EQ(recorder->take(), std::vector<std::string>{"did zoom to " + std::to_string(2.0)});
    view->setZoomScale(0.5);
    EXPECT_EQ(view->zoomScale(), 1);
    // Without a zooming view nothing zooms.
    recorder->zoomView = nullptr;
    // 2 lies within the limits, so only the missing view can keep the scale at 1.
    view->setZoomScale(2);
    EXPECT_EQ(view->zoomScale(), 1);
}

TEST_F(UIScrollViewTest, AnInnerViewHandsSidewaysDragsToItsPager) {
    auto pager = addScrollView(CGRectMake(0, 0, 320, 480));
    pager->setPagingEnabled(true);
    pager->setContentSize(CGSizeMake(3 * 320, 480));
    // A page that only scrolls vertically.
    auto page = UIScrollView::create(CGRectMake(0, 0, 320, 480));
    // The content is as wide as the page, which leaves no sideways room, but it can move 900 - 480
    // = 420 points vertically.
    page->setContentSize(CGSizeMake(320, 900));
    pager->addSubview(page);
    driver.scroll(page, CGPointMake(-200, 0));
    EXPECT_EQ(pager->contentOffset(), CGPointMake(320, 0));
    EXPECT_EQ(page->contentOffset(), CGPointMake(0, 0));
    // Brings the first page back into view before the vertical drag on it.
    driver.scroll(pager, CGPointMake(200, 0));
    EXPECT_EQ(pager->contentOffset(), CGPointMake(0, 0));
    driver.scroll(page, CGPointMake(0, -300));
    EXPECT_EQ(page->contentOffset(), CGPointMake(0, 300));
    EXPECT_EQ(pager->contentOffset(), CGPointMake(0, 0));
}
