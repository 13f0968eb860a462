// The two tab strips: the coded one of the history list and the insurance report, and
// the one an interface file lays out.
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIViewController.h"
#include "Queries/SegmentedControl.h"
#include "Queries/ZQSegmentControl.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Keeps the reported indexes in order, repeats included, so a test can tell a second report of the
// same tab from none.
struct Listener : ZQSegmentControlDelegate {
    std::vector<long> taps;
    void clickedAtIndex(ZQSegmentControl&, long index, const std::shared_ptr<UIButton>&) override {
        taps.push_back(index);
    }
};

class TabStripTest : public ::testing::Test {
  protected:
    // The strip needs a shown screen around it, because the driver's taps go to views on that
    // screen.
    void SetUp() override {
        screen = std::make_shared<UIViewController>();
        driver.showRootViewController(screen);
    }
    // The titles, colours, delegate and line colour are all set before initSegmentControl, which
    // builds the buttons from them. Without a line colour no bottom line is made.
    std::shared_ptr<ZQSegmentControl> historyStrip(bool withLine = true) {
        auto strip = ZQSegmentControl::create(CGRectMake(0, 0, 320, 38));
        strip->backgroundImage = "";
        strip->highlightImages = {"", "", ""};
        strip->setTitles({std::string("全部"), std::string("待付款"), std::string("查询中")});
        strip->colorN = UIColor::darkGrayColor();
        strip->colorH = UIColor::redColor();
        strip->delegate = listener;
        if (withLine)
            strip->bottomLineColor = UIColor(0, 140 / 255.0, 221 / 255.0);
        strip->initSegmentControl();
        screen->view()->addSubview(strip);
        return strip;
    }
    UITestDriver driver;
    std::shared_ptr<UIViewController> screen;
    // The fixture owns the listener for the whole test, so the delegate stays alive while the
    // strip may call it.
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

} // namespace

TEST_F(TabStripTest, TabsShareTheWidthAndTheLineSlidesUnderTheTappedTab) {
    auto strip = historyStrip();
    ASSERT_EQ(strip->buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The 320 points are split in three without rounding, giving tabs at 0, 106.67 and 213.33.
        // Tags count up from 1111.
        auto frame = strip->buttons[size_t(i)]->frame();
        EXPECT_NEAR(frame.origin.x, i * 320.0 / 3, 0.01);
        EXPECT_NEAR(frame.size.width, 320.0 / 3, 0.01);
        EXPECT_EQ(frame.size.height, 38);
        EXPECT_EQ(strip->buttons[size_t(i)]->tag(), 1111 + i);
    }
    ASSERT_TRUE(strip->bottomLine);
    auto line = strip->bottomLine->frame();
    // The line is inset 5 points on both sides of its tab, so it is 106.67 - 10 = 96.67 wide. It
    // sits on the strip's lower edge: 38 - 2 = 36.
    EXPECT_EQ(line.origin.x, 5);
    EXPECT_EQ(line.origin.y, 36);
    EXPECT_NEAR(line.size.width, 320.0 / 3 - 10, 0.01);
    EXPECT_EQ(line.size.height, 2);
    EXPECT_TRUE(strip->buttons[0]->isSelected());

    ASSERT_TRUE(driver.tap(strip->buttons[2]));
    // Third tab: 2 * 106.67 + 5 = 218.33.
    EXPECT_NEAR(strip->bottomLine->frame().origin.x, 218.33, 0.01);
    // The list holds just the tap, so selecting the first tab while building did not call the
    // delegate.
    EXPECT_EQ(listener->taps, (std::vector<long>{2}));
    EXPECT_FALSE(strip->buttons[0]->isSelected());
    EXPECT_TRUE(strip->buttons[2]->isSelected());

    // The selected tab tapped again tells the delegate again.
    ASSERT_TRUE(driver.tap(strip->buttons[2]));
    EXPECT_EQ(listener->taps, (std::vector<long>{2, 2}));
}

TEST_F(TabStripTest, TitlesSetBeforeBuildingShowOnceBuiltAndLaterOnesKeepTheSelection) {
    auto strip = ZQSegmentControl::create(CGRectMake(0, 0, 320, 38));
    strip->setTitles({std::string("未出险"), std::string("出险")});
    // Titles set this early are only stored; no button exists until initSegmentControl runs.
    EXPECT_TRUE(strip->subviews().empty());
    strip->colorN = UIColor::darkGrayColor();
    strip->colorH = UIColor::redColor();
    strip->delegate = listener;
    strip->initSegmentControl();
    screen->view()->addSubview(strip);
    ASSERT_EQ(strip->buttons.size(), 2u);
    EXPECT_EQ(strip->buttons[1]->titleForState(UIControlStateNormal), "出险");
    EXPECT_FALSE(strip->bottomLine) << "no line without its colour";
    EXPECT_EQ(strip->buttons[0]->titleColorForState(UIControlStateSelected), UIColor::redColor());

    ASSERT_TRUE(driver.tap(strip->buttons[1]));
    EXPECT_EQ(listener->taps, (std::vector<long>{1}));

    // The text has four characters: two for the word, a space and the digit. The second range
    // therefore starts at the space, and index 3 further down is the digit.
    NSAttributedString counted("出险 3");
    counted.addForegroundColor(UIColor::darkGrayColor(), NSMakeRange(0, 2));
    counted.addForegroundColor(UIColor::redColor(), NSMakeRange(2, 2));
    // Plain and attributed titles can be mixed in one call. On a built strip this retitles the
    // tabs without going back to the first.
    strip->setTitles({std::string("全部"), counted});
    EXPECT_TRUE(strip->buttons[1]->isSelected()) << "the selection stays";
    auto title = strip->buttons[1]->attributedTitleForState(UIControlStateSelected);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "出险 3");
    EXPECT_EQ(title->attributesAtIndex(3).foregroundColor, UIColor::redColor()) << "its own colours stay";
    // The title was given colours but no font, so a font found here must have been added by the
    // strip.
    EXPECT_TRUE(title->attributesAtIndex(0).font) << "the strip's font is added";
}

TEST_F(TabStripTest, SegmentedControlSelectsTheButtonUnderTheLiftedFinger) {
    auto control = SegmentedControl::create(CGRectMake(10, 100, 300, 40));
    // The buttons go in as plain subviews first; initialize then takes them over and lays them
    // out.
    for (int i = 0; i < 3; ++i)
        control->addSubview(UIButton::buttonWithType(UIButtonTypeCustom));
    std::vector<std::shared_ptr<UIButton>> told;
    control->onButtonStateChange = [&](const std::shared_ptr<UIButton>& button) { told.push_back(button); };
    control->initialize();
    screen->view()->addSubview(control);
    EXPECT_EQ(control->selectedIndex(), 0);
    // Drops whatever initialize reported, so that the count below covers the tap alone.
    told.clear();

    // The control starts at x 10, so this tap is at 150 inside it. With 300 / 3 = 100 points to a
    // button, that falls in index 1.
    ASSERT_TRUE(driver.tapAt(CGPointMake(10 + 150, 120)));
    EXPECT_EQ(control->selectedIndex(), 1);
    ASSERT_EQ(control->buttons.size(), 3u);
    EXPECT_EQ(control->buttons[2]->frame().origin.x, 200);
    EXPECT_TRUE(control->buttons[1]->isSelected());
    // One change of index makes three calls, not just two for the buttons that swapped state.
    EXPECT_EQ(told.size(), 3u);

    told.clear();
    // 160 inside the control is still index 1, so no button is reported.
    ASSERT_TRUE(driver.tapAt(CGPointMake(10 + 160, 120)));
    EXPECT_TRUE(told.empty()) << "the same index again changes nothing";
}
