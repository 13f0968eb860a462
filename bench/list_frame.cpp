// One frame of a long list being scrolled, at scale 2: the finger moves the list by a
// few rows, then the screen is laid out and drawn, as the desktop window does for each
// frame. The list stands in for the history list (until that screen lands): 1,000 rows of
// subtitle cells with a title, a date line and an order state. Reported per frame: the
// median and the 99th percentile, and the cells alive in the list (bounded by what fits on
// the screen, not by the rows).
#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIViewRenderer.h"
#include "tests/Support/UITestDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

struct LongList : UITableViewDataSource {
    int numberOfRowsInSection(UITableView&, int) override { return 1000; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("HistoryRow");
        if (!cell)
            cell = UITableViewCell::create(UITableViewCellStyleSubtitle, "HistoryRow");
        cell->textLabel()->setText("宝马 X" + std::to_string(path.row % 7 + 1) + "  LBV" +
                                   std::to_string(1000000 + path.row));
        cell->detailTextLabel()->setText("2026-12-" + std::to_string(path.row % 28 + 1) + " 09:30  " +
                                         (path.row % 3 ? "查询成功" : "查询中"));
        return cell;
    }
};

void ScrollFrame(benchmark::State& state) {
    UITestDriver driver(UITestDriver::Options{.fixedMetrics = false});
    auto source = std::make_shared<LongList>();
    auto screen = UIViewController::create();
    auto navigation = UINavigationController::createWithRootViewController(screen);
    driver.showRootViewController(navigation);
    auto table = UITableView::create(screen->view()->bounds());
    table->setRowHeight(70);
    table->setDataSource(source);
    screen->view()->addSubview(table);
    table->layoutIfNeeded();

    std::vector<double> frames;
    CGFloat step = 37; // a finger's move between two frames of a quick scroll
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CGPoint offset = table->contentOffset();
        offset.y += step;
        if (offset.y > table->maximumContentOffset().y)
            offset.y = 0;
        table->setContentOffset(offset);
        auto surface = UIViewRenderer::renderScreen(2);
        benchmark::DoNotOptimize(surface.get());
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    int cells = 0;
    for (auto& view : table->subviews())
        cells += dynamic_cast<UITableViewCell*>(view.get()) != nullptr;
    state.counters["cells_in_list"] = cells;
    state.counters["visible_cells"] = static_cast<double>(table->visibleCells().size());
}
BENCHMARK(ScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace

BENCHMARK_MAIN();
