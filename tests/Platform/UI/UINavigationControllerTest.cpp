/*
 * Tests a navigation controller mainly through a shared log: each screen writes its appearance
 * calls and its own destruction there, and the delegate adds its willShow calls. A test acts,
 * takes the log, which also empties it, and compares the exact order. An animated change is split
 * in two, with the \"will\" calls at once and the \"did\" calls after the driver has advanced by
 * the transition's length. Further tests cover layout around the bar, the bar's contents, modal
 * presentation, views built by registered builders, and lifetime.
 */
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UINib.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

using CallLog = std::vector<std::string>;

// A screen that logs what happens to it under its own name. It shares ownership of the log, so its
// destructor can still write when the screen outlives the fixture's own pointer.
struct NamedScreen : UIViewController {
    NamedScreen(std::string name, std::shared_ptr<CallLog> log)
        : name(std::move(name)), log(std::move(log)) {}
    // This entry is how the tests see when the last reference to a screen is gone.
    ~NamedScreen() override { log->push_back(name + " freed"); }
    void viewDidLoad() override { log->push_back(name + " load"); }
    void viewWillAppear(bool) override { log->push_back(name + " willAppear"); }
    void viewDidAppear(bool) override { log->push_back(name + " didAppear"); }
    void viewWillDisappear(bool) override { log->push_back(name + " willDisappear"); }
    void viewDidDisappear(bool) override { log->push_back(name + " didDisappear"); }
    std::string name;
    std::shared_ptr<CallLog> log;
};

struct Delegate : UINavigationControllerDelegate {
    explicit Delegate(std::shared_ptr<CallLog> log) : log(std::move(log)) {}
    void willShowViewController(UINavigationController&, const std::shared_ptr<UIViewController>& controller,
                                bool) override {
        // The cast is unchecked, so each controller shown while this delegate is set has to be a
        // NamedScreen.
        log->push_back("willShow " + std::static_pointer_cast<NamedScreen>(controller)->name);
    }
    std::shared_ptr<CallLog> log;
};

struct FormVC : NamedScreen {
    using NamedScreen::NamedScreen;
    // Weak, because the label belongs to the view tree; the screen only looks at it.
    std::weak_ptr<UILabel> titleL;
};

struct AwakeLabel : UILabel {
    int* counter = nullptr;
    // Writes through the pointer without a check, so the counter has to be set before the label is
    // awakened.
    void awakeFromNib() override { ++*counter; }
};

} // namespace

class UINavigationControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log = std::make_shared<CallLog>();
        navigation =
            UINavigationController::createWithRootViewController(std::make_shared<NamedScreen>("A", log));
        delegate = std::make_shared<Delegate>(log);
        navigation->setDelegate(delegate);
        driver.showRootViewController(navigation);
    }
    // Empties the log as it returns it, so each comparison covers just the calls since the one
    // before. Calling it and ignoring the result drops the calls made by the setup.
    CallLog take() {
        CallLog taken = *log;
        log->clear();
        return taken;
    }
    UITestDriver driver;
    std::shared_ptr<CallLog> log;
    std::shared_ptr<UINavigationController> navigation;
    // Held here for the whole test, whatever kind of reference the controller keeps to its
    // delegate.
    std::shared_ptr<Delegate> delegate;
};

TEST_F(UINavigationControllerTest, LifeCycleFollowsThePlatformOrder) {
    EXPECT_EQ(take(), (CallLog{"A load", "A willAppear", "A didAppear"}));

    navigation->pushViewController(std::make_shared<NamedScreen>("B", log), true);
    // The new view is loaded before the delegate hears of it, and the old screen is told to go
    // before the new one is told to come.
    EXPECT_EQ(take(), (CallLog{"B load", "willShow B", "A willDisappear", "B willAppear"}));
    EXPECT_EQ(driver.navigationStackClassNames().size(), 2u);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_EQ(take(), (CallLog{"A didDisappear", "B didAppear"}));

    navigation->pushViewController(std::make_shared<NamedScreen>("C", log), false);
    // Without animation both halves run inside the call, so no time has to pass before the \"did\"
    // entries appear.
    EXPECT_EQ(take(), (CallLog{"C load", "willShow C", "B willDisappear", "C willAppear", "B didDisappear",
                               "C didAppear"}));

    // Pop: the popped screen is freed once its transition has ended.
    navigation->popViewControllerAnimated(true);
    EXPECT_EQ(take(), (CallLog{"willShow B", "C willDisappear", "B willAppear"}));
    driver.advance(UIViewController::TransitionDuration);
    // The test keeps no reference to C, so it is freed as soon as the transition lets go of it,
    // after both \"did\" calls.
    EXPECT_EQ(take(), (CallLog{"C didDisappear", "B didAppear", "C freed"}));

    // Pop to root: screens in between get no appearance calls.
    navigation->pushViewController(std::make_shared<NamedScreen>("D", log), false);
    // Drops the entries of pushing D, which leaves the stack at A, B, D for the pop to root.
    take();
    navigation->popToRootViewControllerAnimated(true);
    EXPECT_EQ(take(), (CallLog{"willShow A", "D willDisappear", "A willAppear"}));
    driver.advance(UIViewController::TransitionDuration);
    // B and D are both freed here, but their order is left open: the first two entries are
    // compared exactly, the other two only counted. B has no other entry, as it never appeared in
    // this pop.
    auto rest = take();
    ASSERT_EQ(rest.size(), 4u);
    EXPECT_EQ((CallLog{rest[0], rest[1]}), (CallLog{"D didDisappear", "A didAppear"}));
    EXPECT_EQ(
        std::count(rest.begin(), rest.end(), "B freed") + std::count(rest.begin(), rest.end(), "D freed"), 2);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(UINavigationControllerTest, AnotherTransitionFirstEndsTheRunningOne) {
    take();
    navigation->pushViewController(std::make_shared<NamedScreen>("B", log), true);
    navigation->pushViewController(std::make_shared<NamedScreen>("C", log), true);
    // The second push completes the first one before it starts its own: A's and B's \"did\" calls
    // come before C is even loaded. Each \"will\" thus gets its \"did\", though no time has
    // passed.
    EXPECT_EQ(take(), (CallLog{"B load", "willShow B", "A willDisappear", "B willAppear", "A didDisappear",
                               "B didAppear", "C load", "willShow C", "B willDisappear", "C willAppear"}));
    driver.advance(1);
    EXPECT_EQ(take(), (CallLog{"B didDisappear", "C didAppear"}));
}

TEST_F(UINavigationControllerTest, TheTopScreenSitsUnderOrBelowTheBar) {
    auto b = std::make_shared<NamedScreen>("B", log);
    // With only the bottom edge extended, the view may not reach under the bar at the top.
    b->setEdgesForExtendedLayout(UIRectEdgeBottom);
    navigation->pushViewController(b, false);
    driver.runPending();
    // The bar starts at 20 and is 44 high, so the view begins at 64 and has 568 - 64 = 504 left.
    EXPECT_EQ(b->view()->frame(), CGRectMake(0, 64, 320, 504));
    EXPECT_EQ(navigation->navigationBar()->frame(), CGRectMake(0, 20, 320, 44));
    navigation->setNavigationBarHidden(true, true);
    driver.runPending();
    // Without a bar nothing is left to stay clear of, so the same screen gets the full height.
    EXPECT_EQ(b->view()->frame(), CGRectMake(0, 0, 320, 568));
    navigation->setNavigationBarHidden(false, false);
    driver.runPending();
    auto c = std::make_shared<NamedScreen>("C", log);
    navigation->pushViewController(c, false);
    driver.runPending();
    // This screen keeps its default edges, so it fills the window and lies under the visible bar.
    EXPECT_EQ(c->view()->frame(), CGRectMake(0, 0, 320, 568));
}

TEST_F(UINavigationControllerTest, TheBarShowsTitleItemsAndABackButton) {
    auto b = std::make_shared<NamedScreen>("B", log);
    // The title of the screen underneath becomes the caption of the back button on the next one.
    navigation->viewControllers().front()->setTitle("首页");
    navigation->pushViewController(b, false);
    b->setTitle("查维修");
    auto right = UIButton::buttonWithType(UIButtonTypeCustom);
    right->setTitle("历史记录", UIControlStateNormal);
    // Only the size of this frame survives: the bar works out the position itself, as the check
    // further down shows.
    right->setFrame(CGRectMake(240, 0, 80, 66));
    int rightTaps = 0;
    right->addAction([&](const std::shared_ptr<UIControl>&) { ++rightTaps; }, UIControlEventTouchUpInside);
    b->navigationItem()->setRightBarButtonItems(
        {UIBarButtonItem::createWithBarButtonSystemItem(UIBarButtonSystemItemFixedSpace),
         UIBarButtonItem::createWithCustomView(right)});
    // A negative width pulls the button towards the edge: 16 - 10 leaves a margin of 6. The
    // button's x is then 320 - 6 - 80 = 234, and its y is (44 - 66) / 2 = -11, so it sticks out
    // above and below the bar.
    b->navigationItem()->rightBarButtonItems().front()->setWidth(-10);
    driver.runPending();
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "查维修");
    ASSERT_TRUE(bar->backButton());
    EXPECT_EQ(bar->backButton()->currentTitle(), "\u2039 首页");
    // Right edge: 16 margin less the fixed space's 10; centred on the 44-high bar.
    EXPECT_EQ(right->frame(), CGRectMake(320 - 6 - 80, -11, 80, 66));
    EXPECT_TRUE(driver.tapText("历史记录"));
    EXPECT_EQ(rightTaps, 1);

    // An empty back item shows the arrow alone.
    navigation->viewControllers().front()->navigationItem()->setBackBarButtonItem(
        UIBarButtonItem::createWithTitle("", UIBarButtonItemStylePlain));
    driver.runPending();
    EXPECT_EQ(bar->backButton()->currentTitle(), "\u2039");
    // Here the pop comes from a tap on the button, which must go on working when its title is just
    // the arrow.
    EXPECT_TRUE(driver.tapBackButton());
    driver.advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(UINavigationControllerTest, BarAppearanceAppliesToEveryBar) {
    NSAttributes title;
    title.foregroundColor = UIColor::whiteColor();
    title.font = UIFont::boldSystemFontOfSize(20);
    UINavigationBar::appearance().barTintColor = UIColor(0, 140 / 255.0, 221 / 255.0);
    UINavigationBar::appearance().titleTextAttributes = title;
    // Created after the appearance was set. Its values have to reach a bar that nobody has
    // configured directly.
    auto other =
        UINavigationController::createWithRootViewController(std::make_shared<NamedScreen>("X", log));
    other->viewControllers().front()->setTitle("登录");
    // This controller is not put into the window, so its layout is run by hand before the bar is
    // examined.
    other->view()->layoutIfNeeded();
    EXPECT_EQ(other->navigationBar()->barTintColor(), UIColor(0, 140 / 255.0, 221 / 255.0));
    EXPECT_EQ(other->navigationBar()->titleLabel()->textColor(), UIColor::whiteColor());
    EXPECT_EQ(other->navigationBar()->titleLabel()->font(), UIFont::boldSystemFontOfSize(20));
}

TEST_F(UINavigationControllerTest, ModalPresentationCoversTheWindowAndCompletes) {
    take();
    auto modal = std::make_shared<NamedScreen>("M", log);
    bool presented = false, dismissed = false;
    auto top = navigation->topViewController();
    top->presentViewController(modal, true, [&] { presented = true; });
    // There is no willShow entry: a modal screen doesn't go through the navigation stack. A still
    // gets its disappearance calls, although the presentation covers the whole navigation
    // controller.
    EXPECT_EQ(take(), (CallLog{"M load", "A willDisappear", "M willAppear"}));
    // The completion has to wait for the end of the animation, as the \"did\" calls do.
    EXPECT_FALSE(presented);
    driver.advance(UIViewController::TransitionDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (CallLog{"A didDisappear", "M didAppear"}));
    EXPECT_EQ(driver.presentedViewController(), modal);
    EXPECT_EQ(top->presentedViewController(), modal);
    // A screen inside the stack asked for the presentation, but the navigation controller around
    // it counts as the presenter.
    EXPECT_EQ(modal->presentingViewController(), navigation);
    EXPECT_EQ(modal->view()->frame(), CGRectMake(0, 0, 320, 568));
    // A second presentation over a presenting screen is refused, as on the platform.
    top->presentViewController(std::make_shared<NamedScreen>("N", log), false);
    EXPECT_EQ(driver.presentedViewController(), modal);
    // The refused screen is never loaded and gets no appearance calls. Nobody holds on to it, so
    // it is freed at once.
    EXPECT_EQ(take(), (CallLog{"N freed"}));
    // Without animation the dismissal, with its completion, is over when the call returns.
    modal->dismissViewControllerAnimated(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(driver.presentedViewController(), nullptr);
    std::weak_ptr<NamedScreen> weakModal = modal;
    // Drops the test's own reference. That the weak pointer then expires shows that neither window
    // nor presenter still holds the dismissed screen.
    modal.reset();
    EXPECT_TRUE(weakModal.expired());
    EXPECT_EQ(take(),
              (CallLog{"M willDisappear", "A willAppear", "M didDisappear", "A didAppear", "M freed"}));
}

TEST_F(UINavigationControllerTest, ScreensTakeTheirViewsFromRegisteredBuilders) {
    // Static, so the builder can use it without capturing it, and it stays valid for as long as
    // the builder is registered.
    static int awakenings = 0;
    // The builder is found by name. The screen created below sets no nib name, yet reports the
    // name of its class, and that matches this registration.
    UINibRegistration registration("FormVC", [](UINibContext& context) {
        auto owner = context.ownerAs<FormVC>();
        auto root = UIView::create(CGRectMake(0, 0, 320, 568));
        auto label = UIView::make<AwakeLabel>(CGRectMake(10, 10, 100, 20));
        // Set while the tree is being built, since awakeFromNib reads it. The check for exactly
        // one awakening shows that the label is awakened once and not for each place it was handed
        // to the context.
        label->counter = &awakenings;
        label->setText("查维修");
        root->addSubview(label);
        // Registering the label under this name is what lets the driver find it later; the owner
        // gets the same object.
        owner->titleL = context.outlet("titleL", std::static_pointer_cast<UILabel>(label));
        context.addTopLevelObject(root);
    });
    auto form = std::make_shared<FormVC>("F", log);
    EXPECT_EQ(form->nibName(), "FormVC");
    // A push without animation loads the view right away, so the builder has run when the call
    // returns.
    navigation->pushViewController(form, false);
    EXPECT_EQ(awakenings, 1);
    EXPECT_EQ(form->titleL.lock()->text(), "查维修");
    EXPECT_EQ(driver.outlet<UILabel>("titleL"), form->titleL.lock());
    UINib::unregisterNib("FormVC");
}

TEST_F(UINavigationControllerTest, AControllerLetGoMidTransitionIsFreedWithItsScreens) {
    navigation->pushViewController(std::make_shared<NamedScreen>("B", log), true);
    std::weak_ptr<UINavigationController> weak = navigation;
    // Takes away the window's reference while the push is still running. The next line drops the
    // test's own, so if the weak pointer then expires, the unfinished transition does not keep the
    // controller alive.
    driver.keyWindow()->setRootViewController(nullptr);
    navigation.reset();
    EXPECT_TRUE(weak.expired());
    auto events = take();
    // Only the presence of both entries is checked; the order in which the screens are freed is
    // left open.
    EXPECT_NE(std::find(events.begin(), events.end(), "A freed"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "B freed"), events.end());
    driver.advance(1); // the transition's end finds nothing left to do
}
