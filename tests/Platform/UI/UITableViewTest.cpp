/*
 * A 320 by 440 table on a shown screen is checked for the questions it asks, the cells it reuses,
 * the updates it accepts and its answers to touches. RecordingList is both data source and
 * delegate: it answers from its row counts and logs most questions in the order they come. Tests
 * adjust the list first and then call attach(), which connects it and lays the table out. Later
 * changes to the counts have to be announced through reloadData or an insertion or deletion, which
 * the table checks against the list.
 */
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITableViewIndex.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A data source and delegate that records every question in order, over sections of
// numbered rows.
class RecordingList : public UITableViewDataSource, public UITableViewDelegate {
  public:
    // One entry per section, holding its number of rows. Tests change it before telling the table,
    // so for a moment the two disagree.
    std::vector<int> rows;
    std::vector<std::string> log;
    // Counts only cells created, not cells taken back for reuse, so an unchanged value after
    // scrolling proves reuse.
    int cellsMade = 0;
    // Ten rows of 44 fill the 440-point table exactly.
    CGFloat rowHeight = 44;
    bool editable = true;
    std::vector<std::string> indexTitles;
    // When false the sections get no header, so row n of the first section starts at n * 44.
    bool titled = true;

    int numberOfSectionsInTableView(UITableView&) override {
        log.push_back("sections");
        return static_cast<int>(rows.size());
    }
    int numberOfRowsInSection(UITableView&, int section) override {
        log.push_back("rows " + std::to_string(section));
        // The index is not range-checked: the table must ask only about sections that still have
        // an entry.
        return rows[static_cast<size_t>(section)];
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                           const NSIndexPath& path) override {
        log.push_back("cell " + name(path));
        // Reuse goes by identifier, so the cell made below must carry the same one. A null answer
        // means that no spare cell is waiting.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = UITableViewCell::create(UITableViewCellStyleDefault, "Cell");
            ++cellsMade;
        }
        // Set for new and reused cells alike, since a reused one still shows the text of its
        // former row.
        cell->textLabel()->setText("行 " + name(path));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, int section) override {
        if (!titled)
            return std::nullopt;
        return "第" + std::to_string(section) + "组";
    }
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        log.push_back("height " + name(path));
        return rowHeight;
    }
    std::optional<CGFloat> heightForHeaderInSection(UITableView&, int section) override {
        log.push_back("header height " + std::to_string(section));
        // No answer leaves the height to the table: 22 points for a titled header, and nothing for
        // the footer, as the content size in the first test shows.
        return std::nullopt;
    }
    std::optional<CGFloat> heightForFooterInSection(UITableView&, int section) override {
        log.push_back("footer height " + std::to_string(section));
        return std::nullopt;
    }
    void willDisplayCell(UITableView&, const std::shared_ptr<UITableViewCell>&,
                         const NSIndexPath& path) override {
        log.push_back("display " + name(path));
    }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        log.push_back("will select " + name(path));
        // Returning the same path lets the selection go on.
        return path;
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        log.push_back("did select " + name(path));
    }
    void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        log.push_back("did deselect " + name(path));
    }
    bool canEditRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
        // Row 1 of a section can't be edited even while editing is on, which gives the swipe test
        // a row that refuses.
        return editable && path.row != 1;
    }
    std::optional<std::string>
    titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return "删除";
    }
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                            const NSIndexPath& path) override {
        // The style is logged as its number, so deleting row 2 of section 0 reads "commit 1 0.2".
        log.push_back("commit " + std::to_string(style) + " " + name(path));
        // The count must drop before the table is told. The deletion is checked against the list
        // at once: 5 rows less 1 must equal the 4 it now reports.
        rows[static_cast<size_t>(path.section)] -= 1;
        table.deleteRowsAtIndexPaths({path}, UITableViewRowAnimationAutomatic);
    }
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView&) override { return indexTitles; }

    // Section first, then row: row 4 of section 1 is "1.4".
    static std::string name(const NSIndexPath& path) {
        return std::to_string(path.section) + "." + std::to_string(path.row);
    }
    // Returns the lines that start with the prefix, in order, but clears the whole log. Lines that
    // don't match are lost too, so a second call can't look for another prefix in the same
    // stretch.
    std::vector<std::string> take(const std::string& prefix) {
        std::vector<std::string> found;
        for (auto& line : log)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        log.clear();
        return found;
    }
};

class UITableViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list = std::make_shared<RecordingList>();
        list->rows = {30};
        screen = UIViewController::create();
        driver.showRootViewController(screen);
        table = UITableView::create(CGRectMake(0, 0, 320, 440));
        screen->view()->addSubview(table);
    }
    // Layout is forced here because the tests look at cells and the log straight afterwards. The
    // first test compares the log exactly, so connecting the list must not ask any question twice.
    void attach() {
        table->setDataSource(list);
        table->setDelegate(list);
        table->layoutIfNeeded();
    }
    std::vector<NSIndexPath> visibleRows() { return table->indexPathsForVisibleRows(); }

    UITestDriver driver;
    std::shared_ptr<RecordingList> list;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UITableView> table;
};

} // namespace

TEST_F(UITableViewTest, AsksInThePlatformsOrderAndBuildsOnlyVisibleRows) {
    list->rows = {2, 30};
    attach();
    // A section's header and footer heights are asked for before its row count, and then the
    // height of each row. Rows out of sight are included, as the content size depends on them.
    std::vector<std::string> expected = {"sections",        "header height 0", "footer height 0",
                                         "rows 0",          "height 0.0",      "height 0.1",
                                         "header height 1", "footer height 1", "rows 1"};
    for (int r = 0; r < 30; ++r)
        expected.push_back("height 1." + std::to_string(r));
    // Titled sections of a plain table get 22-point headers: 22 + 2 rows + 22 = 132, so
    // section 1 shows rows 0 to 6 in a 440-point table.
    for (int r = 0; r < 2; ++r) {
        expected.push_back("cell 0." + std::to_string(r));
        expected.push_back("display 0." + std::to_string(r));
    }
    // 440 - 132 = 308 = 7 * 44, so row 6 ends exactly at the bottom edge and row 7 is not asked
    // for.
    for (int r = 0; r < 7; ++r) {
        expected.push_back("cell 1." + std::to_string(r));
        // Each cell is announced right after it is supplied, not once all of them are ready.
        expected.push_back("display 1." + std::to_string(r));
    }
    EXPECT_EQ(list->log, expected);
    EXPECT_EQ(table->visibleCells().size(), 9u);
    EXPECT_EQ(table->contentSize(), CGSizeMake(320, 22 + 88 + 22 + 30 * 44));
    // Row 20 is out of sight. Looking it up gives null instead of building a cell, and the count
    // of 9 below confirms that.
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(20, 1)), nullptr);
    EXPECT_EQ(list->cellsMade, 9);
}

TEST_F(UITableViewTest, ScrolledAwayCellsAreReused) {
    list->titled = false;
    attach();
    EXPECT_EQ(list->cellsMade, 10);
    list->log.clear();
    table->setContentOffset(CGPointMake(0, 440));
    // Rows 10 to 19 show now; the ten cells that left come back for them.
    auto rows = visibleRows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front(), NSIndexPath::indexPathForRow(10, 0));
    EXPECT_EQ(rows.back(), NSIndexPath::indexPathForRow(19, 0));
    EXPECT_EQ(list->cellsMade, 10);
    // Reuse saves making cells, not asking for them: the data source is still called once for each
    // of the ten rows.
    EXPECT_EQ(list->take("cell").size(), 10u);
    // Half a row further the first row is partly out and one more partly in.
    table->setContentOffset(CGPointMake(0, 462));
    // 462 is 10.5 rows and the lower edge at 902 is 20.5 rows, so rows 10 to 20 show. That is one
    // more than the ten cells in hand, hence the eleventh.
    EXPECT_EQ(visibleRows().size(), 11u);
    EXPECT_EQ(list->cellsMade, 11);
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(12, 0));
    ASSERT_NE(cell, nullptr);
    // The frame is in content coordinates, so the scroll offset is not subtracted.
    EXPECT_EQ(cell->frame(), CGRectMake(0, 12 * 44, 320, 44));
    EXPECT_EQ(cell->textLabel()->text(), "行 0.12");
}

TEST_F(UITableViewTest, InconsistentInsertionIsRefusedAndConsistentOnesKeepTheirCells) {
    list->rows = {5, 3};
    attach();
    // Both sections measure 22 + 220 + 22 + 132 = 396 points and fit the table, so each row has a
    // cell. The pointers are kept to tell later whether the same cells survive.
    auto firstCell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    auto lastCell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(4, 0));
    // The data source still has 5 rows while the table is told of one more.
    try {
        // 5 rows and 1 inserted make 6, but the list still says 5.
        table->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(0, 0)}, UITableViewRowAnimationTop);
        FAIL() << "the insertion was accepted";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid update: invalid number of rows in section 0"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("(1 inserted, 0 deleted)"), std::string::npos) << e.what();
    }
    // A refused update leaves the table with its old counts and cells, so it can go on working
    // after the exception.
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)), firstCell);
    // So is a row beyond the section's end.
    EXPECT_THROW(
        table->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(5, 0)}, UITableViewRowAnimationTop),
        NSInternalInconsistencyException);
    // A section count that does not add up is refused as well.
    list->rows = {5, 3, 1};
    // Even an empty insertion runs the check, which finds 3 sections where 2 were known and none
    // was announced.
    EXPECT_THROW(table->insertRowsAtIndexPaths({}, UITableViewRowAnimationNone),
                 NSInternalInconsistencyException);
    EXPECT_EQ(table->numberOfSections(), 2);
    list->rows = {5, 3};
    // A row inserted at the top moves the others down, keeping their cells.
    list->rows = {6, 3};
    table->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(0, 0)}, UITableViewRowAnimationTop);
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)), firstCell);
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(5, 0)), lastCell);
    EXPECT_EQ(lastCell->frame().origin.y, 22 + 5 * 44);
    // Deleting and inserting in one batch is checked as a whole.
    list->rows = {6, 2};
    // Taken alone, the deletions would leave 3 - 2 = 1 row against the list's 2, so the check has
    // to wait for endUpdates(), where 3 - 2 + 1 = 2 agrees.
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(0, 1), NSIndexPath::indexPathForRow(2, 1)},
                                  UITableViewRowAnimationFade);
    table->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(1, 1)}, UITableViewRowAnimationFade);
    EXPECT_NO_THROW(table->endUpdates());
    // Deleting a row that is not there is refused.
    EXPECT_THROW(
        table->deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(9, 1)}, UITableViewRowAnimationFade),
        NSInternalInconsistencyException);
}

TEST_F(UITableViewTest, ContentSizeChangesAreObservedUntilTheHandleGoes) {
    std::vector<CGSize> seen;
    // The subscription lasts as long as the returned handle, so it has to be kept. The callback
    // writes to `seen` by reference; being declared first, `seen` outlives the handle.
    auto observation = table->observeContentSize([&](UIScrollView&, CGSize size) { seen.push_back(size); });
    list->rows = {2};
    attach();
    // Stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    // Only the latest size counts; how many steps led to it is left open.
    EXPECT_EQ(seen.back(), CGSizeMake(320, 22 + 88));
    auto footer = UIView::create(CGRectMake(0, 0, 320, 50));
    table->setTableFooterView(footer);
    EXPECT_EQ(seen.back(), CGSizeMake(320, 22 + 88 + 50));
    EXPECT_EQ(footer->frame(), CGRectMake(0, 110, 320, 50));
    observation.reset();
    size_t count = seen.size();
    table->setTableFooterView(nullptr);
    EXPECT_EQ(seen.size(), count);
    // Shows that the size did change after the handle was gone. Without this, the equal counts
    // above would prove nothing.
    EXPECT_EQ(table->contentSize(), CGSizeMake(320, 110));
}

TEST_F(UITableViewTest, TappingRowsSelectsThemInThePlatformsOrder) {
    list->rows = {5};
    attach();
    list->log.clear();
    EXPECT_TRUE(driver.selectRow(table, NSIndexPath::indexPathForRow(2, 0)));
    EXPECT_TRUE(driver.selectRow(table, NSIndexPath::indexPathForRow(3, 0)));
    // On the second tap the new row is asked about first, then the old row is deselected, and only
    // then is the new one reported as selected.
    EXPECT_EQ(list->take(""),
              (std::vector<std::string>{"will select 0.2", "did select 0.2", "will select 0.3",
                                        "did deselect 0.2", "did select 0.3"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath::indexPathForRow(3, 0));
    EXPECT_TRUE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(3, 0))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0))->isSelected());
    // A drag scrolls and selects nothing.
    list->rows = {30};
    // Until the reload the table works with 5 rows, 242 points of content, which could not stay
    // scrolled. With 30 rows it can move by up to 22 + 1320 - 440 = 902.
    table->reloadData();
    driver.scroll(table, CGPointMake(0, -300));
    EXPECT_TRUE(list->take("will select").empty());
    EXPECT_EQ(table->contentOffset().y, 300);
}

TEST_F(UITableViewTest, SwipingAnEditableRowShowsItsDeleteButtonWhichCommits) {
    list->rows = {5};
    attach();
    // Row 1 cannot be edited: no button.
    EXPECT_FALSE(driver.swipeRow(table, NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_TRUE(driver.swipeRow(table, NSIndexPath::indexPathForRow(2, 0)));
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), NSIndexPath::indexPathForRow(2, 0));
    auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0));
    auto button = cell->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "删除");
    // The sideways swipe must not scroll the table as well.
    EXPECT_EQ(table->contentOffset().y, 0);
    list->log.clear();
    // The tap runs commitEditingStyle, which lowers the count and deletes the row, so the shown
    // button goes with it.
    EXPECT_TRUE(driver.tap(button));
    EXPECT_EQ(list->take("commit"), std::vector<std::string>{"commit 1 0.2"});
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    // A tap elsewhere hides a shown button without selecting.
    EXPECT_TRUE(driver.swipeRow(table, NSIndexPath::indexPathForRow(3, 0)));
    ASSERT_TRUE(table->indexPathForDeleteConfirmation());
    // The tap is delivered, but it is used up by hiding the button.
    EXPECT_TRUE(driver.tap(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_TRUE(list->take("did select").empty());
}

TEST_F(UITableViewTest, SectionIndexScrollsToTheSectionOfItsTitle) {
    list->rows = {10, 10, 10, 2};
    list->indexTitles = {"A", "B", "C", "D"};
    attach();
    auto index = table->sectionIndexView();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->titles(), list->indexTitles);
    // The content is 4 * 22 + 32 * 44 = 1496 points high, so the offset can reach 1056. C starts
    // at 924 and can therefore stand at the top.
    EXPECT_TRUE(driver.tapSectionIndexTitle(table, "C"));
    // Section C starts after two sections of 22 + 440 points.
    EXPECT_EQ(table->contentOffset().y, 2 * (22 + 440));
    // The plain style's header of the visible section floats at the top.
    auto header = table->headerViewForSection(2);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame().origin.y, table->contentOffset().y);
    // The index stays at the right edge of the visible area.
    EXPECT_EQ(index->frame().origin, CGPointMake(320 - UITableViewIndex::Width, table->contentOffset().y));
    // The last section cannot reach the top: the offset stops at the content's end.
    EXPECT_TRUE(driver.tapSectionIndexTitle(table, "D"));
    // D starts at 3 * 462 = 1386, beyond the greatest offset of 1056.
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 440);
}

TEST_F(UITableViewTest, ARowScrolledToTheTopOrIntoViewFromAboveStandsBelowItsFloatingHeader) {
    list->rows = {10, 10, 10};
    attach();
    struct Case {
        int section, row;
        UITableViewScrollPosition position;
        CGFloat startOffset;
    };
    // A section is 22 + 440 = 462 points high. Row 4 of section 1 starts at 462 + 22 + 176 = 660,
    // so the offset must be 638 to leave room for the header. In the last case row 3 spans 616 to
    // 660 and is cut off at 620, so the table has to go back to 594.
    const Case cases[] = {
        {1, 0, UITableViewScrollPositionTop, 0},
        {1, 4, UITableViewScrollPositionTop, 0},
        {0, 2, UITableViewScrollPositionNone, 600},
        {1, 3, UITableViewScrollPositionNone, 620},
    };
    for (const auto& c : cases) {
        table->setContentOffset(CGPointMake(0, c.startOffset));
        auto path = NSIndexPath::indexPathForRow(c.row, c.section);
        table->scrollToRowAtIndexPath(path, c.position, false);
        // Headers are placed during layout, so their frames are read only after it.
        table->layoutIfNeeded();
        auto header = table->headerViewForSection(c.section);
        ASSERT_NE(header, nullptr) << "row " << c.row << " of section " << c.section;
        EXPECT_EQ(header->frame().minY(), table->contentOffset().y) << "the header floats at the top";
        // A row put at the table's very top would have its first 22 points hidden under the
        // header.
        EXPECT_EQ(table->rectForRowAtIndexPath(path).minY(), header->frame().maxY())
            << "row " << c.row << " of section " << c.section << " is not right below its header";
    }
}
