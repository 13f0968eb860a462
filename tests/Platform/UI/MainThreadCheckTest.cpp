/*
 * Checks that calls reserved for the main thread end the program when made from a worker and work
 * when made on the main thread. One table drives both halves: each call first runs in a child
 * process expected to die, then in this process.
 */
#include "Platform/Core/FdSource.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Timer.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

// Each of these belongs to the main thread; called from another one it stops the
// program, naming itself, in every build with assertions.
TEST(MainThreadCheckDeathTest, MainThreadOnlyCallsFromAWorkerStopTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled only with assertions";
#else
    // This style runs the test program anew for each death test instead of only forking, which
    // suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto fromWorker = [](const std::function<void()>& call) {
        std::thread worker(call);
        worker.join();
    };
    RunLoop::main().reset();
    int fd = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto view = UIView::create();
    auto connection = URLConnection::create(URLRequest("http://127.0.0.1:1/"), {});
    // A regular expression that the child's error output must match.
    const struct {
        const char* pattern;
        std::function<void()> call;
    } cases[] = {
        {"RunLoop::postDelayed.* off the main thread", [] { RunLoop::main().postDelayed(1, [] {}); }},
        {"RunLoop::schedule.* off the main thread", [] { auto timer = Timer::once(1, [] {}); }},
        {"RunLoop::addSource.* off the main thread",
         [fd] { auto source = FdSource::watch(fd, FdSource::Read, [](int, unsigned) {}); }},
        {"UIDisplayChanges::note.* off the main thread", [] { UIDisplayChanges::note(); }},
        {"scheduleLayoutPass.* off the main thread", [view] { view->setNeedsLayout(); }},
        {"URLConnection::start.* off the main thread", [connection] { connection->start(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The death happens in the child, so the worker's call leaves nothing behind here.
        EXPECT_DEATH(fromWorker(c.call), c.pattern);
    }
    // On the main thread the same calls go through.
    for (const auto& c : cases)
        c.call();
    // The last case really started the connection in this process.
    connection->cancel();
    close(fd);
    RunLoop::main().reset();
#endif
}
