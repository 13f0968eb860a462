// The car picker and its letter index, against the stand-in server.
#include "Queries/CarBrandVC.h"
#include "Api/RQCarBrand.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/CATextLayer.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationController.h"
#include "Queries/CustomIndex.h"
#include "Queries/CustomIndexTable.h"
#include "tests/Queries/QueriesScreenTest.h"

namespace {

// Checks the car picker from its static helpers up to the whole screen. The plain tests cover
// grouping rows, turning a touch into a letter index and the titles. The others log in, push a
// picker with openPicker() and wait for the rows, because the list comes from the server. Picking
// a row either opens a picker for the next level or ends the choice, and the row then lands in
// Form, which records what the delegate is handed.
struct Form : CarBrandVCDelegate {
    std::vector<std::shared_ptr<RQCarBrand>> chosen;
    void selectedCarBrand(const std::shared_ptr<RQCarBrand>& brand) override { chosen.push_back(brand); }
};

// A null letter leaves the field unset, which is not the same as an empty one. The year test puts
// years into the same field, as grouping takes its key from a function.
std::shared_ptr<RQCarBrand> row(const char* name, const char* letter) {
    auto brand = std::make_shared<RQCarBrand>();
    brand->name = Value(name);
    if (letter)
        brand->letter = Value(letter);
    return brand;
}

class CarBrandVCTest : public QueriesScreenTest {
  protected:
    // Purpose and level choose the kind of list, and parent is the id of the entry it belongs to.
    // They are set before push(), so the picker has them when it comes on screen.
    std::shared_ptr<CarBrandVC> openPicker(int purpose, int level = 0, const char* parent = nullptr) {
        auto picker = OVBaseViewController::make<CarBrandVC>();
        picker->selectPageType = purpose;
        picker->selectType = level;
        if (parent)
            picker->brandId = parent;
        picker->delegate = form;
        push(picker);
        return picker;
    }
    bool waitForRows(const CarBrandVC& picker) {
        // Asks for both conditions, since rows alone would let a test tap while the overlay is
        // still up. A failed request never fills dataSource, so the failure test waits for the
        // overlay alone.
        return waitFor([&] { return !picker.dataSource.empty() && !hasLoadingOverlay(); });
    }
    std::shared_ptr<Form> form = std::make_shared<Form>();
};

} // namespace

TEST(CarBrandGrouping, RowsGroupByKeyInKeyOrderKeepingReplyOrder) {
    // The reply order is B, A, B, C and a row without a letter. Five rows make four groups, and
    // the two B rows keep their order although another row stands between them.
    CarBrandVC::Rows rows = {row("宝马", "B"), row("奥迪", "A"), row("奔驰", "B"), row("长安", "C"),
                             row("无字母", nullptr)};
    auto groups =
        CarBrandVC::groupRows(rows, [](const RQCarBrand& r) { return r.letter.str().value_or(""); });
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].first, "") << "a row without a letter groups under the empty key";
    EXPECT_EQ(groups[1].first, "A");
    EXPECT_EQ(groups[2].first, "B");
    ASSERT_EQ(groups[2].second.size(), 2u);
    EXPECT_EQ(groups[2].second[0]->name.str(), "宝马");
    EXPECT_EQ(groups[2].second[1]->name.str(), "奔驰");
    auto years = CarBrandVC::groupRows({row("x", "2010"), row("y", "2009")},
                                       [](const RQCarBrand& r) { return r.letter.str().value_or(""); });
    // The row for 2009 came second in the reply and its group still comes first.
    EXPECT_EQ(years[0].first, "2009");
}

TEST(CustomIndexLocate, ATouchPositionGivesTheLetterOfItsBand) {
    struct Case {
        CGFloat y;
        int index;
    };
    // Bands are 10 high: 9.9 is still band 0 and 10 begins band 1. Positions outside are clamped:
    // -4 gives 0, and 400, which would be band 40, gives 25, the last of 26.
    for (const Case& c : {Case{9.9, 0}, Case{10, 1}, Case{-4, 0}, Case{0, 0}, Case{259, 25}, Case{400, 25}})
        EXPECT_EQ(CustomIndex::indexForPosition(c.y, 10, 26), c.index) << c.y;
    // With a height of 0 there is nothing to divide by, and the answer is still 0.
    EXPECT_EQ(CustomIndex::indexForPosition(30, 0, 0), 0) << "no letters";
}

TEST(CarBrandLevels, TitlesByLevel) {
    EXPECT_EQ(CarBrandVC::titleForLevel(0), "选择厂牌");
    EXPECT_EQ(CarBrandVC::titleForLevel(1), "选择车型品牌");
    EXPECT_EQ(CarBrandVC::titleForLevel(2), "选择车型");
    // Levels run from 0 to 2, and beyond them there is no title at all, not an empty one.
    EXPECT_EQ(CarBrandVC::titleForLevel(3), std::nullopt);
}

TEST_F(CarBrandVCTest, TheIndexLocatesALetterAndTheBrandTravelsBackToTheForm) {
    logInDemoUser();
    auto makes = openPicker(0);
    ASSERT_TRUE(waitForRows(*makes));
    EXPECT_EQ(makes->title(), "选择厂牌");
    ASSERT_TRUE(makes->indexes);
    EXPECT_EQ(*makes->indexes, (std::vector<std::string>{"A", "B", "D", "F", "R", "X"}));
    // Two members share one name: the picker's tableView is the table with the letter strip, and
    // that object's own tableView is the list that scrolls. Both are weak and have to be locked.
    auto indexTable = makes->tableView.lock();
    auto strip = indexTable->indexView.lock();
    ASSERT_EQ(strip->layer().sublayers().size(), 6u);
    auto letter = std::dynamic_pointer_cast<CATextLayer>(strip->layer().sublayers()[2]);
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->string, "D");
    EXPECT_EQ(letter->fontName, "ArialMT");

    // A finger moves down the strip to "F" and lifts.
    CGRect frame = strip->convertRectToView(strip->bounds(), nullptr);
    CGFloat band = strip->letterHeight;
    CGFloat x = frame.origin.x + frame.size.width / 2;
    // Half a band down is the middle of "A", and 3.5 bands is the middle of the fourth letter,
    // index 3, which is "F".
    driver.drag(CGPointMake(x, frame.origin.y + band * 0.5), CGPointMake(x, frame.origin.y + band * 3.5));
    auto table = indexTable->tableView.lock();
    // The section stands at the top, even near the end of the short list.
    EXPECT_NEAR(table->contentOffset().y, table->rectForSection(3).origin.y - table->contentInset().top, 1);
    // The list has really moved, so the position checked above is not just where it started.
    EXPECT_GT(table->contentOffset().y, 0);
    EXPECT_EQ(indexTable->floatingLabel.lock()->text(), "F");
    // The view counts as hidden at once, while the fade goes on as an animation of its layer.
    EXPECT_TRUE(indexTable->floatingView.lock()->isHidden());
    EXPECT_TRUE(indexTable->floatingView.lock()->layer().animationKeys().size() == 1) << "the fade";

    // The finger down on "D": the floating letter shows.
    indexTable->didSelectSectionAtIndex(*strip, 2, "D");
    // The strip's callbacks are called by hand because a drag also lifts the finger, and the
    // letter would be gone before the screenshot.
    indexTable->indexViewTouchesBegan(*strip);
    screenshot("car-picker");
    indexTable->indexViewTouchesEnd(*strip);

    // Section 2 is "D". Its first row has the id 4, which the next picker receives as brandId.
    ASSERT_TRUE(driver.selectRow(table, NSIndexPath::indexPathForRow(0, 2)));
    // Gives the push a second to finish before the top screen is read.
    driver.advance(1);
    auto brands = std::dynamic_pointer_cast<CarBrandVC>(top());
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->title(), "选择车型品牌");
    EXPECT_EQ(brands->brandId, "4");
    ASSERT_TRUE(waitForRows(*brands));
    ASSERT_TRUE(
        driver.selectRow(brands->tableView.lock()->tableView.lock(), NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_EQ(form->chosen.size(), 1u);
    // Comparing shared pointers asks for the very same object, not for one with equal fields.
    EXPECT_EQ(form->chosen[0], brands->dataSource[0][0]) << "the row reaches the form unchanged";
}

TEST_F(CarBrandVCTest, AFailedAnswerTakesTheSpinnerAndLeavesTheMessage) {
    logInDemoUser();
    // Arranged before the picker opens, so that its first request is the one that fails.
    server->failNext("carBrand/listForMaint", fault(StandInFault::Kind::Html500));
    auto makes = openPicker(0);
    ASSERT_TRUE(waitFor([&] { return !hasLoadingOverlay(); }));
    EXPECT_TRUE(makes->dataSource.empty());
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"网络不稳定，请稍候再试"}));
    EXPECT_TRUE(makes->sectionIndexTitlesForCustomIndexTable(*makes->tableView.lock()).empty());
}

TEST_F(CarBrandVCTest, TheValuationsModelListIsSectionedByYearWithoutIndex) {
    logInDemoUser();
    // Starts directly at the last level, under the parent with id 11, without going through the
    // two levels above.
    auto models = openPicker(1, 2, "11");
    ASSERT_TRUE(waitForRows(*models));
    EXPECT_FALSE(models->indexes);
    ASSERT_EQ(models->dataSource.size(), 2u);
    auto table = models->tableView.lock()->tableView.lock();
    // The four spaces in front are part of the title.
    EXPECT_EQ(models->titleForHeaderInSection(*table, 0), "    2013");
    EXPECT_EQ(models->titleForHeaderInSection(*table, 1), "    2015");
    EXPECT_EQ(models->dataSource[1].size(), 2u);
    ASSERT_TRUE(driver.selectRow(table, NSIndexPath::indexPathForRow(1, 1)));
    // At this level a row goes straight to the form, and no further picker opens.
    ASSERT_EQ(form->chosen.size(), 1u);
    EXPECT_EQ(form->chosen[0]->name.str(), "2015款 45 TFSI quattro 个性运动型");
}

TEST_F(CarBrandVCTest,
       ALetterBringsItsHeaderToTheTopWithTheFirstRowBelowAndTheHeaderOnTopIsTheSectionUnderIt) {
    logInDemoUser();
    auto makes = openPicker(0);
    ASSERT_TRUE(waitForRows(*makes));
    auto indexTable = makes->tableView.lock();
    auto strip = indexTable->indexView.lock();
    auto table = indexTable->tableView.lock();
    CGRect stripFrame = strip->convertRectToView(strip->bounds(), nullptr);
    // Brings header, row and table into window coordinates. Their own frames are relative to
    // different parents and cannot be compared.
    auto onScreen = [](const std::shared_ptr<UIView>& view) {
        return view->convertRectToView(view->bounds(), nullptr);
    };
    struct Case {
        int section;
        const char* firstRow;
    };
    for (const auto& c : {Case{0, "奥迪"}, Case{1, "宝马"}}) {
        // Adding 0.5 aims at the middle of a letter's band, away from the edge to its neighbour.
        ASSERT_TRUE(driver.tapAt(
            CGPointMake(stripFrame.midX(), stripFrame.minY() + strip->letterHeight * (c.section + 0.5))));
        // Header and cell are asked for after the layout that follows the scroll.
        table->layoutIfNeeded();
        auto header = table->headerViewForSection(c.section);
        auto row = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, c.section));
        ASSERT_TRUE(header && row) << c.firstRow;
        EXPECT_EQ(row->textLabel()->text(), c.firstRow);
        EXPECT_NEAR(onScreen(header).minY(), onScreen(table).minY() + table->contentInset().top, 0.5)
            << "the header of " << c.firstRow << " is not at the top";
        EXPECT_GE(onScreen(row).minY(), onScreen(header).maxY() - 0.5)
            << c.firstRow << " is under its header";
    }
    screenshot("car-picker-letter-b");

    // Scrolled anywhere, the header covering the top of the list is that of the section
    // whose rows are under it; at the end the last section stands at the top.
    CGFloat lowest = table->minimumContentOffset().y, highest = table->maximumContentOffset().y;
    int last = table->numberOfSections() - 1;
    // The end of scrolling is where the last section reaches the top, even if its rows do not fill
    // the space below.
    EXPECT_NEAR(highest, table->rectForSection(last).minY() - table->contentInset().top, 0.5);
    for (CGFloat y = lowest; y <= highest; y += 3) {
        table->setContentOffset(CGPointMake(0, y));
        // A point in list coordinates, half a point inside the visible top, so that it does not
        // fall on the edge between two sections.
        CGFloat top = y + table->contentInset().top + 0.5;
        int under = -1;
        // The lower bound is included and the upper one is not, so a point on a shared edge
        // belongs to the later section. With sections at 0 to 100 and 100 to 180, 98.5 is in the
        // first and 100 in the second.
        for (int s = 0; s < table->numberOfSections(); ++s)
            if (table->rectForSection(s).minY() <= top && top < table->rectForSection(s).maxY())
                under = s;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            auto header = table->headerViewForSection(s);
            // A header may be missing or hidden when its section is out of view, so just those
            // lying over the top point are compared.
            if (header && !header->isHidden() && header->frame().minY() <= top &&
                top < header->frame().maxY()) {
                EXPECT_EQ(s, under) << "the header of section " << s << " covers section " << under
                                    << " at offset " << y;
            }
        }
    }
}
