/*
 * Tests the base view controller that the screens derive from, along with the helpers for bar
 * buttons, the keyboard's done button and the navigation stack. A typical test puts a screen into
 * the key window with show(), acts on it, and lets timers and animations run with
 * driver->advance() before it looks at the result. Small subclasses record the hooks that the base
 * class calls, so a test can check how often they ran and with what. Many expected frames rest on
 * a 320 by 568 screen with the content starting at y 64.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Timer.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIKeyboard.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UITableView.h"
#include "Platform/UI/UITableViewCell.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UIWindow.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "Util/UINavigationController+Navi.h"
#include "Util/UIViewController+Orvel.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own driver, which goes in TearDown, after the local pointers of the test body
// are gone.
class BaseScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { driver = std::make_unique<UITestDriver>(); }
    void TearDown() override { driver.reset(); }
    // A navigation controller showing `root` in the key window.
    std::shared_ptr<UINavigationController> show(const std::shared_ptr<UIViewController>& root) {
        auto navigation = UINavigationController::createWithRootViewController(root);
        driver->showRootViewController(navigation);
        // Lets the work queued by showing the controller run, so the caller finds the screen
        // already on display.
        driver->runPending();
        return navigation;
    }
    std::unique_ptr<UITestDriver> driver;
};

// A request that writes what happens to it into a shared log.
class LoggingRequest : public OVRunningRequest {
  public:
    LoggingRequest(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void dropDelegate() override { m_log.push_back(m_name + " delegate"); }
    void cancel() override { m_log.push_back(m_name + " cancel"); }

  private:
    std::string m_name;
    // A reference, so the log has to outlive the request; the test declares it before the screen
    // that owns the requests.
    std::vector<std::string>& m_log;
};

// A started request keeps itself alive until it completes, as the server calls do.
class SelfKeepingRequest : public OVRunningRequest, public std::enable_shared_from_this<SelfKeepingRequest> {
  public:
    // The request must already be owned by a shared_ptr, or shared_from_this() throws.
    void start(double seconds) {
        auto self = shared_from_this();
        // The timer belongs to the request and its callback holds the request, a cycle that keeps
        // both alive without an outside owner. Resetting m_timer in the callback breaks it;
        // without that the request would never be freed.
        m_timer = Timer::once(seconds, [self] {
            self->completed = true;
            self->m_timer.reset();
        });
    }
    // Only notes the call and leaves the timer running. A request that was cancelled would still
    // complete, so a test has to look at both flags.
    void cancel() override { cancelled = true; }
    bool completed = false;
    bool cancelled = false;

  private:
    std::unique_ptr<Timer> m_timer;
};

TEST_F(BaseScreenTest, FreeingAScreenStopsItsRequestsInOrderButNotItsRequestObject) {
    std::vector<std::string> log;
    auto reused = std::make_shared<SelfKeepingRequest>();
    {
        // The screen has no other owner, so the end of this block frees it and the log can be
        // compared right after.
        auto screen = OVBaseViewController::create();
        screen->reqQueue.push_back(std::make_shared<LoggingRequest>("first", log));
        screen->reqQueue.push_back(std::make_shared<OVRunningRequest>()); // answers neither
        screen->reqQueue.push_back(std::make_shared<LoggingRequest>("second", log));
        screen->requestObject = reused;
        reused->start(2);
    }
    // Each request loses its delegate before it is cancelled, and the queue is worked through from
    // the front. The plain request in the middle adds nothing to the log but must not stop the
    // walk.
    EXPECT_EQ(log, (std::vector<std::string>{"first delegate", "first cancel", "second delegate",
                                             "second cancel"}));
    std::weak_ptr<SelfKeepingRequest> weak = reused;
    // From here on the request's own timer cycle is all that holds it, so the weak pointer shows
    // whether freeing the screen ended it early.
    reused.reset();
    ASSERT_FALSE(weak.expired());
    driver->advance(2);
    EXPECT_TRUE(weak.expired()) << "it ran to its end and let go of itself";
}

// Here the test keeps its own pointer, so the flags can still be read after the screen is gone and
// the timer has fired.
TEST_F(BaseScreenTest, CompletionOfTheReusedRequestIsNotCancelled) {
    auto reused = std::make_shared<SelfKeepingRequest>();
    {
        auto screen = OVBaseViewController::create();
        screen->requestObject = reused;
        reused->start(1);
    }
    driver->advance(1);
    EXPECT_TRUE(reused->completed);
    EXPECT_FALSE(reused->cancelled);
}

TEST_F(BaseScreenTest, LookAndSizeOnAppearing) {
    auto screen = OVBaseViewController::create();
    show(screen);
    auto view = screen->view();
    EXPECT_EQ(screen->currentPage, 1);
    EXPECT_EQ(view->backgroundColor(), UIColor(240 / 255.0, 240 / 255.0, 240 / 255.0));
    EXPECT_EQ(screen->edgesForExtendedLayout(), UIRectEdgeBottom);
    EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
    // Asserted, not just expected, because the next line dereferences the item.
    ASSERT_TRUE(screen->navigationItem()->backBarButtonItem());
    EXPECT_EQ(screen->navigationItem()->backBarButtonItem()->title(), "");
    auto& appearance = UINavigationBar::appearance();
    EXPECT_EQ(appearance.barTintColor, UIColor(0, 140 / 255.0, 221 / 255.0));
    EXPECT_EQ(appearance.tintColor, UIColor::whiteColor());
    ASSERT_TRUE(appearance.titleTextAttributes);
    EXPECT_EQ(appearance.titleTextAttributes->font, UIFont::boldSystemFontOfSize(20));

    // Below the bar at y 64 on a 568-high screen: 504 high.
    EXPECT_EQ(view->frame().origin.y, 64);
    EXPECT_EQ(view->frame().size.height, 504);
    // The height is spoiled on purpose. Calling viewWillAppear directly must bring back 568 - 64 =
    // 504, which shows that the size is set on each appearance and not just the first.
    view->setFrame(CGRectMake(0, 64, 320, 100));
    screen->viewWillAppear(false);
    EXPECT_EQ(view->frame(), CGRectMake(0, 64, 320, 504));
}

TEST_F(BaseScreenTest, EmptyListFooter) {
    auto screen = OVBaseViewController::create();
    struct Case {
        std::optional<std::string> text;
        const char* shown;
    };
    // No text and an empty text both fall back to the default wording. The label's 30 points sit
    // in the middle of the 50 point footer, with 10 above and 10 below.
    for (const Case& c :
         {Case{std::nullopt, "暂无数据"}, Case{"", "暂无数据"}, Case{"没有记录", "没有记录"}}) {
        auto footer = screen->tableFooterView(c.text);
        EXPECT_EQ(footer->frame(), CGRectMake(0, 0, 320, 50));
        ASSERT_EQ(footer->subviews().size(), 1u);
        auto label = std::dynamic_pointer_cast<UILabel>(footer->subviews()[0]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.shown);
        EXPECT_EQ(label->frame(), CGRectMake(0, 10, 320, 30));
        EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
    }
}

// Keeps the two routes apart: rightAction is the hook that the base class's own button calls,
// pressed is a method handed over by pointer.
class RightButtonScreen : public OVBaseViewController {
  public:
    void rightAction(const std::shared_ptr<UIControl>& sender) override { presses.push_back(sender); }
    void pressed(const std::shared_ptr<UIControl>&) { ++otherPresses; }
    std::vector<std::shared_ptr<UIControl>> presses;
    int otherPresses = 0;
};

TEST_F(BaseScreenTest, RightButtonsGoToRightAction) {
    auto screen = OVBaseViewController::make<RightButtonScreen>();
    show(screen);
    screen->setupRightButtonWithTitle("编辑");
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    auto button = std::dynamic_pointer_cast<UIButton>(item->customView());
    ASSERT_TRUE(button);
    // 240 + 80 = 320, so the button ends at the right edge of the screen; the -10 inset lets its
    // content reach 10 points past its own frame.
    EXPECT_EQ(button->frame(), CGRectMake(240, 0, 80, 66));
    EXPECT_EQ(button->contentEdgeInsets(), UIEdgeInsetsMake(0, 0, 0, -10));
    EXPECT_EQ(button->currentTitleColor(), UIColor::whiteColor());
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_EQ(screen->presses.size(), 1u);
    EXPECT_EQ(screen->presses[0], button);

    std::vector<std::shared_ptr<UIButton>> buttons;
    for (const char* title : {"A", "B", "C"})
        buttons.push_back(Orvel::barButton(screen, title, &RightButtonScreen::pressed));
    auto container = Orvel::setRightBarButtons(*screen, buttons);
    // Three buttons 32 wide with gaps of 5 make 3 * 32 + 2 * 5 = 106, and the third starts at 2 *
    // (32 + 5) = 74.
    EXPECT_EQ(container->frame(), CGRectMake(0, 0, 106, 32));
    EXPECT_EQ(buttons[2]->frame(), CGRectMake(74, 0, 32, 32));
    auto& items = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    // The first item is a spacer of negative width that pulls the container towards the screen's
    // edge; the container itself comes second.
    EXPECT_EQ(items[0]->width(), -10);
    EXPECT_EQ(items[1]->customView(), container);
    buttons[1]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(screen->otherPresses, 1);
}

// Stands in for a screen with an input bar. The resting frame ends at 460 + 44 = 504, the bottom
// of the view, and a null accessory means there is nothing to move.
class KeyboardScreen : public OVBaseViewController {
  public:
    std::shared_ptr<UIView> keyboardAccessoryView() override { return accessory; }
    CGRect keyboardAccessoryViewOrigFrame() override { return CGRectMake(0, 460, 320, 44); }
    void keyboardDidShowComplete(CGRect keyboard) override { shown.push_back(keyboard); }
    void keyboardDidHideComplete(CGRect keyboard) override { hidden.push_back(keyboard); }
    std::shared_ptr<UIView> accessory;
    std::vector<CGRect> shown, hidden;
};

TEST_F(BaseScreenTest, AccessoryViewRidesOnTheKeyboard) {
    auto screen = OVBaseViewController::make<KeyboardScreen>();
    show(screen);
    // The accessory frames below are worked out from this height, so the test stops here if it
    // differs.
    ASSERT_EQ(screen->view()->frame().size.height, 504);
    screen->accessory = UIView::create(CGRectMake(0, 460, 320, 44));
    auto field = UITextField::create(CGRectMake(10, 10, 200, 30));
    screen->accessory->addSubview(field);
    screen->view()->addSubview(screen->accessory);
    screen->addKeyboardObserver();
    // If the second call registered again, the hook would run twice and the count of 1 below would
    // fail.
    screen->addKeyboardObserver(); // once only

    field->becomeFirstResponder();
    // The keyboard is 216 high, so the accessory's top goes to 504 - 216 - 44 = 244. The frame has
    // its new value at once, while the hook waits for the 0.25 second animation.
    EXPECT_EQ(screen->accessory->frame(), CGRectMake(0, 244, 320, 44));
    EXPECT_TRUE(screen->shown.empty()) << "after the animation";
    driver->advance(0.25);
    ASSERT_EQ(screen->shown.size(), 1u);
    EXPECT_EQ(screen->shown[0].size.height, 216);

    field->resignFirstResponder();
    EXPECT_EQ(screen->accessory->frame(), CGRectMake(0, 460, 320, 44));
    driver->advance(0.25);
    EXPECT_EQ(screen->hidden.size(), 1u);

    screen->removeKeyboardObserver();
    // The keyboard comes up again, but with the observer removed the count stays at the 1 from
    // before.
    field->becomeFirstResponder();
    driver->advance(0.25);
    EXPECT_EQ(screen->shown.size(), 1u);
}

// accessory stays null here. The field must keep its frame, yet keyboardDidShowComplete still has
// to be called.
TEST_F(BaseScreenTest, WithoutAccessoryViewNothingMovesButTheHookRuns) {
    auto screen = OVBaseViewController::make<KeyboardScreen>();
    show(screen);
    auto field = UITextField::create(CGRectMake(10, 10, 200, 30));
    screen->view()->addSubview(field);
    screen->addKeyboardObserver();
    field->becomeFirstResponder();
    driver->advance(0.25);
    EXPECT_EQ(screen->shown.size(), 1u);
    EXPECT_EQ(field->frame(), CGRectMake(10, 10, 200, 30));
}

TEST_F(BaseScreenTest, DefaultPopPopsOnlyWhileTheScreenIsOnTop) {
    auto root = OVBaseViewController::create();
    auto navigation = show(root);
    auto second = OVBaseViewController::create();
    navigation->pushViewController(second, false);
    std::weak_ptr<OVBaseViewController> weakSecond = second;
    second->defaultPop();
    // Leaves the stack as the owner, so the weak pointer expires only if neither the pop nor its
    // delay keeps hold of the screen.
    second.reset();
    // The pop waits 0.3 seconds: at 0.29 both screens are still there, and the next step adds the
    // missing 0.01 plus the time of the transition.
    driver->advance(0.29);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    driver->advance(0.01 + UIViewController::TransitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(weakSecond.expired());

    // A screen pushed on top meanwhile stays; the one that asked is not on top.
    auto third = OVBaseViewController::create();
    navigation->pushViewController(third, false);
    // third is on top when it asks and no longer is when the delay ends, so the check has to be
    // made at the end of the delay. A pop without that check would remove fourth.
    third->back();
    auto fourth = OVBaseViewController::create();
    navigation->pushViewController(fourth, false);
    driver->advance(1);
    EXPECT_EQ(navigation->viewControllers(),
              (std::vector<std::shared_ptr<UIViewController>>{root, third, fourth}));
}

TEST_F(BaseScreenTest, KeyboardDoneButtonOnlyWithAKeyboard) {
    auto screen = OVBaseViewController::create();
    show(screen);
    // With no keyboard up there is nothing to put the button on, so the call gives null and leaves
    // no tagged view behind.
    EXPECT_FALSE(Orvel::addKeyboardDoneButton());
    EXPECT_FALSE(driver->viewWithTag(OVBaseViewController::KeyboardDoneButtonTag));

    auto field = UITextField::create(CGRectMake(10, 10, 200, 30));
    screen->view()->addSubview(field);
    field->becomeFirstResponder();
    driver->advance(0.25);
    auto done = Orvel::addKeyboardDoneButton();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->currentTitle(), "完成");
    EXPECT_EQ(done->frame().size, CGSizeMake(106, 53));
    // A repeated call must not stack a second button; the search by tag below has to find exactly
    // one.
    Orvel::addKeyboardDoneButton();
    EXPECT_EQ(driver
                  ->findViews(
                      [](const UIView& v) { return v.tag() == OVBaseViewController::KeyboardDoneButtonTag; })
                  .size(),
              1u);
    Orvel::removeKeyboardDoneButton();
    EXPECT_FALSE(driver->viewWithTag(OVBaseViewController::KeyboardDoneButtonTag));
}

// Remembers the cells it hands out so that their margins can be checked afterwards. A new cell is
// made on every call, so the count also tells how often the table asked.
class ListScreen : public OVBaseViewController, public UITableViewDataSource {
  public:
    int numberOfRowsInSection(UITableView&, int) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        auto cell = UITableViewCell::create();
        cells.push_back(cell);
        return cell;
    }
    std::vector<std::shared_ptr<UITableViewCell>> cells;
};

TEST_F(BaseScreenTest, TableRowsRunFromEdgeToEdge) {
    auto screen = OVBaseViewController::make<ListScreen>();
    show(screen);
    auto table = UITableView::create(screen->view()->bounds());
    // The screen serves as both data source and delegate. Both are passed as weak pointers, so
    // they do not keep it alive.
    table->setDataSource(std::weak_ptr<UITableViewDataSource>(screen));
    table->setDelegate(std::weak_ptr<UITableViewDelegate>(screen));
    screen->view()->addSubview(table);
    table->reloadData();
    // Forces the layout now, so that the table has asked for its three rows before they are
    // counted.
    table->layoutIfNeeded();
    ASSERT_EQ(screen->cells.size(), 3u);
    EXPECT_EQ(table->separatorInset(), UIEdgeInsetsZero);
    EXPECT_EQ(table->layoutMargins(), UIEdgeInsetsZero);
    for (auto& cell : screen->cells)
        EXPECT_EQ(cell->layoutMargins(), UIEdgeInsetsZero);
    table->setTableFooterView(screen->tableFooterView(std::nullopt));
    EXPECT_TRUE(driver->viewWithText("暂无数据"));
}

TEST_F(BaseScreenTest, StackReplacements) {
    auto a = UIViewController::create();
    auto b = UIViewController::create();
    auto c = UIViewController::create();
    auto x = UIViewController::create();
    auto navigation = OVNavigationController::createWithRootViewController(a);
    driver->showRootViewController(navigation);
    // Sets up a stack of three. replacePop then drops the top c and puts x beneath b, which gives
    // a, x, b; replacePush swaps just the top, which gives a, x, c.
    navigation->setViewControllers({a, b, c}, false);
    Navi::replacePopViewController(*navigation, x, false);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{a, x, b}));
    Navi::replacePushViewController(*navigation, c, false);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{a, x, c}));
    // With a single controller there is nothing to go back to, so the new one takes the root's
    // place.
    navigation->setViewControllers({a}, false);
    Navi::replacePopViewController(*navigation, x, false);
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{x}));
    Navi::transitionPushViewController(*navigation, b);
    // The transition is an animation on the navigation view's layer, found by its key; the stack
    // itself has already changed.
    EXPECT_TRUE(navigation->view()->layer().animationForKey("TRAN_PUSH"));
    EXPECT_EQ(navigation->topViewController(), b);
    Navi::flipPopViewController(*navigation);
    EXPECT_EQ(navigation->topViewController(), x);

    auto inner = UIViewController::create();
    auto nested = UINavigationController::createWithRootViewController(inner);
    // The nested navigation controller does not go onto the stack itself: it becomes the child of
    // a plain container, and its view lies inside the container's.
    Navi::pushNavigationController(*navigation, nested, false);
    auto container = navigation->topViewController();
    EXPECT_EQ(nested->parentViewController(), container);
    EXPECT_EQ(nested->view()->superview(), container->view());
    // Each lookup gives the nearest enclosing navigation controller. For inner that is nested; for
    // nested it is the outer one, not nested itself; a controller outside any stack gets null.
    EXPECT_EQ(Navi::navi(*inner), nested);
    EXPECT_EQ(Navi::navi(*nested), navigation);
    auto loose = UIViewController::create();
    EXPECT_FALSE(Navi::navi(*loose));
}

} // namespace
