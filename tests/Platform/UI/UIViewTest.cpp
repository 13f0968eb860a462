/*
 * Checks the view toolkit without a display: geometry, the view and layer trees, hit testing,
 * coordinate conversion, autoresizing, constraints, animations and first responders. Changes to a
 * view take effect at once, while layout of shown windows and completion callbacks wait for the
 * run loop or the clock. The tests move both by hand through the driver, with runPending for work
 * already due and advance for time passing, so no test has to sleep. Several tests derive small
 * local view types that count calls, throw or refuse, to make the toolkit's inner steps visible.
 */
#include "Platform/UI/UIView.h"
#include "Platform/UI/CAAnimation.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <numbers>

class UIViewTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so each one starts with its own driver.
    UITestDriver driver;
};

TEST_F(UIViewTest, FrameBoundsAndCentreStayConsistent) {
    auto view = UIView::create(CGRectMake(10, 20, 50, 30));
    // The centre is the origin plus half the size: 10 + 25 and 20 + 15.
    EXPECT_EQ(view->center(), CGPointMake(35, 35));
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 50, 30));
    view->setCenter(CGPointMake(100, 100));
    EXPECT_EQ(view->frame(), CGRectMake(75, 85, 50, 30));
    // A new bounds size resizes about the centre, which stays at (100, 100): the frame starts at
    // 100 - 10 and 100 - 5. The bounds origin shifts only the view's inner coordinates, so the 5
    // doesn't appear in the frame.
    view->setBounds(CGRectMake(5, 5, 20, 10));
    EXPECT_EQ(view->frame(), CGRectMake(90, 95, 20, 10));
    EXPECT_EQ(view->bounds().origin, CGPointMake(5, 5));
    // These fractions have no exact binary form. A frame worked out from centre and size could
    // drift from what was set, and must still compare equal.
    view->setFrame(CGRectMake(0.1, 0.2, 0.3, 0.7));
    EXPECT_EQ(view->frame(), CGRectMake(0.1, 0.2, 0.3, 0.7));
    // A scale transform grows the frame about the centre; the bounds stay.
    view->setFrame(CGRectMake(0, 0, 100, 50));
    // The centre is (50, 25) and the drawn size 200 × 100, so the frame starts at 50 - 100 and 25
    // - 50.
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    EXPECT_EQ(view->frame(), CGRectMake(-50, -25, 200, 100));
    EXPECT_EQ(view->bounds().size, CGSizeMake(100, 50));
}

TEST_F(UIViewTest, SubviewsOrderTagsAndOwnership) {
    auto parent = UIView::create(CGRectMake(0, 0, 100, 100));
    auto a = UIView::create(), b = UIView::create(), c = UIView::create();
    b->setTag(7);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{c, a, b}));
    // The order goes from c, a, b to a, b, c here, and to b, a, c after the next move. The last
    // subview is the frontmost.
    parent->bringSubviewToFront(c);
    EXPECT_EQ(parent->subviews().back(), c);
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews().front(), b);
    EXPECT_EQ(parent->viewWithTag(7), b);
    EXPECT_EQ(parent->viewWithTag(99), nullptr);
    EXPECT_EQ(b->superview(), parent);
    // Moving a view to another parent takes it from the first.
    auto other = UIView::create();
    other->addSubview(b);
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(b->superview(), other);
    // Parents own children; children do not keep parents.
    std::weak_ptr<UIView> weakParent = parent;
    std::weak_ptr<UIView> weakChild = a;
    // From here the parent's list is what keeps the view alive.
    a.reset();
    EXPECT_FALSE(weakChild.expired());
    // Destroying the parent releases its remaining children. The view still held by a local
    // outlives it, and must then report no superview instead of a dangling one.
    parent.reset();
    EXPECT_TRUE(weakParent.expired());
    EXPECT_TRUE(weakChild.expired());
    EXPECT_EQ(c->superview(), nullptr);
}

// Each reordering operation handed an element of the very list it reorders: the view
// or layer must survive its own removal from the list and land in the right place.
TEST_F(UIViewTest, ReorderingWithAnElementOfTheSameListKeepsItAlive) {
    struct Case {
        const char* name;
        // Index of the child to move. The expected list holds the tags from back to front after
        // the move.
        size_t from;
        std::function<void(UIView&, size_t)> move;
        std::vector<int> expected;
    };
    // Starting from tags 1, 2, 3, moving index 0 to the end gives 2, 3, 1, and moving index 2 to
    // the start gives 3, 1, 2.
    const std::vector<Case> views = {
        {"addSubview", 0, [](UIView& p, size_t i) { p.addSubview(p.subviews()[i]); }, {2, 3, 1}},
        {"insertSubview", 2, [](UIView& p, size_t i) { p.insertSubview(p.subviews()[i], 0); }, {3, 1, 2}},
        {"bringSubviewToFront", 0, [](UIView& p, size_t i) { p.bringSubviewToFront(p.subviews()[i]); }, {2, 3, 1}},
        {"sendSubviewToBack", 2, [](UIView& p, size_t i) { p.sendSubviewToBack(p.subviews()[i]); }, {3, 1, 2}},
    };
    for (const auto& c : views) {
        auto parent = UIView::create();
        for (int tag = 1; tag <= 3; ++tag) {
            // The local handle ends with each pass, so the test itself keeps no child alive during
            // the move.
            auto child = UIView::create();
            child->setTag(tag);
            parent->addSubview(child);
        }
        c.move(*parent, c.from);
        std::vector<int> tags;
        for (const auto& child : parent->subviews())
            tags.push_back(child->tag());
        EXPECT_EQ(tags, c.expected) << c.name;
    }

    struct LayerCase {
        const char* name;
        size_t from;
        std::function<void(CALayer&, size_t)> move;
        // The layers are not tagged here, so the expected order is written as indices into the
        // order in which they were added.
        std::vector<size_t> expected;
    };
    const std::vector<LayerCase> layers = {
        {"addSublayer", 0, [](CALayer& p, size_t i) { p.addSublayer(p.sublayers()[i]); }, {1, 2, 0}},
        {"insertSublayer", 2, [](CALayer& p, size_t i) { p.insertSublayer(p.sublayers()[i], 0); }, {2, 0, 1}},
    };
    for (const auto& c : layers) {
        auto parent = CALayer::layer();
        std::vector<std::shared_ptr<CALayer>> originals;
        for (int i = 0; i < 3; ++i) {
            originals.push_back(CALayer::layer());
            parent->addSublayer(originals.back());
        }
        // Addresses are noted while the handles still exist, since the next step gives the handles
        // up.
        std::vector<CALayer*> expected;
        for (size_t index : c.expected)
            expected.push_back(originals[index].get());
        // Without this the test's own references would keep the layers alive and hide a layer
        // destroyed while it is being moved.
        originals.clear();
        c.move(*parent, c.from);
        std::vector<CALayer*> order;
        for (const auto& layer : parent->sublayers())
            order.push_back(layer.get());
        EXPECT_EQ(order, expected) << c.name;
    }
}

// A block that throws inside one of the toolkit's process-wide states (no
// animations, inside an animation block, inside a layout, forcing a resign) must
// leave that state as it was.
TEST_F(UIViewTest, AThrowInsideAScopedStateLeavesItAsItWas) {
    // A type of its own, so that EXPECT_THROW cannot be satisfied by an exception from elsewhere.
    struct Boom {};
    EXPECT_THROW(UIView::performWithoutAnimation([] { throw Boom{}; }), Boom);
    EXPECT_TRUE(UIView::areAnimationsEnabled());

    EXPECT_THROW(UIView::animateWithDuration(0.3, [] { throw Boom{}; }), Boom);
    EXPECT_FALSE(UIView::isInsideAnimationBlock());

    struct ThrowingLayout : UIView {
        int layouts = 0;
        void layoutSubviews() override {
            // Only the first pass throws, so the same view can show whether a later pass still
            // runs.
            if (++layouts == 1)
                throw Boom{};
        }
    };
    auto view = UIView::make<ThrowingLayout>();
    view->setNeedsLayout();
    EXPECT_THROW(view->layoutIfNeeded(), Boom);
    // Marks the view again so that the second pass is due whatever the failed one left behind. A
    // count of 2 then shows that layout was not left blocked.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);

    struct ThrowingResponder : UIResponder {
        bool canBecomeFirstResponder() const override { return true; }
        // The throw happens while the forced resign is under way, so the flag checked below has to
        // be cleared during unwinding.
        bool resignFirstResponder() override { throw Boom{}; }
    };
    auto responder = std::make_shared<ThrowingResponder>();
    EXPECT_THROW(UIResponder::resignForced(responder), Boom);
    EXPECT_FALSE(UIResponder::isForcingResign());
}

TEST_F(UIViewTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViews) {
    auto root = UIView::create(CGRectMake(0, 0, 200, 200));
    auto back = UIView::create(CGRectMake(0, 0, 100, 100));
    auto front = UIView::create(CGRectMake(50, 50, 100, 100));
    root->addSubview(back);
    root->addSubview(front);
    // Both children cover this point, and the one added last wins. Where no child is hit the root
    // itself answers, and a point outside the root gives null.
    EXPECT_EQ(root->hitTest({60, 60}), front);
    EXPECT_EQ(root->hitTest({10, 10}), back);
    EXPECT_EQ(root->hitTest({190, 190}), root);
    EXPECT_EQ(root->hitTest({300, 10}), nullptr);
    for (auto hide :
         std::vector<std::function<void()>>{[&] { front->setHidden(true); }, [&] { front->setAlpha(0); },
                                            [&] { front->setUserInteractionEnabled(false); }}) {
        // All three properties are restored before one is changed, so each pass tests a single
        // reason for being skipped.
        front->setHidden(false);
        front->setAlpha(1);
        front->setUserInteractionEnabled(true);
        hide();
        EXPECT_EQ(root->hitTest({60, 60}), back);
    }
    // A child outside its parent's bounds cannot be hit through the parent.
    auto outside = UIView::create(CGRectMake(120, 0, 50, 50));
    // The child covers x from 120 to 170, but its parent ends at 100. The point (130, 10) lies in
    // the child's frame and outside the parent, so the search never goes down to the child and the
    // root answers.
    back->addSubview(outside);
    EXPECT_EQ(root->hitTest({130, 10}), root);
}

TEST_F(UIViewTest, ConvertsBetweenViewsThroughOffsetsAndTransforms) {
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 568));
    auto scroll = UIScrollView::create(CGRectMake(0, 100, 320, 200));
    auto cell = UIView::create(CGRectMake(10, 300, 100, 40));
    window->addSubview(scroll);
    scroll->addSubview(cell);
    scroll->setContentOffset(CGPointMake(0, 250));
    // The cell's 300 less the scroll offset of 250, plus the scroll view's own 100, gives 150.
    EXPECT_EQ(cell->convertPointToView({0, 0}, window), CGPointMake(10, 150));
    // A null target stands for the window's coordinates.
    EXPECT_EQ(cell->convertPointToView({0, 0}, nullptr), CGPointMake(10, 150));
    EXPECT_EQ(window->convertPointToView({10, 150}, cell), CGPointMake(0, 0));
    // The scroll view's own coordinates move with its offset, so inside it the cell is still at
    // its frame.
    EXPECT_EQ(cell->convertRectToView(cell->bounds(), scroll), CGRectMake(10, 300, 100, 40));
    auto turned = UIView::create(CGRectMake(100, 100, 40, 20));
    window->addSubview(turned);
    // The turn is about the centre, (120, 110). The top left corner lies at (-20, -10) from it and
    // a quarter turn takes that to (10, -20), hence (130, 90). The cosine of pi / 2 is not exactly
    // zero in floating point, so the results are compared with a tolerance.
    turned->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    CGPoint corner = turned->convertPointToView({0, 0}, window);
    EXPECT_NEAR(corner.x, 130, 1e-9);
    EXPECT_NEAR(corner.y, 90, 1e-9);
    CGPoint back = turned->convertPointFromView(corner, window);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST_F(UIViewTest, AutoresizingFollowsTheSuperviewSize) {
    auto parent = UIView::create(CGRectMake(0, 0, 100, 100));
    auto fill = UIView::create(CGRectMake(10, 10, 80, 80));
    fill->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto pinnedRight = UIView::create(CGRectMake(70, 0, 20, 20));
    pinnedRight->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    parent->addSubview(fill);
    parent->addSubview(pinnedRight);
    // The parent grows by 100 × 50. The first child takes it all as size, 80 + 100 by 80 + 50. The
    // second takes the 100 in its left margin, 70 + 100, and keeps its size and its top.
    parent->setFrame(CGRectMake(0, 0, 200, 150));
    EXPECT_EQ(fill->frame(), CGRectMake(10, 10, 180, 130));
    EXPECT_EQ(pinnedRight->frame(), CGRectMake(170, 0, 20, 20));
}

TEST_F(UIViewTest, ConstraintsPlaceSubviewsAndFollowTheirConstants) {
    auto parent = UIView::create(CGRectMake(0, 0, 320, 480));
    auto title = UILabel::create();
    title->setText("abcd"); // 4 × 8.5 = 34 wide, 20.4 high at 17 points with fixed metrics
    auto box = UIView::create();
    parent->addSubview(title);
    parent->addSubview(box);
    using C = NSLayoutConstraint;
    auto boxHeight = C::constraintWithItem(box, NSLayoutAttributeHeight, NSLayoutRelationEqual, nullptr,
                                           NSLayoutAttributeNotAnAttribute, 1, 60);
    // The height belongs to the box alone and is held by it, while those relating two views go to
    // their common parent. One layout of the parent has to solve both sets together.
    box->addConstraint(boxHeight);
    parent->addConstraints({
        C::constraintWithItem(title, NSLayoutAttributeLeading, NSLayoutRelationEqual, parent,
                              NSLayoutAttributeLeading, 1, 15),
        C::constraintWithItem(title, NSLayoutAttributeTop, NSLayoutRelationEqual, parent,
                              NSLayoutAttributeTop, 1, 10),
        // box: 8 below the title, 20 from each side (the trailing one written the
        // other way round, as layouts often state it)
        C::constraintWithItem(box, NSLayoutAttributeTop, NSLayoutRelationEqual, title,
                              NSLayoutAttributeBottom, 1, 8),
        C::constraintWithItem(box, NSLayoutAttributeLeft, NSLayoutRelationEqual, parent,
                              NSLayoutAttributeLeft, 1, 20),
        C::constraintWithItem(parent, NSLayoutAttributeTrailing, NSLayoutRelationEqual, box,
                              NSLayoutAttributeTrailing, 1, 20),
    });
    parent->layoutIfNeeded();
    // The label has no size constraints, so its text gives the size, with 20.4 rounded up to 21.
    // The box then starts at 10 + 21 + 8 = 39. Its right edge is 320 - 20 = 300, which leaves a
    // width of 280.
    EXPECT_EQ(title->frame(), CGRectMake(15, 10, 34, 21));
    EXPECT_EQ(box->frame(), CGRectMake(20, 39, 280, 60));
    // The constraint is held by the box, yet the change has to mark the parent, because the
    // parent's layout is what places the box.
    boxHeight->setConstant(100);
    EXPECT_TRUE(parent->needsLayout());
    parent->layoutIfNeeded();
    EXPECT_EQ(box->frame().size.height, 100);
}

TEST_F(UIViewTest, AWrappingLabelTakesItsHeightFromItsWidth) {
    auto parent = UIView::create(CGRectMake(0, 0, 100, 400));
    auto label = UILabel::create();
    // Zero lifts the limit on lines. With a limit of one the text could not wrap.
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(10));
    label->setText("查维修查维修查维修查维修"); // 12 characters of 10 points at most 80 wide: 2 lines
    parent->addSubview(label);
    using C = NSLayoutConstraint;
    parent->addConstraints({
        C::constraintWithItem(label, NSLayoutAttributeLeft, NSLayoutRelationEqual, parent,
                              NSLayoutAttributeLeft, 1, 10),
        C::constraintWithItem(label, NSLayoutAttributeRight, NSLayoutRelationEqual, parent,
                              NSLayoutAttributeRight, 1, -10),
        C::constraintWithItem(label, NSLayoutAttributeTop, NSLayoutRelationEqual, parent,
                              NSLayoutAttributeTop, 1, 0),
    });
    parent->layoutIfNeeded();
    // Left and right fix the width at 100 - 10 - 10 = 80. The text is 120 long on one line, so it
    // takes two lines of 12 each. No constraint gives the height: it can be known only after the
    // width.
    EXPECT_EQ(label->frame(), CGRectMake(10, 0, 80, 24));
}

TEST_F(UIViewTest, TheRunLoopLaysOutShownWindows) {
    struct Counting : UIView {
        int layouts = 0;
        void layoutSubviews() override {
            ++layouts;
            // The base call keeps the normal layout, so counting doesn't change what is being
            // measured.
            UIView::layoutSubviews();
        }
    };
    auto window = UIWindow::create(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto view = UIView::make<Counting>(CGRectMake(0, 0, 10, 10));
    window->addSubview(view);
    driver.runPending();
    EXPECT_EQ(view->layouts, 1);
    // Two requests before the loop runs are merged into one pass. The count goes from 1 to 2, and
    // stays there when the loop runs again with nothing marked.
    view->setNeedsLayout();
    view->setNeedsLayout();
    driver.runPending();
    EXPECT_EQ(view->layouts, 2);
    driver.runPending();
    EXPECT_EQ(view->layouts, 2);
}

TEST_F(UIViewTest, AnimationsApplyAtOnceAndCompleteWhenTheClockMoves) {
    auto view = UIView::create(CGRectMake(0, 0, 10, 10));
    bool finished = false;
    UIView::animateWithDuration(
        1.0, [&] { view->setAlpha(0.5); }, [&](bool done) { finished = done; });
    // The property already holds its end value inside the animation. Only the completion waits for
    // the duration to pass.
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_FALSE(finished);
    driver.advance(0.99);
    EXPECT_FALSE(finished);
    driver.advance(0.01);
    EXPECT_TRUE(finished);

    bool delayed = false;
    // The arguments are duration, delay and options, so the end comes at 0.5 + 0.25 = 0.75. At 0.7
    // the animation is still under way.
    UIView::animateWithDuration(
        0.25, 0.5, 0, [&] { view->setAlpha(1); }, [&](bool) { delayed = true; });
    driver.advance(0.7);
    EXPECT_FALSE(delayed);
    driver.advance(0.05);
    EXPECT_TRUE(delayed);

    bool immediate = false;
    // With animations off the 5 seconds are dropped and no clock has to move. The completion is
    // still put off to the run loop, so a caller can rely on the call returning before it runs.
    UIView::performWithoutAnimation([&] {
        UIView::animateWithDuration(
            5, [] {}, [&](bool) { immediate = true; });
    });
    EXPECT_FALSE(immediate); // never inside the call
    driver.runPending();
    EXPECT_TRUE(immediate);
}

TEST_F(UIViewTest, LayerAnimationsStayForTheirDuration) {
    struct Listener : CAAnimationDelegate {
        std::vector<bool> stops;
        void animationDidStop(CAAnimation&, bool finished) override { stops.push_back(finished); }
    };
    auto listener = std::make_shared<Listener>();
    auto view = UIView::create();
    auto pop = std::make_shared<CAAnimation>();
    pop->duration = 0.1;
    pop->delegate = listener;
    view->layer().addAnimation(pop, "pop");
    EXPECT_EQ(view->layer().animationKeys(), std::vector<std::string>{"pop"});
    // The layer drops the animation once its duration is over and tells the delegate that it
    // finished, which is the first true in the list below.
    driver.advance(0.1);
    EXPECT_TRUE(view->layer().animationKeys().empty());
    auto replaced = std::make_shared<CAAnimation>();
    replaced->delegate = listener;
    view->layer().addAnimation(replaced, "k");
    // Adding under a key in use removes the earlier animation, whose delegate hears that it did
    // not finish. The new one has no delegate, so it adds nothing to the list.
    view->layer().addAnimation(std::make_shared<CAAnimation>(), "k");
    EXPECT_EQ(listener->stops, (std::vector<bool>{true, false}));
}

TEST_F(UIViewTest, EndEditingResignsTheFirstResponderInsideOnly) {
    struct Input : UIView {
        bool canBecomeFirstResponder() const override { return true; }
        // Refuses to give up focus, so that asking politely and forcing have different outcomes.
        bool canResignFirstResponder() const override { return false; }
    };
    auto root = UIView::create();
    auto inside = UIView::make<Input>();
    root->addSubview(inside);
    auto elsewhere = UIView::create();
    ASSERT_TRUE(inside->becomeFirstResponder());
    // Nothing inside this view is being edited, so the call succeeds without touching the
    // responder in the other tree.
    EXPECT_TRUE(elsewhere->endEditing(true));
    EXPECT_TRUE(inside->isFirstResponder());
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(inside->isFirstResponder());
    // Forcing overrides the view's refusal, which had made the same call without force return
    // false.
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(inside->isFirstResponder());
}
