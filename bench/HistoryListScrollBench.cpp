// One frame of the maintenance history list with 1,000 orders being scrolled, at scale 2
// with the real fonts: the finger moves the list on by a quick scroll's step, then the
// screen is laid out and drawn, as the desktop window does for each frame. Reports the
// median and the 99th percentile of the frame time (layout and drawing) and the most row
// views alive at once, which must stay bounded by what fits on the screen, not by the
// rows. Run: build/bench/bench_HistoryListScrollBench
#include "Api/RQMaintenanceHistory.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewRenderer.h"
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

void BM_HistoryListScroll(benchmark::State& state) {
    UITestDriver driver(UITestDriver::Options{false});
    TestHome home;
    // Nothing listens there: the screen's own load fails at once and the list is then
    // filled by hand.
    Settings::shared().set("serverBaseURL", Value("http://127.0.0.1:9"));
    auto root = OVBaseViewController::create();
    auto navigation = OVNavigationController::createWithRootViewController(root);
    driver.showRootViewController(navigation);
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
    CGFloat bottom = table->contentSize().height - table->bounds().size.height;

    std::vector<double> frames;
    size_t mostLive = 0;
    const CGFloat step = 37; // a finger's move between two frames of a quick scroll
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CGPoint offset = table->contentOffset();
        offset.y = offset.y + step > bottom ? 0 : offset.y + step;
        table->setContentOffset(offset);
        table->layoutIfNeeded();
        auto surface = UIViewRenderer::renderScreen(2);
        benchmark::DoNotOptimize(surface.get());
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        mostLive = std::max(mostLive, liveRows(*table));
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["most_live_rows"] = double(mostLive);
    state.counters["rows_on_screen"] =
        std::ceil(table->bounds().size.height / (117 * screenScaleFactor())) + 1;
}

} // namespace

// Enough frames to scroll the whole list several times over.
BENCHMARK(BM_HistoryListScroll)->Unit(benchmark::kMillisecond)->Iterations(2000);

BENCHMARK_MAIN();
