#include "Platform/UI/UISearchDisplayController.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class ThreeRows : public UITableViewDataSource {
  public:
    int numberOfRowsInSection(UITableView&, int) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return UITableViewCell::create();
    }
};

// A screen whose search bar covers the navigation bar, in the navigation controller's
// view, the way a list searches from its title.
class SearchOverTheBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = UIViewController::create();
        auto navigation = UINavigationController::createWithRootViewController(screen);
        driver.showRootViewController(navigation);
        bar = UISearchBar::create(CGRectMake(0, 20, 320, UISearchBar::DefaultHeight));
        search = UISearchDisplayController::create(bar, screen);
        search->setSearchResultsDataSource(rows);
        navigation->view()->addSubview(bar);
    }
    // Where the first result row starts, in the screen's view.
    CGFloat firstRowTop() {
        auto table = search->searchResultsTableView();
        CGRect row = table->rectForRowAtIndexPath({0, 0});
        return table->convertRectToView(row, screen->view()).minY();
    }

    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UISearchBar> bar;
    std::shared_ptr<UISearchDisplayController> search;
    std::shared_ptr<ThreeRows> rows = std::make_shared<ThreeRows>();
};

} // namespace

TEST_F(SearchOverTheBarTest, TheResultsTopInsetCountsFromTheTopOfTheContents) {
    struct Case {
        CGFloat tableY;
        CGFloat topInset;
        CGFloat firstRow;
    };
    const Case cases[] = {
        {50, 44, 50}, // the move down already clears the inset
        {0, 44, 44},  // the table at the top keeps its whole inset
        {20, 44, 44}, // a short move takes up only what it covers
        {50, 0, 50},
    };
    for (const auto& c : cases) {
        auto table = search->searchResultsTableView();
        CGRect frame = table->frame();
        frame.origin.y = c.tableY;
        table->setFrame(frame);
        driver.search(bar, "车");
        ASSERT_TRUE(search->isShowingResults());
        table->setContentInset(UIEdgeInsetsMake(c.topInset, 0, 0, 0));
        // A screen that puts its results at their top under its own inset.
        table->setContentOffset(CGPointMake(0, -c.topInset));
        EXPECT_DOUBLE_EQ(firstRowTop(), c.firstRow) << c.tableY << " " << c.topInset;
        search->setActive(false);
    }
}
