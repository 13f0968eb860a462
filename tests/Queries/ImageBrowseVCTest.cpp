// The photo browser: fitting, counters and overscroll as values, and the browser
// opened from a native report's grid and driven by touches.
#include "Queries/ImageBrowseVC.h"
#include "Api/RQMaintenanceDetail.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIActionSheet.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIPhotoAlbum.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/MaintenanceDetailImageCell.h"
#include "Queries/SearchDeatilVC.h"
#include "tests/Queries/ResultsScreenTest.h"

#include <gtest/gtest.h>

TEST(ImageBrowseFit, PhotosShrinkToThePageAndZoomBackUp) {
    struct Case {
        CGSize image;
        CGSize shown;
        CGFloat maximumZoom;
    };
    const CGSize page = CGSizeMake(320, 568);
    const Case cases[] = {
        {{640, 480}, {316.8, 237.6}, 2.0},    // scale 0.5: zooms to 2, its own size
        {{3200, 2400}, {316.8, 237.6}, 10.0}, // scale 0.1
        {{400, 300}, {316.8, 237.6}, 2.0},    // scale 0.8: at least 2
        {{100, 50}, {100, 50}, 2.0},          // smaller than the page: natural size
        {{320, 200}, {316.8, 198}, 2.0},      // exactly as wide: scale 1 still shrinks a hair
    };
    for (const auto& c : cases) {
        auto fit = ImageBrowseVC::fitImage(c.image, page);
        EXPECT_NEAR(fit.displaySize.width, c.shown.width, 1e-6) << c.image.width;
        EXPECT_NEAR(fit.displaySize.height, c.shown.height, 1e-6) << c.image.width;
        EXPECT_NEAR(fit.maximumZoomScale, c.maximumZoom, 1e-6) << c.image.width;
    }
}

TEST(ImageBrowseFit, CountersAndOverscroll) {
    EXPECT_EQ(ImageBrowseVC::openingCounterText(2, 5), "2/5");
    EXPECT_EQ(ImageBrowseVC::swipedCounterText(3, 5), "3 / 5");
    // A zoomed page 640 wide in a 320 bounds: 10 points past either side, no more.
    EXPECT_EQ(ImageBrowseVC::heldOffset(-30, 640, 320, 10), -10);
    EXPECT_EQ(ImageBrowseVC::heldOffset(400, 640, 320, 10), 330);
    EXPECT_EQ(ImageBrowseVC::heldOffset(100, 640, 320, 10), 100);
    EXPECT_EQ(ImageBrowseVC::heldOffset(-80, 1200, 568, 50), -50);
    // Content no larger than the bounds is left alone.
    EXPECT_EQ(ImageBrowseVC::heldOffset(-30, 300, 320, 10), -30);
}

class ImageBrowseVCTest : public ResultsScreenTest {
  protected:
    std::shared_ptr<ImageBrowseVC> shownBrowser() const {
        for (auto& child : navigation->childViewControllers())
            if (auto browser = std::dynamic_pointer_cast<ImageBrowseVC>(child))
                return browser;
        return nullptr;
    }

    // Opens the native report of the fixture and waits for its thumbnails.
    std::shared_ptr<SearchDeatilVC> openReport() {
        auto screen = SearchDeatilVC::reportForOrder(order("M20150310101500123456", 4), false);
        navigation->pushViewController(screen, false);
        EXPECT_TRUE(waitFor([&] { return screen->detailRq && screen->detailRq->finished; }));
        auto grid = screen->collectionView.lock();
        EXPECT_TRUE(waitFor([&] {
            auto cells = grid->visibleCells();
            for (auto& cell : cells) {
                auto photo = std::dynamic_pointer_cast<MaintenanceDetailImageCell>(cell);
                if (!photo || photo->imageview.lock()->loading())
                    return false;
            }
            return cells.size() == 4;
        }));
        driver.advance(1);
        return screen;
    }

    bool waitForPhoto(const std::shared_ptr<ImageBrowseVC>& browser, int index) {
        return waitFor([&] {
            auto imageView = browser->imageViewAtIndex(index);
            return imageView && !imageView->loading() && browser->showsDownloadedPhoto(*imageView);
        });
    }
};

TEST_F(ImageBrowseVCTest, APhotoFliesInSwipesZoomsAndFliesBack) {
    auto report = openReport();
    auto grid = report->collectionView.lock();
    CGRect thumbnail = report->relativeWindowRectForSmallImageViewAtIndex(1);
    EXPECT_GT(thumbnail.size.width, 0);
    // An item out of sight has no rectangle.
    EXPECT_EQ(report->relativeWindowRectForSmallImageViewAtIndex(9), CGRectZero);

    ASSERT_TRUE(driver.selectItem(grid, NSIndexPath::indexPathForItem(1, 0)));
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->view()->superview(), driver.keyWindow());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(browser->currentIndex, 1);
    EXPECT_EQ(browser->subScollArr.size(), 4u);
    EXPECT_EQ(browser->indexLabel->text(), "2/4");
    EXPECT_EQ(browser->scrolview->contentOffset().x, UIScreen::mainScreen()->bounds().size.width);
    EXPECT_EQ(browser->view()->backgroundColor(), UIColor::blackColor());

    // The full-size photo arrives and is fitted into the middle of its page.
    ASSERT_TRUE(waitForPhoto(browser, 1));
    driver.advance(1);
    auto imageView = browser->imageViewAtIndex(1);
    auto page = browser->subScollArr[1];
    auto fit = ImageBrowseVC::fitImage(imageView->image()->size(), page->bounds().size);
    EXPECT_NEAR(imageView->bounds().size.width, fit.displaySize.width, 0.01);
    EXPECT_EQ(imageView->center(),
              CGPointMake(page->bounds().size.width / 2, page->bounds().size.height / 2));
    screenshot("photo-browser");

    // A swipe moves to the next photo and counts with blanks around the slash.
    driver.swipePages(browser->scrolview, 1);
    driver.runPending();
    EXPECT_EQ(browser->currentIndex, 2);
    EXPECT_EQ(browser->indexLabel->text(), "3 / 4");

    // A double tap zooms to the page's largest scale, a second one back to 1.
    ASSERT_TRUE(waitForPhoto(browser, 2));
    driver.advance(1);
    auto third = browser->imageViewAtIndex(2);
    auto thirdPage = browser->subScollArr[2];
    ASSERT_TRUE(driver.doubleTap(third));
    EXPECT_EQ(thirdPage->zoomScale(), thirdPage->maximumZoomScale());
    EXPECT_GE(thirdPage->maximumZoomScale(), 2.0);
    driver.advance(1);
    // Zoomed in, the page is held 10 points past its left edge.
    ASSERT_GT(thirdPage->contentSize().width, thirdPage->bounds().size.width);
    CGPoint zoomedOffset = thirdPage->contentOffset();
    thirdPage->setContentOffset(CGPointMake(-40, zoomedOffset.y));
    EXPECT_EQ(thirdPage->contentOffset().x, -10);
    thirdPage->setContentOffset(zoomedOffset);
    ASSERT_TRUE(driver.doubleTap(third));
    EXPECT_EQ(thirdPage->zoomScale(), 1.0);
    driver.advance(1);
    // The double taps did not close the browser.
    EXPECT_TRUE(shownBrowser());

    // A single tap, once the double tap has failed, flies the photo back and closes.
    std::weak_ptr<ImageBrowseVC> weak = browser;
    browser.reset();
    ASSERT_TRUE(driver.tap(third));
    driver.advance(UITapGestureRecognizer::MultipleTapInterval + 0.01);
    driver.advance(ImageBrowseVC::CloseDuration + 0.1);
    EXPECT_FALSE(shownBrowser());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ImageBrowseVCTest, TheShownPhotoIsSavedToTheAlbum) {
    auto report = openReport();
    ASSERT_TRUE(driver.selectItem(report->collectionView.lock(), NSIndexPath::indexPathForItem(0, 0)));
    auto browser = shownBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(waitForPhoto(browser, 0));
    driver.advance(1);

    // Cancel saves nothing.
    ASSERT_TRUE(driver.tap(browser->saveBtn.lock()));
    ASSERT_EQ(driver.shownAlerts().size(), 1u);
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    driver.advance(1);
    EXPECT_TRUE(UIPhotoAlbum::imagePaths().empty());

    ASSERT_TRUE(driver.tap(browser->saveBtn.lock()));
    ASSERT_TRUE(driver.pressAlertButton("保存至相册"));
    ASSERT_TRUE(waitFor([] { return hasMessage("成功保存到相册"); }));
    EXPECT_EQ(UIPhotoAlbum::imagePaths().size(), 1u);
}

TEST_F(ImageBrowseVCTest, OnlyADownloadedPhotoIsSaved) {
    // Photos that never arrive leave the placeholder, which is not saved.
    auto browser = OVBaseViewController::make<ImageBrowseVC>();
    browser->largePaths = {server->baseURL() + "/static/missing/1.jpg"};
    browser->smallPaths = {server->baseURL() + "/static/missing/1_s.jpg"};
    browser->show();
    auto imageView = browser->imageViewAtIndex(0);
    ASSERT_TRUE(imageView);
    ASSERT_TRUE(waitFor([&] { return !imageView->loading(); }));
    EXPECT_EQ(imageView->image(), UIImage::imageNamed("kvneDefaultSmall"));
    // Without a delegate the photo starts from the top-left corner.
    EXPECT_EQ(browser->indexLabel->text(), "1/1");

    ASSERT_TRUE(driver.tap(browser->saveBtn.lock()));
    ASSERT_TRUE(driver.pressAlertButton("保存至相册"));
    driver.runPending();
    EXPECT_TRUE(hasMessage("保存失败"));
    driver.advance(1);
    EXPECT_TRUE(UIPhotoAlbum::imagePaths().empty());
}
