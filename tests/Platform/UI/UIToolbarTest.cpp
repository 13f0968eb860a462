// The toolbar lays its items out left to right: flexible spaces share the room left,
// fixed spaces keep their width, and its buttons send their actions when tapped.
#include "Platform/UI/UIToolbar.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIViewController.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UIBarButtonItem> flexible() {
    return UIBarButtonItem::createWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace);
}

std::shared_ptr<UIBarButtonItem> fixed(CGFloat width) {
    auto item = UIBarButtonItem::createWithBarButtonSystemItem(UIBarButtonSystemItemFixedSpace);
    item->setWidth(width);
    return item;
}

std::shared_ptr<UIBarButtonItem> box(CGFloat width, CGFloat height) {
    return UIBarButtonItem::createWithCustomView(UIView::create(CGRectMake(0, 0, width, height)));
}

} // namespace

TEST(UIToolbarTest, ItemsAreLaidOutWithFlexibleSpacesSharingTheRoomLeft) {
    UITestDriver driver;
    auto bar = UIToolbar::create(CGRectMake(0, 0, 320, 44));
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<UIBarButtonItem>> items;
        std::vector<CGRect> frames; // of the items that show a view, in order
    };
    std::vector<Case> cases = {
        // A flexible space pushes a 44-point button to the right edge.
        {"space then button", {flexible(), box(44, 44)}, {CGRectMake(268, 0, 44, 44)}},
        // Two flexible spaces centre the button.
        {"centred", {flexible(), box(40, 30), flexible()}, {CGRectMake(140, 7, 40, 30)}},
        // A fixed space keeps its width; the items stand 8 points apart.
        {"fixed",
         {box(30, 30), fixed(20), box(30, 30)},
         {CGRectMake(8, 7, 30, 30), CGRectMake(74, 7, 30, 30)}},
        // More than fits: flexible spaces shrink to nothing.
        {"crowded",
         {box(200, 20), flexible(), box(200, 20)},
         {CGRectMake(8, 12, 200, 20), CGRectMake(224, 12, 200, 20)}},
    };
    for (auto& c : cases) {
        bar->setItems(c.items);
        bar->layoutIfNeeded();
        std::vector<CGRect> frames;
        for (size_t i = 0; i < c.items.size(); ++i)
            if (auto view = bar->viewForItemAtIndex(i))
                frames.push_back(view->frame());
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST(UIToolbarTest, AButtonOnTheBarReachesItsTargetWhenTapped) {
    UITestDriver driver;
    auto screen = UIViewController::create();
    driver.showRootViewController(screen);
    auto bar = UIToolbar::create(CGRectMake(0, 100, 320, 44));
    screen->view()->addSubview(bar);

    int customTaps = 0, titledTaps = 0;
    auto done = UIButton::buttonWithType(UIButtonTypeCustom);
    done->setFrame(CGRectMake(0, 0, 44, 44));
    done->setTitle("确定", UIControlStateNormal);
    done->addAction([&](const std::shared_ptr<UIControl>&) { ++customTaps; }, UIControlEventTouchUpInside);
    auto titled =
        UIBarButtonItem::createWithTitle("取消", UIBarButtonItemStylePlain, {},
                                         [&](const std::shared_ptr<UIBarButtonItem>&) { ++titledTaps; });
    bar->setItems({titled, flexible(), UIBarButtonItem::createWithCustomView(done)});

    EXPECT_TRUE(driver.tapText("确定"));
    EXPECT_TRUE(driver.tapText("取消"));
    EXPECT_EQ(customTaps, 1);
    EXPECT_EQ(titledTaps, 1);
    // The titled item became a button at the left edge, in the bar's tint.
    auto button = std::dynamic_pointer_cast<UIButton>(bar->viewForItemAtIndex(0));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().origin.x, UIToolbar::PaddingX);
    EXPECT_EQ(button->currentTitleColor(), bar->itemTintColor());
}
