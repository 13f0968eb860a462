/*
 * Drives OVDownloader over HTTP against a local FaultyHttpServer and checks its cache files,
 * delegate calls and error codes. The fixture holds a home, a server and a watcher; downloader()
 * joins them, and runToEnd() starts the load and turns the main run loop until the watcher has
 * counted enough finishes. Without a URL there is nothing to wait for, and the failure arrives
 * inside start().
 */
#include "Util/OVDownloader.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Net/NetworkActivity.h"
#include "tests/Support/FaultyHttpServer.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Each finish overwrites error, so an empty value after a finish means the latest load succeeded.
// The counters keep growing over several starts.
struct Watcher : OVDownloaderDelegate {
    int starts = 0;
    int finishes = 0;
    std::optional<Error> error;
    std::vector<float> progress;
    std::function<void(OVDownloader&)> onFinish;

    void onDownloaderStart(OVDownloader&) override { ++starts; }
    void onDownloaderFinish(OVDownloader& downloader, const std::optional<Error>& failure) override {
        ++finishes;
        error = failure;
        if (onFinish)
            onFinish(downloader);
    }
    void onDownloaderProgressUpdate(OVDownloader&, float fraction) override { progress.push_back(fraction); }
};

class OVDownloaderTest : public ::testing::Test {
  protected:

    std::shared_ptr<OVDownloader> downloader(const std::string& path) {
        auto result = OVDownloader::create(server.url(path));
        result->setDelegate(watcher);
        return result;
    }
    // finishes is the total the watcher must reach, not the number of further loads: a second run
    // with the same watcher needs 2, or the wait would end at once.
    void runToEnd(OVDownloader& loader, int finishes = 1) {
        loader.start();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return watcher->finishes >= finishes; }, 10));
    }

    TestHome home;
    FaultyHttpServer server;
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
};

TEST_F(OVDownloaderTest, CacheFileIsNamedByTheMD5OfTheURL) {
    const std::string url = "http://example.com/images/car.png";
    // The name is the MD5 of the whole URL, with no extension. The static lookup and a created
    // loader must agree on the path, or cached files would not be found again.
    const std::string expected =
        (home.root() / "Library/Caches/Downloads" / "76213f3c39ef7d7a510f56dd1baacf30").string();
    EXPECT_EQ(OVDownloader::cacheNameForUrl(url), "76213f3c39ef7d7a510f56dd1baacf30");
    EXPECT_EQ(OVDownloader::cachedFilePath(url), expected);
    EXPECT_EQ(OVDownloader::create(url)->filePath(), expected);
    EXPECT_EQ(OVDownloader::thumbnailCacheNameForUrl(url), "76213f3c39ef7d7a510f56dd1baacf30");
    EXPECT_TRUE(fs::is_directory(home.root() / "Library/Caches/Downloads"));
}

TEST_F(OVDownloaderTest, FinishedLoadIsKeptInTheCacheByteForByte) {
    // Since 7 is odd, i * 7 cut to a byte runs through all 256 values, zero and line ends among
    // them, so text handling on the way would change the 5006 bytes.
    std::string body = "GIF89a";
    for (int i = 0; i < 5000; ++i)
        body += static_cast<char>(i * 7);
    server.setReply(body, "image/gif");
    auto loader = downloader("/ok");
    EXPECT_FALSE(OVDownloader::dataHasDownloaded(loader->url()));
    runToEnd(*loader);
    EXPECT_FALSE(watcher->error);
    EXPECT_EQ(watcher->starts, 1);
    EXPECT_EQ(readFile(loader->filePath()), body);
    auto cached = OVDownloader::dataHasDownloaded(loader->url());
    ASSERT_TRUE(cached);
    EXPECT_EQ(textOf(*cached), body);
    ASSERT_FALSE(watcher->progress.empty());
    EXPECT_FLOAT_EQ(watcher->progress.back(), 1.0f);
    EXPECT_FALSE(loader->loading());
    EXPECT_FALSE(loader->data());
    EXPECT_FALSE(loader->conn());
}

TEST_F(OVDownloaderTest, WithoutAnnouncedLengthProgressStaysAtZero) {
    server.setReply("no length at all", "text/plain");
    auto loader = downloader("/no-length");
    runToEnd(*loader);
    // Without a total there is no fraction to compute, so an update that comes must carry 0; no
    // update at all passes too.
    for (float fraction : watcher->progress)
        EXPECT_EQ(fraction, 0.0f);
    EXPECT_EQ(readFile(loader->filePath()), "no length at all");
}

TEST_F(OVDownloaderTest, FailuresWriteNothingAndAllowAnotherStart) {
    struct Case {
        const char* path;
        int64_t code;
    };
    // An HTTP error status counts as a failure here, as does a body cut off early, so neither an
    // error page nor half a file lands in the cache.
    const Case cases[] = {{"/error500", Error::BadServerResponse},
                          {"/nothing-here", Error::BadServerResponse},
                          {"/close-mid-body", Error::NetworkConnectionLost}};
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        // Set before downloader() is called, which hands over the watcher current at that moment.
        // The old one's count would end the wait too early.
        watcher = std::make_shared<Watcher>();
        auto loader = downloader(testCase.path);
        runToEnd(*loader);
        ASSERT_TRUE(watcher->error);
        EXPECT_EQ(watcher->error->code, testCase.code);
        EXPECT_FALSE(fs::exists(loader->filePath()));
        EXPECT_FALSE(loader->loading());

        // The failed loader is started again: one more request shows that the failure does not
        // block it and that one start sends one request.
        size_t before = server.requestCount();
        runToEnd(*loader, 2);
        EXPECT_EQ(watcher->starts, 2);
        EXPECT_EQ(server.requestCount(), before + 1);
    }
}

TEST_F(OVDownloaderTest, StartWhileLoadingStartsOneConnectionAndStopAllowsANewOne) {
    auto loader = downloader("/ok");
    loader->start();
    loader->start();
    EXPECT_EQ(watcher->starts, 1);
    // stop() sends no finish, which is why the test ends with two starts but one finish.
    loader->stop();
    EXPECT_FALSE(loader->loading());
    runToEnd(*loader);
    EXPECT_EQ(watcher->starts, 2);
    EXPECT_EQ(watcher->finishes, 1);
}

TEST_F(OVDownloaderTest, NoAddressFailsAtOnceWithBadURL) {
    LogCapture log;
    auto loader = OVDownloader::create();
    loader->setDelegate(watcher);
    // No loop runs in this test, so the finish has to be delivered before start() returns.
    loader->start();
    EXPECT_EQ(watcher->finishes, 1);
    ASSERT_TRUE(watcher->error);
    EXPECT_EQ(watcher->error->domain, Error::URLDomain);
    EXPECT_EQ(watcher->error->code, Error::BadURL);
    EXPECT_EQ(watcher->starts, 0);
    EXPECT_TRUE(log.contains("-------Downloader Url is nil-------"));
}

TEST_F(OVDownloaderTest, UnwritableCacheIsReportedToTheDelegate) {
    // A plain file stands where the parent folder should be, so the download folder cannot be
    // created, whatever rights the user has.
    auto blocker = home.writeFile("blocker", "a file where a folder should be");
    auto loader = downloader("/ok");
    loader->setDownloadDir((blocker / "Downloads").string());
    runToEnd(*loader);
    ASSERT_TRUE(watcher->error);
    EXPECT_EQ(watcher->error->code, Error::CannotWriteToFile);
    EXPECT_FALSE(loader->loading());
}

TEST_F(OVDownloaderTest, DroppingTheLastReferenceCancelsTheLoad) {
    auto loader = downloader("/idle");
    loader->start();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, 10));
    EXPECT_EQ(NetworkActivity::runningTransfers(), 1);
    loader.reset();
    EXPECT_EQ(NetworkActivity::runningTransfers(), 0);
    // The barrier shares the watcher and gives a late message from the dropped loader time to
    // arrive, which would make the count 2.
    auto barrier = downloader("/ok");
    runToEnd(*barrier);
    EXPECT_EQ(watcher->finishes, 1);
}

TEST_F(OVDownloaderTest, ClearingRemovesFilesAndAlwaysRunsTheCompletion) {
    auto loader = downloader("/ok");
    runToEnd(*loader);
    home.writeFile("Library/Caches/Downloads/nested/old", "old");
    ASSERT_TRUE(OVDownloader::dataHasDownloaded(loader->url()));

    bool removedOne = false;
    OVDownloader::clearCachesWithURL(loader->url(), [&] { removedOne = RunLoop::isMainThread(); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return removedOne; }, 10));
    EXPECT_FALSE(OVDownloader::dataHasDownloaded(loader->url()));

    bool missing = false;
    // Nothing is cached for this URL, yet a caller waiting for the completion must still get it.
    OVDownloader::clearCachesWithURL("http://never.fetched/", [&] { missing = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return missing; }, 10));

    bool cleared = false;
    OVDownloader::clearCaches([&] { cleared = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return cleared; }, 10));
    auto folder = fs::path(OVDownloader::defaultDownloadDir());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
