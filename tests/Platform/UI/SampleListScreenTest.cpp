// A list screen put together from the toolkit's parts the way the app's screens use
// them (grouped sections with an index, a search bar with its display controller,
// pull-to-refresh, swipe deletion, an observed content size), driven end to end.
#include "Platform/Core/Timer.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIPullToRefreshControl.h"
#include "Platform/UI/UISearchBar.h"
#include "Platform/UI/UISearchDisplayController.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A group's position in the vector is its section number in the main table; the letter serves both
// as header text and as section index title.
struct Group {
    std::string letter;
    std::vector<std::string> cities;
};

// The tests address cities by position: 包头 is row 2 of section 1, 东莞 row 1 of section 3. The
// groups hold 6, 7, 6, 6 and 4 cities, 29 rows in all, so reordering or resizing them shifts the
// expected values.
std::vector<Group> sampleGroups() {
    return {
        {"A", {"安庆", "鞍山", "安阳", "安顺", "阿克苏", "阿勒泰"}},
        {"B", {"北京", "保定", "包头", "蚌埠", "宝鸡", "北海", "滨州"}},
        {"C", {"成都", "重庆", "长沙", "长春", "常州", "沧州"}},
        {"D", {"大连", "东莞", "大庆", "丹东", "德州", "大同"}},
        {"F", {"福州", "佛山", "抚顺", "阜阳"}},
    };
}

// One object is data source and delegate for two tables, the main list and the search results, and
// the callbacks whose answer depends on the table ask isResults first. It must be owned by a
// shared_ptr, because viewDidLoad takes a shared pointer to itself.
class SampleListScreen : public UIViewController,
                         public UITableViewDataSource,
                         public UITableViewDelegate,
                         public UISearchBarDelegate,
                         public UISearchDisplayDelegate {
  public:
    // In seconds. The refresh test advances the clock by this same constant to reach the end of
    // the refresh.
    static constexpr double RefreshDuration = 0.5;

    std::shared_ptr<UITableView> table;
    std::shared_ptr<UISearchBar> searchBar;
    std::shared_ptr<UISearchDisplayController> searchDisplay;
    std::shared_ptr<UIPullToRefreshControl> refresh;
    std::unique_ptr<UIScrollView::ContentSizeObservation> contentSizeObservation;
    std::vector<Group> groups = sampleGroups();
    // Rows of the results table, rebuilt by textDidChange and indexed directly by path.row.
    std::vector<std::string> results;
    std::vector<std::string> log;
    // One entry for each content size callback, so back() is the latest height reported.
    std::vector<CGFloat> contentHeights;
    // Counts runs of the cell builders by reuse identifier; a cell that is dequeued again does not
    // raise it.
    std::map<std::string, int> cellsMade;
    // Counts requests for main list cells, new or reused. Subtracting cellsMade["City"] gives the
    // requests that were met by reuse.
    int citiesAsked = 0;
    int refreshes = 0;
    // Held by the screen so that the pending end of a refresh lives as long as the screen does; a
    // new refresh replaces the earlier timer.
    std::unique_ptr<Timer> refreshTimer;

    // The list starts under the navigation bar.
    SampleListScreen() { setEdgesForExtendedLayout(UIRectEdgeNone); }

    // Builds in order of dependency: the table first, then the search bar that becomes its header,
    // then the display controller that wraps the bar, and last the refresh header attached to the
    // table.
    void viewDidLoad() override {
        setTitle("城市");
        auto self = sharedAs<SampleListScreen>();
        table = UITableView::create(view()->bounds(), UITableViewStyleGrouped);
        // The deletion test relies on this height when it expects the content to shrink by 48 for
        // one removed row.
        table->setRowHeight(48);
        table->setDataSource(self);
        table->setDelegate(self);
        table->registerCellBuilder("City", [this]() {
            ++cellsMade["City"];
            return UITableViewCell::create(UITableViewCellStyleDefault, "City");
        });
        // The screen owns the observation, the refresh control and the timer, so their blocks
        // capture a weak pointer. A strong one would make the screen keep itself alive through its
        // own members.
        std::weak_ptr<SampleListScreen> weak = self;
        contentSizeObservation = table->observeContentSize([weak](UIScrollView&, CGSize size) {
            if (auto screen = weak.lock())
                screen->contentHeights.push_back(size.height);
        });
        view()->addSubview(table);

        searchBar =
            UISearchBar::create(CGRectMake(0, 0, view()->bounds().size.width, UISearchBar::DefaultHeight));
        searchBar->setPlaceholder("搜索城市");
        searchBar->setDelegate(self);
        table->setTableHeaderView(searchBar);
        searchDisplay = UISearchDisplayController::create(searchBar, self);
        searchDisplay->setDelegate(self);
        searchDisplay->setSearchResultsDataSource(self);
        searchDisplay->setSearchResultsDelegate(self);
        searchDisplay->searchResultsTableView()->registerCellBuilder("Result", [this]() {
            ++cellsMade["Result"];
            return UITableViewCell::create(UITableViewCellStyleSubtitle, "Result");
        });

        // Runs when a pull triggers a refresh. It counts the refresh and starts the timer, leaving
        // the control in its refreshing state until the timer calls endRefreshing.
        refresh = UIPullToRefreshControl::attachHeader(table, [weak]() {
            auto screen = weak.lock();
            if (!screen)
                return;
            ++screen->refreshes;
            // The reload answers a little later, as a request would.
            screen->refreshTimer = Timer::once(RefreshDuration, [weak]() {
                // Locks again instead of reusing the outer pointer, since the screen may be gone
                // by the time the delay has passed.
                if (auto later = weak.lock())
                    later->refresh->endRefreshing();
            });
        });
    }
    // The frame given in viewDidLoad came from the bounds of that moment; this fits the table to
    // the view again at each layout.
    void viewWillLayoutSubviews() override { table->setFrame(view()->bounds()); }

    // Tells the tables apart by address. The null check matters because the main table gets its
    // data source in viewDidLoad before searchDisplay exists; until then every table counts as the
    // main one.
    bool isResults(const UITableView& tableView) const {
        return searchDisplay && searchDisplay->searchResultsTableView().get() == &tableView;
    }

    // Data source, for both tables.
    int numberOfSectionsInTableView(UITableView& tableView) override {
        return isResults(tableView) ? 1 : static_cast<int>(groups.size());
    }
    int numberOfRowsInSection(UITableView& tableView, int section) override {
        if (isResults(tableView))
            return static_cast<int>(results.size());
        // The section indexes groups without a range check, so it has to be below the count that
        // numberOfSectionsInTableView returned.
        return static_cast<int>(groups[static_cast<size_t>(section)].cities.size());
    }
    // Sets the text on every request, because a dequeued cell may still carry that of the row it
    // showed before. The identifiers must match those registered in viewDidLoad, where "Result"
    // gets the subtitle style that the detail text needs.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& path) override {
        if (isResults(tableView)) {
            auto cell = tableView.dequeueReusableCellWithIdentifier("Result", path);
            cell->textLabel()->setText(results[static_cast<size_t>(path.row)]);
            cell->detailTextLabel()->setText("搜索结果");
            return cell;
        }
        // Placed after the results branch so that search rows do not disturb the reuse arithmetic
        // for the main list.
        ++citiesAsked;
        auto cell = tableView.dequeueReusableCellWithIdentifier("City", path);
        cell->textLabel()->setText(
            groups[static_cast<size_t>(path.section)].cities[static_cast<size_t>(path.row)]);
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        return cell;
    }
    // The results table gets no header. For the main list the four leading spaces are part of the
    // title, so a lookup by text has to include them, as in "    D".
    std::optional<std::string> titleForHeaderInSection(UITableView& tableView, int section) override {
        if (isResults(tableView))
            return std::nullopt;
        return "    " + groups[static_cast<size_t>(section)].letter;
    }
    // Letters come out in group order, so an index title's position equals its section: "D" is
    // fourth and leads to section 3. The results table gets an empty list, hence no index.
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView& tableView) override {
        std::vector<std::string> letters;
        if (!isResults(tableView))
            for (auto& group : groups)
                letters.push_back(group.letter);
        return letters;
    }
    bool canEditRowAtIndexPath(UITableView& tableView, const NSIndexPath&) override {
        return !isResults(tableView);
    }
    // Handles the confirmed swipe. The city leaves groups before the table is told, because the
    // table compares its row count with the data source's: deleting 包头 takes section 1 from 7
    // cities to 6, and one deleted row accounts for the difference.
    void commitEditingStyle(UITableView& tableView, UITableViewCellEditingStyle style,
                            const NSIndexPath& path) override {
        auto& cities = groups[static_cast<size_t>(path.section)].cities;
        // Logged before the erase, while path.row still points at the city being removed;
        // afterwards it would name the following one.
        log.push_back("commit " + cities[static_cast<size_t>(path.row)]);
        if (style != UITableViewCellEditingStyleDelete)
            return;
        cities.erase(cities.begin() + path.row);
        tableView.deleteRowsAtIndexPaths({path}, UITableViewRowAnimationAutomatic);
    }

    // Delegate.
    std::optional<std::string>
    titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return "删除";
    }
    // Clears the highlight with animation, then logs the city from whichever list backs the tapped
    // table. The main list needs both section and row, the results just the row.
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) override {
        tableView.deselectRowAtIndexPath(path, true);
        log.push_back(
            "select " +
            (isResults(tableView)
                 ? results[static_cast<size_t>(path.row)]
                 : groups[static_cast<size_t>(path.section)].cities[static_cast<size_t>(path.row)]));
    }

    // Search bar.
    void textDidChange(UISearchBar&, const std::string& text) override {
        log.push_back("text " + text);
        // Starts from an empty list at each change, so matches for the previous text cannot linger
        // or appear twice.
        results.clear();
        // A plain substring match that keeps group order. Empty text is excluded explicitly,
        // because find would report it at position 0 of every city and list them all.
        for (auto& group : groups)
            for (auto& city : group.cities)
                if (!text.empty() && city.find(text) != std::string::npos)
                    results.push_back(city);
    }
    // Drops the keyboard but leaves the search open; the search test still finds the display
    // controller active after this callback.
    void searchBarSearchButtonClicked(UISearchBar& bar) override {
        log.push_back("search button");
        bar.resignFirstResponder();
    }
    // Just records the event. Closing the search is the display controller's work, and its own
    // callbacks follow this entry in the log.
    void searchBarCancelButtonClicked(UISearchBar&) override { log.push_back("cancel button"); }

    // Search display.
    void searchDisplayControllerWillBeginSearch(UISearchDisplayController&) override {
        log.push_back("will begin");
    }
    void searchDisplayControllerDidBeginSearch(UISearchDisplayController&) override {
        log.push_back("did begin");
    }
    void searchDisplayControllerWillEndSearch(UISearchDisplayController&) override {
        log.push_back("will end");
    }
    void searchDisplayControllerDidEndSearch(UISearchDisplayController&) override {
        log.push_back("did end");
    }
    void didLoadSearchResultsTableView(UISearchDisplayController&, UITableView&) override {
        log.push_back("did load");
    }
    void willShowSearchResultsTableView(UISearchDisplayController&, UITableView&) override {
        log.push_back("will show");
    }
    void didShowSearchResultsTableView(UISearchDisplayController&, UITableView&) override {
        log.push_back("did show");
    }
    void willHideSearchResultsTableView(UISearchDisplayController&, UITableView&) override {
        log.push_back("will hide");
    }
    void didHideSearchResultsTableView(UISearchDisplayController&, UITableView&) override {
        log.push_back("did hide");
    }
    // Returning true asks for the results table to be reloaded. textDidChange has already run for
    // the same text by then, so the reload reads the new matches.
    bool shouldReloadTableForSearchString(UISearchDisplayController&, const std::string& text) override {
        log.push_back("should reload " + text);
        return true;
    }

    // Returns the logged events and leaves the log empty, so each expectation covers just what
    // happened since the previous call.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

class SampleListScreenTest : public ::testing::Test {
  protected:
    // Takes the driver's options so that a derived fixture can change them while sharing the same
    // SetUp.
    explicit SampleListScreenTest(UITestDriver::Options options = {}) : driver(options) {}
    // Puts the screen at the root of a navigation controller and shows it, which loads its view.
    // The final take() discards anything logged on the way, so tests begin with an empty log.
    void SetUp() override {
        screen = std::make_shared<SampleListScreen>();
        navigation = UINavigationController::createWithRootViewController(screen);
        driver.showRootViewController(navigation);
        screen->take();
    }
    std::shared_ptr<UITableView> table() const { return screen->table; }
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> texts;
        for (auto& cell : table()->visibleCells())
            texts.push_back(cell->textLabel()->text());
        return texts;
    }

    // Members are destroyed in reverse order: the navigation controller and the screen are
    // released first, then the driver, and the home folder last.
    TestHome home;
    UITestDriver driver;
    std::shared_ptr<SampleListScreen> screen;
    std::shared_ptr<UINavigationController> navigation;
};

} // namespace

TEST_F(SampleListScreenTest, OnlyVisibleRowsGetCellsWhichAreReusedAsTheListScrolls) {
    auto total = 0;
    for (auto& group : screen->groups)
        total += static_cast<int>(group.cities.size());
    auto visible = table()->visibleCells().size();
    EXPECT_GT(visible, 3u);
    EXPECT_LT(static_cast<int>(visible), total);
    // Before any scrolling, the number built equals the number visible: nothing is prepared ahead
    // for rows below the edge.
    EXPECT_EQ(screen->cellsMade["City"], static_cast<int>(visible));
    EXPECT_EQ(visibleTexts().front(), "安庆");
    // Scrolling a screen further on shows new rows in cells of the rows that left.
    driver.scroll(table(), CGPointMake(0, -400));
    // The driver takes the finger's movement, so dragging by -400 raises the offset by 400; the
    // second drag brings it to 800.
    EXPECT_EQ(table()->contentOffset().y, 400);
    EXPECT_NE(visibleTexts().front(), "安庆");
    driver.scroll(table(), CGPointMake(0, -400));
    EXPECT_EQ(table()->contentOffset().y, 800);
    // A dozen rows that came into view on the way took over cells of rows that had
    // left; at most a few more cells than a screen holds were ever made.
    EXPECT_GE(screen->citiesAsked - screen->cellsMade["City"], 12);
    // Scrolling 800 points may cost at most three cells beyond the first screenful, which leaves
    // room for rows that are partly visible at both edges.
    EXPECT_LE(screen->cellsMade["City"], static_cast<int>(visible) + 3);
    // The section index leads to a section; the grouped header shows its letter.
    EXPECT_TRUE(driver.tapSectionIndexTitle(table(), "D"));
    EXPECT_EQ(table()->contentOffset().y, table()->rectForSection(3).origin.y);
    EXPECT_NE(driver.viewWithText("    D"), nullptr);
    EXPECT_EQ(visibleTexts().front(), "大连");
    // A tap selects its row.
    EXPECT_TRUE(driver.selectRow(table(), NSIndexPath::indexPathForRow(1, 3)));
    EXPECT_EQ(screen->take(), std::vector<std::string>{"select 东莞"});
}

TEST_F(SampleListScreenTest, SwipeDeletionReachesCommitAndTheContentSizeFollows) {
    // Drops the heights reported while the screen loaded, so a later entry must come from the
    // deletion.
    screen->contentHeights.clear();
    CGFloat before = table()->contentSize().height;
    EXPECT_TRUE(driver.swipeToDelete(table(), NSIndexPath::indexPathForRow(2, 1)));
    EXPECT_EQ(screen->take(), std::vector<std::string>{"commit 包头"});
    EXPECT_EQ(table()->numberOfRowsInSection(1), 6);
    ASSERT_FALSE(screen->contentHeights.empty());
    EXPECT_EQ(screen->contentHeights.back(), before - 48);
    // 蚌埠 was row 3 of its section and moves up to row 2 once 包头 is gone.
    EXPECT_EQ(table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 1))->textLabel()->text(),
              "蚌埠");
    // The data source adds a city but the table is told of two: refused like the
    // platform refuses it, and the table keeps its rows.
    screen->groups[0].cities.push_back("安康");
    // The table had 6 rows and the data source now reports 7, while two insertions would need 8,
    // so the update is rejected with an exception.
    EXPECT_THROW(table()->insertRowsAtIndexPaths(
                     {NSIndexPath::indexPathForRow(6, 0), NSIndexPath::indexPathForRow(7, 0)},
                     UITableViewRowAnimationFade),
                 NSInternalInconsistencyException);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 6);
    // One insertion matches the data source, 6 + 1 = 7, which also shows that the refused update
    // left the table usable.
    table()->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(6, 0)}, UITableViewRowAnimationFade);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 7);
    // One 48-point row was removed and another added, so the height is back where it started.
    EXPECT_EQ(screen->contentHeights.back(), before);
}

TEST_F(SampleListScreenTest, PullingDownRefreshesUntilTheListEndsIt) {
    EXPECT_TRUE(driver.pullToRefresh(table()));
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(screen->refresh->statusText(), "正在刷新...");
    // The header stays in view while refreshing.
    EXPECT_EQ(table()->contentInset().top, UIPullToRefreshControl::HeaderHeight);
    EXPECT_EQ(table()->contentOffset().y, -UIPullToRefreshControl::HeaderHeight);
    // A pull that stops short does not refresh.
    driver.advance(SampleListScreen::RefreshDuration);
    // The clock has moved by the full RefreshDuration, so the timer has fired and ended the
    // refresh, and the inset and offset return to zero.
    EXPECT_FALSE(screen->refresh->isRefreshing());
    EXPECT_EQ(table()->contentInset().top, 0);
    EXPECT_EQ(table()->contentOffset().y, 0);
    // A positive distance pulls the list down. These 60 points stay below what triggers a refresh,
    // so the count remains at 1.
    driver.scroll(table(), CGPointMake(0, 60));
    EXPECT_FALSE(screen->refresh->isRefreshing());
    EXPECT_EQ(screen->refreshes, 1);
}

TEST_F(SampleListScreenTest, TheSearchDisplayShowsAndHidesItsResultsInThePlatformsOrder) {
    // Keeps its own pointer to the results table, so its window can still be checked after the
    // search has closed.
    auto results = screen->searchDisplay->searchResultsTableView();
    screen->take();
    driver.search(screen->searchBar, "州");
    EXPECT_EQ(screen->take(),
              (std::vector<std::string>{"will begin", "did begin", "text 州", "should reload 州", "will show",
                                        "did show", "search button"}));
    EXPECT_TRUE(screen->searchDisplay->isActive());
    EXPECT_TRUE(results->window() != nullptr);
    // The matches follow the groups: one from B, two from C, one from D and one from F.
    EXPECT_EQ(screen->results, (std::vector<std::string>{"滨州", "常州", "沧州", "德州", "福州"}));
    EXPECT_EQ(results->numberOfRowsInSection(0), static_cast<int>(screen->results.size()));
    EXPECT_TRUE(driver.selectRow(results, NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(screen->take(), std::vector<std::string>{"select " + screen->results[0]});
    // The main list keeps its own rows under the results.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 6);
    EXPECT_TRUE(driver.tapSearchCancel(screen->searchBar));
    // No "text" entry appears although the bar ends up empty, so cancelling does not go through
    // textDidChange and the screen's results vector keeps its last matches.
    EXPECT_EQ(screen->take(),
              (std::vector<std::string>{"cancel button", "will end", "will hide", "did hide", "did end"}));
    EXPECT_FALSE(screen->searchDisplay->isActive());
    EXPECT_EQ(results->window(), nullptr);
    EXPECT_EQ(screen->searchBar->text(), "");
}

namespace {

// The screenshot is drawn with the real fonts, so the Chinese text shows as it would.
class SampleListScreenshotTest : public SampleListScreenTest {
  protected:
    SampleListScreenshotTest() : SampleListScreenTest(UITestDriver::Options{false}) {}
};

// Looks for one dark pixel in a rectangle given in points, stopping at the first with red, green
// and blue all below 128. The rectangle must lie inside the image, as coordinates are not clamped;
// an empty one gives false. At scale 2, points 10 to 20 cover pixels 20 to 39.
bool hasInk(const UIImage& image, CGRect rect, double scale) {
    for (int y = static_cast<int>(rect.minY() * scale); y < static_cast<int>(rect.maxY() * scale); ++y)
        for (int x = static_cast<int>(rect.minX() * scale); x < static_cast<int>(rect.maxX() * scale); ++x) {
            uint32_t pixel = image.pixelAt(x, y);
            if (((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80)
                return true;
        }
    return false;
}

} // namespace

TEST_F(SampleListScreenshotTest, AScreenshotShowsTheRowsVisibleAtTheOffset) {
    table()->setContentOffset(CGPointMake(0, 300));
    auto path = home.root() / "sample-list.png";
    // At scale 1 one point is one pixel, which is why the image measures 320 by 568 and hasInk is
    // called with the same scale.
    ASSERT_TRUE(driver.saveScreenshot(path, 1));
    auto shot = UIImage::imageWithContentsOfFile(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->size(), CGSizeMake(320, 568));
    // Every visible row's text is drawn where its cell shows, and the rows scrolled
    // away above are not.
    auto window = table()->window();
    auto cells = table()->visibleCells();
    ASSERT_FALSE(cells.empty());
    for (auto& cell : cells) {
        auto label = cell->textLabel();
        // Clips the label to the table's area in window coordinates, since a cell at the edge can
        // be visible while part of its text lies outside the table.
        CGRect onScreen = CGRectIntersection(label->convertRectToView(label->bounds(), window),
                                             table()->convertRectToView(table()->bounds(), window));
        // A strip lower than 10 points may miss the strokes of the text altogether, so it proves
        // nothing either way.
        if (onScreen.size.height < 10)
            continue;
        EXPECT_TRUE(hasInk(*shot, onScreen, 1)) << label->text() << " is not drawn";
    }
    // A row without a cell on screen yields null; at offset 300 the first row has scrolled out.
    EXPECT_EQ(table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)), nullptr);
}
