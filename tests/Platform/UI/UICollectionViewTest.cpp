/*
 * Checks that a collection view with a flow layout places items in lines, builds cells just for
 * what is visible, reuses them on scrolling and reports taps as selections. One Grid object serves
 * as data source and layout delegate, and it also counts the cells built and records the selected
 * paths. The fixture registers the cell builder before it attaches the grid, puts the view on a
 * screen and forces a layout, so each test starts with the first cells in place.
 */
#include "Platform/UI/UICollectionView.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A grid of square photos in three columns, sized by the delegate like a report's
// photo grid.
class Grid : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
  public:
    // Changing this has no effect on the view by itself; a test must call reloadData afterwards.
    int items = 30;
    // Counts runs of the builder, not requests for cells, so a reused cell leaves it unchanged.
    int cellsMade = 0;
    std::vector<NSIndexPath> selected;

    int numberOfItemsInSection(UICollectionView&, int) override { return items; }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                                 const NSIndexPath& path) override {
        // Asks the view for a cell under the identifier that the fixture registers; without that
        // registration there would be no builder to fall back on.
        return view.dequeueReusableCellWithReuseIdentifier("Cell", path);
    }
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override {
        return CGSizeMake(90, 90);
    }
    std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, int) override {
        // Ten points on either side leave 300 of the view's 320 points for a line of items.
        return UIEdgeInsetsMake(10, 10, 10, 10);
    }
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) override {
        selected.push_back(path);
    }
};

class UICollectionViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = UIViewController::create();
        driver.showRootViewController(screen);
        grid = std::make_shared<Grid>();
        view = UICollectionView::create(CGRectMake(0, 0, 320, 300));
        view->registerCellBuilder("Cell", [this]() {
            ++grid->cellsMade;
            return UICollectionViewCell::create();
        });
        view->setDataSource(grid);
        view->setDelegate(grid);
        screen->view()->addSubview(view);
        // Forces the layout now, so tests can ask for visible cells without waiting for a run loop
        // turn.
        view->layoutIfNeeded();
    }

    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<Grid> grid;
    std::shared_ptr<UICollectionView> view;
};

} // namespace

TEST_F(UICollectionViewTest, FlowLayoutFillsLinesAndOnlyVisibleItemsGetCells) {
    // Three 90-point items fill a 300-point line with 15-point gaps; lines are 10 apart.
    EXPECT_EQ(view->frameForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)), CGRectMake(10, 10, 90, 90));
    // Each item starts 90 + 15 points after its neighbour, so the third lies at 10 + 2 × 105 =
    // 220.
    EXPECT_EQ(view->frameForItemAtIndexPath(NSIndexPath::indexPathForItem(2, 0)),
              CGRectMake(220, 10, 90, 90));
    // Item 4 is the second one on the second line: x is 10 + 105 = 115 and y is 10 + 90 + 10 =
    // 110.
    EXPECT_EQ(view->frameForItemAtIndexPath(NSIndexPath::indexPathForItem(4, 0)),
              CGRectMake(115, 110, 90, 90));
    // Thirty items make ten lines, which with nine gaps and both insets come to 1010 points.
    EXPECT_EQ(view->contentSize(), CGSizeMake(320, 10 + 10 * 90 + 9 * 10 + 10));
    // Lines at 10, 110 and 210 show in 300 points: nine items.
    EXPECT_EQ(view->visibleCells().size(), 9u);
    EXPECT_EQ(grid->cellsMade, 9);
    EXPECT_NE(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(8, 0)), nullptr);
    // Item 9 opens the fourth line at y = 310, just below the 300 visible points, so it has no
    // cell yet.
    EXPECT_EQ(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(9, 0)), nullptr);
    EXPECT_EQ(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(29, 0)), nullptr);
    // Scrolled to the end, the last items have cells made from the ones that left.
    view->setContentOffset(CGPointMake(0, view->maximumContentOffset().y));
    // The end offset is 1010 - 300 = 710, where the lines at 710, 810 and 910 show. That is nine
    // items again, so the nine existing cells are enough.
    EXPECT_NE(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(29, 0)), nullptr);
    EXPECT_EQ(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0)), nullptr);
    EXPECT_EQ(grid->cellsMade, 9);
    // The last, short line keeps its items at the minimum gap.
    grid->items = 4;
    view->reloadData();
    EXPECT_EQ(view->frameForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0)),
              CGRectMake(10, 110, 90, 90));
}

TEST_F(UICollectionViewTest, TappingAnItemSelectsIt) {
    EXPECT_TRUE(driver.selectItem(view, NSIndexPath::indexPathForItem(4, 0)));
    // Item 25 sits on the line at y = 810, far outside the first screenful, so it has to be
    // scrolled into view before it can be tapped.
    EXPECT_TRUE(driver.selectItem(view, NSIndexPath::indexPathForItem(25, 0)));
    EXPECT_EQ(grid->selected, (std::vector<NSIndexPath>{NSIndexPath::indexPathForItem(4, 0),
                                                        NSIndexPath::indexPathForItem(25, 0)}));
    // The delegate heard of both taps, but the view keeps just the latest one: a new selection
    // replaces the old.
    EXPECT_EQ(view->indexPathsForSelectedItems(),
              std::vector<NSIndexPath>{NSIndexPath::indexPathForItem(25, 0)});
    EXPECT_TRUE(view->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(25, 0))->isSelected());
}
