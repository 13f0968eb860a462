/*
 * Loads pictures from a local test server into image views and checks what is shown, what is
 * cached and what the delegate hears. A test sets the server's reply, gives a view its URL, turns
 * the main run loop until the recorder has enough finished loads, and then inspects the view.
 * Setting a URL that is already in the cache finishes inside setUrl, so those checks follow
 * without a wait. Downloads need the run loop, but animations move only when the driver's clock is
 * advanced, so both are driven separately.
 */
#include "Util/OVWebImageView.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIActivityIndicatorView.h"
#include "Platform/UI/UIViewController.h"
#include "Util/OVDownloader.h"
#include "Util/UIImageView+OVURLImageView.h"
#include "tests/Support/FaultyHttpServer.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestImages.h"
#include "tests/Support/TestValues.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Keeps the delegate messages in order of arrival. A load that ends adds one entry to errors,
// empty on success, so the size of that list is also the number of reported loads that waitForLoad
// watches.
class LoadRecorder : public OVWebImageViewDelegate {
  public:
    void onImageLoaded(OVWebImageView&, const std::optional<Error>& error) override {
        errors.push_back(error);
    }
    void onImageLoadingProgressUpdate(OVWebImageView&, float progress) override {
        progresses.push_back(progress);
    }
    std::vector<std::optional<Error>> errors;
    std::vector<float> progresses;
};

class OVWebImageViewTest : public ::testing::Test {
  protected:
    // The driver is made after the fixture's members and released before them, so home, server and
    // recorder exist for as long as it does.
    void SetUp() override { driver = std::make_unique<UITestDriver>(); }
    void TearDown() override { driver.reset(); }

    std::shared_ptr<OVWebImageView> makeView() {
        auto view = OVWebImageView::create(CGRectMake(0, 0, 100, 80));
        view->setDelegate(recorder);
        view->setImage(placeholder);
        return view;
    }
    // Runs the loop until the view's download has ended.
    void waitForLoad(size_t loads = 1) {
        // The count runs from the start of the test, not from this call: a test that has already
        // seen one load passes 2 to wait for the next. ASSERT_TRUE leaves only this helper, so the
        // caller goes on after a timeout.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->errors.size() >= loads; }, 10));
    }

    TestHome home;
    // A manual clock for animations; transfers move on real time.
    std::unique_ptr<UITestDriver> driver;
    FaultyHttpServer server;
    std::shared_ptr<LoadRecorder> recorder = std::make_shared<LoadRecorder>();
    std::shared_ptr<UIImage> placeholder = TestImages::solid(10, 10, 0xff808080);
};

TEST_F(OVWebImageViewTest, JpegShowsAndIsServedFromTheCacheNextTime) {
    Value::Bytes jpeg = *TestImages::solid(40, 20, 0xff2040c0)->jpegData(0.9f);
    server.setReply(textOf(jpeg), "image/jpeg");
    // The path stays "/ok" so that the server sends the reply set above; the query tells this URL
    // apart from those of other pictures.
    const std::string url = server.url("/ok?car.jpg");

    auto view = makeView();
    view->animation = OVWebImageView::AnimationFade;
    view->setUrl(url);
    EXPECT_TRUE(view->loading());
    EXPECT_FALSE(view->indicatorView()->isHidden());
    // The qualified call reads what the base image view is showing, which can differ from the web
    // view's own image().
    EXPECT_EQ(view->UIImageView::image(), placeholder) << "the placeholder stays while loading";
    waitForLoad();
    ASSERT_FALSE(recorder->errors[0]);
    EXPECT_FALSE(recorder->progresses.empty());
    auto shown = view->UIImageView::image();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, placeholder);
    EXPECT_EQ(shown->size(), CGSizeMake(40, 20));
    EXPECT_EQ(view->imageSize(), CGSizeMake(40, 20));
    EXPECT_FALSE(view->loading());
    // The view lets go of its downloader once the load has ended.
    EXPECT_FALSE(view->loader());
    EXPECT_TRUE(view->indicatorView()->isHidden());
    EXPECT_TRUE(view->layer().animationForKey("Fade")) << "the picture fades in";
    auto cached = OVDownloader::dataHasDownloaded(url);
    ASSERT_TRUE(cached);
    // The cache keeps the bytes exactly as the server sent them. An encoded copy of the shown
    // picture need not match, since JPEG loses detail.
    EXPECT_EQ(*cached, jpeg);
    EXPECT_EQ(*OVWebImageView::downloadedImageData(url), jpeg);

    // A second view of the same URL asks nobody and tells its delegate nothing.
    size_t requests = server.requestCount();
    // No run loop turn happens between setUrl and the checks, so the cached picture must be in
    // place when setUrl returns.
    auto second = makeView();
    second->setUrl(url);
    EXPECT_FALSE(second->loading());
    EXPECT_FALSE(second->loader());
    EXPECT_TRUE(second->indicatorView()->isHidden());
    ASSERT_TRUE(second->image());
    EXPECT_EQ(second->image()->size(), CGSizeMake(40, 20));
    EXPECT_EQ(server.requestCount(), requests);
    // Both views share one recorder, so a message from the second view would make this 2.
    EXPECT_EQ(recorder->errors.size(), 1u);
    EXPECT_TRUE(second->imageData()) << "a JPEG of the picture shown";
}

TEST_F(OVWebImageViewTest, GifPlaysEveryFrameAndLeavesAStillPreview) {
    std::vector<TestImages::GifFrame> frames;
    int delay = 10;
    // The colour doubles as palette index and frame number, and the delays are 10, 20 and 30
    // hundredths of a second.
    for (uint8_t colour = 0; colour < 3; ++colour, delay += 10) {
        TestImages::GifFrame frame;
        frame.width = 4;
        frame.height = 4;
        // One palette index for each of the 4 x 4 = 16 pixels, so a frame is a single colour.
        frame.indices.assign(16, colour);
        frame.delayCentiseconds = delay;
        frames.push_back(frame);
    }
    Value::Bytes gif = TestImages::gif(4, 4, {0xff0000, 0x00ff00, 0x0000ff}, frames);
    server.setReply(textOf(gif), "image/gif");
    const std::string url = server.url("/ok?moving.gif");

    auto view = makeView();
    view->setUrl(url);
    waitForLoad();
    ASSERT_FALSE(recorder->errors[0]);
    EXPECT_TRUE(view->isGif());
    EXPECT_EQ(view->imageSize(), CGSizeMake(4, 4));
    ASSERT_EQ(view->animationImages().size(), 3u);
    // The sum of the frame delays: 0.1 + 0.2 + 0.3 = 0.6 seconds.
    EXPECT_DOUBLE_EQ(view->animationDuration(), 0.6);
    EXPECT_TRUE(view->isAnimating());
    // Three frames over 0.6 seconds, each given the same time, then round again.
    auto frameShown = [&] {
        // Finds the displayed image among the frames by identity and gives its position, or 3 if
        // it is none of them.
        auto& images = view->animationImages();
        return std::find(images.begin(), images.end(), view->displayedImage()) - images.begin();
    };
    std::vector<long> seen;
    // Moves to the middle of the first 0.2 second slot, away from the frame changes. The samples
    // then fall at 0.1, 0.3, 0.5 and 0.7; the last is 0.1 into the second round, hence frame 0
    // again. The loop leaves the clock at 0.9, which is 0.3 into that round and so frame 1.
    driver->advance(0.1);
    for (int step = 0; step < 4; ++step) {
        seen.push_back(frameShown());
        driver->advance(0.2);
    }
    EXPECT_EQ(seen, (std::vector<long>{0, 1, 2, 0}));
    // For a GIF the original file is returned, not an encoding of one frame.
    EXPECT_EQ(*view->imageData(), gif);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelAt(0, 0), 0xffff0000u) << "the first frame";

    // Paused, it holds its frame; resumed, it goes on from there.
    EXPECT_EQ(frameShown(), 1);
    view->pausePlay();
    auto held = view->displayedImage();
    // A full second is no whole number of rounds: a running animation would go from 0.3 to 0.1
    // within its round and show frame 0, so an unchanged frame proves the pause.
    driver->advance(1);
    EXPECT_EQ(view->displayedImage(), held);
    view->resumePlay();
    EXPECT_EQ(view->displayedImage(), held);
    // One slot further, which must bring the next frame.
    driver->advance(0.2);
    EXPECT_NE(view->displayedImage(), held);

    // The still preview ("<file>0") is written in the background.
    auto preview = OVWebImageView::GifPreviewPath(OVDownloader::cachedFilePath(url));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return fs::exists(preview); }, 10));
    auto still = makeView();
    // Has to be set before the URL, because a cached GIF is shown, and would start to play, within
    // setUrl.
    still->autoPlayGif = false;
    still->setUrl(url);
    EXPECT_TRUE(still->isGif());
    EXPECT_FALSE(still->isAnimating());
    ASSERT_TRUE(still->UIImageView::image());
    EXPECT_EQ(still->UIImageView::image()->size(), CGSizeMake(4, 4));
    // Asked to play, it plays the cached GIF.
    still->resumePlay();
    EXPECT_TRUE(still->playing());
    EXPECT_TRUE(still->isAnimating());
}

TEST_F(OVWebImageViewTest, PageThatIsNoPictureKeepsThePlaceholderAndLeavesNoCacheFile) {
    // The exchange itself works, but the body is a page instead of an image, so the failure can
    // only come from looking at the content.
    server.setReply(FaultyHttpServer::errorPage(), "text/html");
    const std::string url = server.url("/ok?photo.jpg");
    auto view = makeView();
    view->setUrl(url);
    waitForLoad();
    ASSERT_TRUE(recorder->errors[0]) << "reported as a failure";
    EXPECT_EQ(view->UIImageView::image(), placeholder);
    // A page left in the cache would be found there by the next load of this URL, and the picture
    // would not be asked for again.
    EXPECT_FALSE(fs::exists(OVDownloader::cachedFilePath(url)));
    EXPECT_FALSE(view->loading());
    EXPECT_TRUE(view->indicatorView()->isHidden());

    // A failed download keeps the placeholder too.
    auto missing = makeView();
    missing->setUrl(server.url("/nothing-here"));
    // The recorder already holds the first view's failure, so the second load makes two.
    waitForLoad(2);
    EXPECT_TRUE(recorder->errors[1]);
    EXPECT_EQ(missing->UIImageView::image(), placeholder);

    // No address at all fails at once.
    auto nowhere = makeView();
    nowhere->setUrl("");
    // Checked without turning the run loop: the failure is reported from inside setUrl.
    ASSERT_EQ(recorder->errors.size(), 3u);
    EXPECT_EQ(recorder->errors[2]->code, -1000);
    EXPECT_TRUE(nowhere->indicatorView()->isHidden());
    EXPECT_FALSE(nowhere->loading());
}

TEST_F(OVWebImageViewTest, NewURLReplacesTheLoadInProgress) {
    Value::Bytes jpeg = *TestImages::solid(30, 30, 0xff00ff00)->jpegData(0.9f);
    server.setReply(textOf(jpeg), "image/jpeg");
    auto view = makeView();
    view->setUrl(server.url("/drip?small"));
    // Holding the first downloader keeps it alive after the view has dropped it, so its delegate
    // and state can still be read below.
    auto first = view->loader();
    ASSERT_TRUE(first);
    view->setUrl(server.url("/ok?large"));
    EXPECT_NE(view->loader(), first);
    EXPECT_FALSE(first->delegate()) << "the first download no longer reports to the view";
    EXPECT_FALSE(first->loading());
    waitForLoad();
    // The replaced load reports nothing, not even an error, so the single entry belongs to the
    // second URL.
    EXPECT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(view->UIImageView::image()->size(), CGSizeMake(30, 30));
    EXPECT_EQ(view->url(), server.url("/ok?large"));

    // A delegate may start the next load from its message; that load goes on.
    class Chaining : public OVWebImageViewDelegate {
      public:
        void onImageLoaded(OVWebImageView& view, const std::optional<Error>&) override {
            // Only the first message starts another load; without the count the view would go on
            // loading forever. setUrl runs inside the view's own completion here, so the view must
            // not clear its loader after this call, or loads would stop at 1.
            if (++loads == 1)
                view.setUrl(next);
        }
        std::string next;
        int loads = 0;
    };
    auto chaining = std::make_shared<Chaining>();
    chaining->next = server.url("/ok?next");
    auto chained = makeView();
    chained->setDelegate(chaining);
    chained->setUrl(server.url("/ok?first"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return chaining->loads == 2; }, 10));
    EXPECT_EQ(chained->url(), server.url("/ok?next"));
    EXPECT_FALSE(chained->loading());

    // A view freed mid-load stops its download.
    auto doomed = makeView();
    doomed->setUrl(server.url("/drip?gone"));
    // A weak pointer, so the test does not keep the downloader alive itself. It expires only if
    // the view was the last owner.
    std::weak_ptr<OVDownloader> loader = doomed->loader();
    doomed.reset();
    EXPECT_TRUE(loader.expired());
}

TEST_F(OVWebImageViewTest, TapsGoToTheTargetWhileItLives) {
    auto screen = UIViewController::create();
    driver->showRootViewController(screen);
    auto view = makeView();
    screen->view()->addSubview(view);
    // Serves only as a lifetime: the number is not read, and the handler is called for as long as
    // this object exists.
    auto target = std::make_shared<int>(0);
    std::vector<std::shared_ptr<OVWebImageView>> taps;
    view->addTarget(target, [&](const std::shared_ptr<OVWebImageView>& tapped) { taps.push_back(tapped); });
    EXPECT_TRUE(view->isUserInteractionEnabled());
    driver->tap(view);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], view);
    // Drops the only owning reference. The tap that follows finds no target, so the list stays at
    // one entry.
    target.reset();
    driver->tap(view);
    EXPECT_EQ(taps.size(), 1u);
}

} // namespace

namespace {

TEST_F(OVWebImageViewTest, AnyImageViewCanLoadAURL) {
    Value::Bytes jpeg = *TestImages::solid(12, 8, 0xffc02020)->jpegData(0.9f);
    server.setReply(textOf(jpeg), "image/jpeg");
    const std::string url = server.url("/ok?plain.jpg");
    auto view = UIImageView::create(CGRectMake(0, 0, 50, 50));
    // A plain UIImageView has no URL of its own, so these functions take the view as an argument
    // and can tell its URL and cache directory afterwards.
    OVURLImageView::setUrl(view, url);
    EXPECT_EQ(OVURLImageView::url(*view), url);
    EXPECT_EQ(OVURLImageView::imageCacheDir(*view), OVDownloader::defaultDownloadDir());
    // This view starts without a placeholder, so an image can only come from the download.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->image() != nullptr; }, 10));
    EXPECT_EQ(view->image()->size(), CGSizeMake(12, 8));

    // From the cache, at once, with no request.
    size_t requests = server.requestCount();
    auto other = UIImageView::create();
    OVURLImageView::setUrl(other, url);
    ASSERT_TRUE(other->image());
    EXPECT_EQ(server.requestCount(), requests);
}

} // namespace
