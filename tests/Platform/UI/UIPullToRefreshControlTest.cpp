/*
 * Tests the refresh controls attached to the top and bottom of a table. A pull, played by the
 * driver, or a call from code starts the action; while loading, the control takes room in the
 * table's content inset and ignores further pulls until endRefreshing gives the room back. The
 * expected positions follow from rows 44 high in a table 440 high.
 */
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class Rows : public UITableViewDataSource {
  public:
    // Can be changed during a test; the table takes up the new count with reloadData.
    int rows = 20;
    int numberOfRowsInSection(UITableView&, int) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath&) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        return cell ? cell : UITableViewCell::create(UITableViewCellStyleDefault, "Row");
    }
};

class UIPullToRefreshControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = UIViewController::create();
        driver.showRootViewController(screen);
        rows = std::make_shared<Rows>();
        // Room for ten rows of 44, so the twenty rows, 880 high in all, need scrolling.
        table = UITableView::create(CGRectMake(0, 0, 320, 440));
        table->setDataSource(rows);
        screen->view()->addSubview(table);
        table->layoutIfNeeded();
    }

    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<UITableView> table;
};

} // namespace

TEST_F(UIPullToRefreshControlTest, PullingUpPastTheEndLoadsMoreUntilEnded) {
    int loads = 0;
    auto footer = UIPullToRefreshControl::attachFooter(table, [&] { ++loads; });
    EXPECT_EQ(UIPullToRefreshControl::footerOf(*table), footer);
    EXPECT_EQ(UIPullToRefreshControl::headerOf(*table), nullptr);
    // The footer waits right under the rows.
    EXPECT_EQ(footer->frame().origin.y, 20 * 44);
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
    EXPECT_TRUE(driver.pullUpToLoadMore(table));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(table->contentInset().bottom, UIPullToRefreshControl::FooterHeight);
    // Scrolled right to the end, footer included: 880 for the rows plus the footer's height, less
    // the 440 that are visible.
    EXPECT_EQ(table->contentOffset().y, 20 * 44 + UIPullToRefreshControl::FooterHeight - 440);
    // A second pull while loading starts nothing.
    EXPECT_TRUE(driver.pullUpToLoadMore(table));
    EXPECT_EQ(loads, 1);
    // More rows arrived: the footer moves under them and gives its room back.
    rows->rows = 30;
    table->reloadData();
    // Called after the reload, so the footer settles under the new rows, at 30 * 44 = 1320.
    footer->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(footer->frame().origin.y, 30 * 44);
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
}

TEST_F(UIPullToRefreshControlTest, CodeMayBeginARefreshAndTheActionMayEndItAtOnce) {
    // Declared before it is attached, because the action captures it by reference and uses it only
    // later, when it has its value.
    std::shared_ptr<UIPullToRefreshControl> header;
    int refreshes = 0;
    header = UIPullToRefreshControl::attachHeader(table, [&] {
        ++refreshes;
        header->endRefreshing();
    });
    // The action ends the refresh from inside this call, so the control must cope with being ended
    // before beginRefreshing has returned, and leave neither inset nor offset behind.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    // A new header replaces the old one.
    auto second = UIPullToRefreshControl::attachHeader(table, [] {});
    EXPECT_EQ(UIPullToRefreshControl::headerOf(*table), second);
    // The old header is still held by the test, so being replaced must take it out of the table
    // and not merely drop a reference.
    EXPECT_EQ(header->superview(), nullptr);
}
