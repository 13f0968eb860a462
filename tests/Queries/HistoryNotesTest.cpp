// The note under a history list and the earlier-valuations footer.
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/HistoryBottomNote.h"
#include "Queries/LookMoreView.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Checks the note under a history list and the footer leading to earlier valuations. The note's
// text and position are first tested as plain values; then place() runs twice on one table, and
// notesOf picks out the subviews with the note's tag, so a second copy would be counted. The
// footer is put in a window because its taps are sent to screen points.
std::vector<std::shared_ptr<UIView>> notesOf(const UITableView& table) {
    std::vector<std::shared_ptr<UIView>> notes;
    for (const auto& subview : table.subviews())
        if (subview->tag() == HistoryBottomNote::Tag)
            notes.push_back(subview);
    return notes;
}

} // namespace

TEST(HistoryBottomNote, TextsByKind) {
    EXPECT_EQ(HistoryBottomNote::text(0), "以上仅为4S店维修保养记录，并不代表所有维修信息");
    EXPECT_EQ(HistoryBottomNote::text(1), "以上信息由保险公司提供，如有疑问请咨询相应保险公司");
    // The escapes are the UTF-8 bytes of the curly quotes. A hex escape runs on while hex digits
    // follow, so none may come directly after one.
    EXPECT_EQ(HistoryBottomNote::text(2), "以上信息由 \xE2\x80\x9C车三百二手车\xE2\x80\x9D 提供");
    EXPECT_EQ(HistoryBottomNote::text(3), std::nullopt);
}

TEST(HistoryBottomNote, LiesUnderTheRowsOrFiftyPointsAboveTheBottom) {
    struct Case {
        CGFloat content, screen, expected;
    };
    // A 44-point bar and a 20-point status bar.
    const Case cases[] = {
        {200, 568, 454}, {0, 568, 454}, {454, 568, 454}, {1000, 568, 1000}, {300, 667, 553}};
    // The top is the larger of the content height and the screen less both bars and 50 points. For
    // 568 that floor is 568 - 44 - 20 - 50 = 454, so 200 gives 454 and 1000 stays 1000.
    for (const auto& c : cases)
        EXPECT_EQ(HistoryBottomNote::top(c.content, c.screen, 44, 20), c.expected) << c.content;
}

TEST(HistoryBottomNote, IsMadeOnceThenMovedAndHiddenWhileTheListIsEmpty) {
    UITestDriver driver;
    UIScreen::mainScreen()->setSize(CGSizeMake(320, 568));
    auto table = UITableView::create(CGRectMake(0, 64, 320, 504));

    table->setContentSize(CGSizeMake(320, 234));
    HistoryBottomNote::place(*table, 0, false, 44);
    auto notes = notesOf(*table);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->frame(), CGRectMake(0, 454, 320, 50));
    EXPECT_FALSE(notes[0]->isHidden());
    auto label = std::dynamic_pointer_cast<UILabel>(notes[0]->subviews().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "以上仅为4S店维修保养记录，并不代表所有维修信息");
    EXPECT_EQ(label->frame(), CGRectMake(0, 20, 320, 20));
    EXPECT_EQ(label->font().pointSize(), 12);

    // Taller content moves the same note; an empty list hides it.
    table->setContentSize(CGSizeMake(320, 1000));
    HistoryBottomNote::place(*table, 0, true, 44);
    // A single tagged view, with the pointer from the first call showing the new origin, proves
    // the view was reused. It moves even while hidden.
    ASSERT_EQ(notesOf(*table).size(), 1u);
    EXPECT_EQ(notes[0]->frame().origin.y, 1000);
    EXPECT_TRUE(notes[0]->isHidden());
}

TEST(LookMoreView, IsAGreyBandOverAWhiteStripThatAloneTakesTaps) {
    UITestDriver driver;
    UIScreen::mainScreen()->setSize(CGSizeMake(320, 568));
    auto host = UIViewController::create();
    auto window = driver.showRootViewController(host);
    auto footer = LookMoreView::create(CGRectMake(0, 100, 320, 75));
    host->view()->addSubview(footer);
    int taps = 0;
    footer->action = [&taps] { ++taps; };

    EXPECT_EQ(footer->backgroundColor(), UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    EXPECT_EQ(footer->view->frame(), CGRectMake(0, 25, 320, 50));
    EXPECT_EQ(footer->label->text(), "查看更早估价记录...");
    EXPECT_EQ(footer->label->font().pointSize(), 17);
    EXPECT_EQ(footer->button->frame(), CGRectMake(0, 0, 320, 50));
    // The two lines frame the strip, above the label and the button.
    auto& strip = footer->view->subviews();
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(strip[2]->frame(), CGRectMake(0, 0, 320, 1));
    EXPECT_EQ(strip[3]->frame(), CGRectMake(0, 49, 320, 1));

    // The strip begins 25 points into a footer at y = 100, so it spans 125 to 175 on screen: 150
    // hits it, 110 lands on the grey band.
    EXPECT_TRUE(driver.tapAt(CGPointMake(160, 150)));
    EXPECT_EQ(taps, 1);
    driver.tapAt(CGPointMake(160, 110));
    EXPECT_EQ(taps, 1);
    // Without an action a tap does nothing.
    footer->action = nullptr;
    driver.tapAt(CGPointMake(160, 150));
    EXPECT_EQ(taps, 1);
}
