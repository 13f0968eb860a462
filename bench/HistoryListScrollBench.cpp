// The maintenance history list with 1,000 orders being scrolled, at scale 2 with the
// real fonts, frame by frame as the app's desktop window shows it: the finger moves the
// list on by a quick scroll's step, then the window draws its frame on its own path
// (layout, drawing into its kept surface, the comparison with the frame on screen, the
// copy of what changed into the window's surface and its presentation), on the app's
// own heap. The window is SDL's, on its dummy video driver,
// whose window surface is memory: the copy and the present are the window's own, the X
// server's share of showing them is not counted. Every other frame is drawn by the
// renderer alone into a kept surface, the floor the window's frame cannot go below.
// Reports for both the median and the 99th percentile of the frame time, the page faults
// a frame takes, and the most row views alive at once, which must stay bounded by what
// fits on the screen, not by the rows. Run: build/bench/bench_HistoryListScrollBench
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIViewRenderer.h"
#include "Platform/Window/DesktopWindow.h"
#include "Queries/MaintenanceHistoryCell.h"
#include "Queries/MaintenanceListVC.h"
#include "Util/HUDView.h"
#include "Util/OVNavigationController.h"
#include "Util/ScreenScale.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

MaintenanceListVC::Records thousandOrders() {
    MaintenanceListVC::Records orders;
    const int32_t states[] = {0, 1, 4, -1, 3};
    for (int i = 0; i < 1000; ++i) {
        auto order = std::make_shared<RQMaintenanceHistory>();
        order->status = states[i % 5];
        order->orderNo = Value("M2015031010150" + std::to_string(100000 + i));
        order->queryTime = Value("2015-03-10 10:15:00");
        order->brandName = Value("一汽奥迪");
        order->mark = Value("第" + std::to_string(i) + "辆车");
        order->money = 30;
        if (order->status == -1)
            order->queryMark = Value("查询失败，费用已退回");
        orders.push_back(order);
    }
    return orders;
}

size_t liveRows(UITableView& table) {
    size_t count = 0;
    for (auto& view : table.subviews())
        if (dynamic_cast<MaintenanceHistoryCell*>(view.get()) && !view->isHidden())
            ++count;
    return count;
}

long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Frame times in milliseconds and the page faults they took.
struct Frames {
    std::vector<double> times;
    long faults = 0;

    double percentile(int p) {
        std::sort(times.begin(), times.end());
        return times[std::min(times.size() - 1, times.size() * static_cast<size_t>(p) / 100)];
    }
    void report(benchmark::State& state, const std::string& prefix) {
        state.counters[prefix + "median_ms"] = percentile(50);
        state.counters[prefix + "p99_ms"] = percentile(99);
        state.counters[prefix + "faults_per_frame"] = static_cast<double>(faults) / static_cast<double>(times.size());
    }
};

void BM_HistoryListScroll(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    UITestDriver driver(UITestDriver::Options{false});
    TestHome home;
    // Nothing listens there: the screen's own load fails at once and the list is then
    // filled by hand.
    Settings::shared().set("serverBaseURL", Value("http://127.0.0.1:9"));
    auto root = OVBaseViewController::create();
    auto navigation = OVNavigationController::createWithRootViewController(root);
    driver.showRootViewController(navigation);
    std::string error;
    auto window = DesktopWindow::open({.scale = 2, .title = "Korvane"}, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    auto list = OVBaseViewController::make<MaintenanceListVC>();
    list->historyType = 0;
    navigation->pushViewController(list, false);
    driver.runPending();
    RunLoop::main().runUntil(
        [] { return !UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible(); }, 10);
    HUDView::dismissAllHud();
    list->allObjects = thousandOrders();
    list->reloadTableview();
    auto table = list->tableView.lock();
    table->layoutIfNeeded();
    window->drawIfNeeded();
    CGFloat bottom = table->contentSize().height - table->bounds().size.height;
    auto canvas = UIViewRenderer::renderScreen(2);

    Frames throughWindow, drawingAlone;
    size_t mostLive = 0;
    uint64_t shown = window->framesShown();
    const CGFloat step = 37; // a finger's move between two frames of a quick scroll
    bool alone = false;
    for (auto _ : state) {
        long faults = pageFaults();
        auto start = std::chrono::steady_clock::now();
        CGPoint offset = table->contentOffset();
        offset.y = offset.y + step > bottom ? 0 : offset.y + step;
        table->setContentOffset(offset);
        if (alone)
            UIViewRenderer::drawScreen(canvas.get(), 2);
        else
            window->drawIfNeeded();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        Frames& frames = alone ? drawingAlone : throughWindow;
        frames.times.push_back(ms);
        frames.faults += pageFaults() - faults;
        alone = !alone;
        mostLive = std::max(mostLive, liveRows(*table));
    }
    if (window->framesShown() - shown != throughWindow.times.size())
        state.SkipWithError("a frame of the window was not shown");
    throughWindow.report(state, "");
    drawingAlone.report(state, "drawing_alone_");
    state.counters["most_live_rows"] = double(mostLive);
    state.counters["rows_on_screen"] =
        std::ceil(table->bounds().size.height / (117 * screenScaleFactor())) + 1;
}

} // namespace

// Enough frames (half of them through the window) to scroll the whole list several
// times over.
BENCHMARK(BM_HistoryListScroll)->Unit(benchmark::kMillisecond)->Iterations(4000);

BENCHMARK_MAIN();
