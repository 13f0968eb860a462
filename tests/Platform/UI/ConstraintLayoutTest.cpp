/*
 * Tests the layout in layers. `Axis::record` files a constraint's value under the part of the axis
 * it fixes, `ConstraintLayout::solve` turns such an axis into a start and a length, and
 * `layOutSubviews` places real views by the constraints on them and on their container. The first
 * two layers are checked with plain tables of values, the last with frames worked out from a
 * container of known size.
 */
#include "Platform/UI/ConstraintLayout.h"

#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIView.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Axis = ConstraintLayout::Axis;
using Span = ConstraintLayout::Span;
using C = NSLayoutConstraint;

// first.x = multiplier × second.y + constant.
std::shared_ptr<NSLayoutConstraint> equal(const std::shared_ptr<UIView>& first, NSLayoutAttribute x,
                                          const std::shared_ptr<UIView>& second, NSLayoutAttribute y,
                                          CGFloat multiplier, CGFloat constant) {
    // With a null `second` and `NSLayoutAttributeNotAnAttribute`, as the tests use for fixed
    // widths and heights, only the constant counts.
    return C::constraintWithItem(first, x, NSLayoutRelationEqual, second, y, multiplier, constant);
}

TEST(ConstraintLayoutTest, AnAxisTakesItsSpanFromWhatWasFixed) {
    // The subview stands at 5 and is 40 long; its intrinsic length is 30.
    const Span current{5, 40};
    // Each case names only the parts that are fixed; a start of 0 is fixed, not absent. Centre 100
    // with size 50 starts at 100 - 25 = 75. Start 10 with centre 60 is 2 × 50 = 100 long. End 100
    // with centre 80 is 2 × 20 = 40 long and starts at 60.
    struct Case {
        const char* what;
        Axis fixed;
        // Bounds act on the length, and a fixed start holds: 0 to 20 with at least 44 becomes 0
        // and 44. With only the end fixed, the start moves: 80 is lowered to 60, so it lands at
        // 100 - 60 = 40.
        Span expected;
        bool asksIntrinsic = false;
    } cases[] = {
        {"nothing fixed keeps the span", {}, {5, 40}},
        {"two edges", {.start = 10, .end = 110}, {10, 100}},
        {"two edges win over a size", {.start = 10, .end = 110, .length = 7}, {10, 100}},
        {"start and size", {.start = 10, .length = 50}, {10, 50}},
        {"end and size", {.end = 100, .length = 50}, {50, 50}},
        {"centre and size", {.length = 50, .middle = 100}, {75, 50}},
        {"start and centre", {.start = 10, .middle = 60}, {10, 100}},
        {"end and centre", {.end = 100, .middle = 80}, {60, 40}},
        {"a size alone keeps the start", {.length = 12}, {5, 12}},
        {"a start alone takes the intrinsic length", {.start = 10}, {10, 30}, true},
        {"an end alone takes the intrinsic length", {.end = 100}, {70, 30}, true},
        {"a centre alone takes the intrinsic length", {.middle = 100}, {85, 30}, true},
        {"at least raises", {.start = 0, .end = 20, .minLength = 44}, {0, 44}},
        {"at most lowers, placed from the end", {.end = 100, .length = 80, .maxLength = 60}, {40, 60}},
        {"bounds that hold change nothing",
         {.start = 0, .length = 50, .minLength = 10, .maxLength = 90},
         {0, 50}},
        // Edges the wrong way round give a negative length; the frame is clamped later.
        {"crossed edges", {.start = 100, .end = 60}, {100, -40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        // The intrinsic length is asked for only when a single position is fixed and no size is.
        // An end at 100 then starts at 100 - 30 = 70, a centre at 100 at 100 - 15 = 85.
        Span span = ConstraintLayout::solve(c.fixed, current, [&] {
            asked = true;
            return CGFloat(30);
        });
        EXPECT_EQ(span, c.expected) << span.start << ", " << span.length;
        EXPECT_EQ(asked, c.asksIntrinsic);
    }
}

TEST(ConstraintLayoutTest, AttributesLandOnTheirPartOfTheAxis) {
    // For sizes the relation picks the field: equal sets the length, the inequalities a lower or
    // upper bound. Leading and trailing land where left and right do.
    struct Case {
        NSLayoutAttribute attribute;
        NSLayoutRelation relation;
        Axis expected;
    } cases[] = {
        {NSLayoutAttributeLeft, NSLayoutRelationEqual, {.start = 7}},
        {NSLayoutAttributeLeading, NSLayoutRelationEqual, {.start = 7}},
        {NSLayoutAttributeTop, NSLayoutRelationEqual, {.start = 7}},
        {NSLayoutAttributeRight, NSLayoutRelationEqual, {.end = 7}},
        {NSLayoutAttributeTrailing, NSLayoutRelationEqual, {.end = 7}},
        {NSLayoutAttributeBottom, NSLayoutRelationEqual, {.end = 7}},
        {NSLayoutAttributeWidth, NSLayoutRelationEqual, {.length = 7}},
        {NSLayoutAttributeHeight, NSLayoutRelationGreaterThanOrEqual, {.minLength = 7}},
        {NSLayoutAttributeWidth, NSLayoutRelationLessThanOrEqual, {.maxLength = 7}},
        {NSLayoutAttributeCenterX, NSLayoutRelationEqual, {.middle = 7}},
        {NSLayoutAttributeCenterY, NSLayoutRelationEqual, {.middle = 7}},
        {NSLayoutAttributeNotAnAttribute, NSLayoutRelationEqual, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        Axis axis;
        axis.record(c.attribute, c.relation, 7);
        // All six fields are compared, so a value that also landed in a second field fails the
        // case.
        EXPECT_EQ(axis.start, c.expected.start);
        EXPECT_EQ(axis.end, c.expected.end);
        EXPECT_EQ(axis.length, c.expected.length);
        EXPECT_EQ(axis.middle, c.expected.middle);
        EXPECT_EQ(axis.minLength, c.expected.minLength);
        EXPECT_EQ(axis.maxLength, c.expected.maxLength);
    }
}

// Only the tests with real views use the driver; the axis tests above work on plain values.
class ConstraintLayoutViewsTest : public ::testing::Test {
  protected:
    UITestDriver driver;
};

TEST_F(ConstraintLayoutViewsTest, SubviewsArePlacedByTheirConstraintsInAnyOrder) {
    auto container = UIView::create(CGRectMake(0, 0, 300, 200));
    auto below = UIView::create(CGRectMake(1, 2, 3, 4));
    auto above = UIView::create(CGRectMake(0, 0, 10, 10));
    auto untouched = UIView::create(CGRectMake(11, 12, 13, 14));
    auto ignored = UIView::create(CGRectMake(21, 22, 23, 24));
    // `below` is listed first but hangs from `above`: the second pass places it right.
    container->addSubview(below);
    container->addSubview(above);
    container->addSubview(untouched);
    container->addSubview(ignored);
    // Were it applied, the width would become 99; the frame checked below keeps 23.
    auto inactive = equal(ignored, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeNotAnAttribute, 1, 99);
    inactive->setActive(false);
    ignored->addConstraint(inactive);
    // This constraint sits on the view itself and the others on the container, so the layout has
    // to gather both.
    above->addConstraint(
        equal(above, NSLayoutAttributeHeight, nullptr, NSLayoutAttributeNotAnAttribute, 1, 40));
    container->addConstraints({
        equal(above, NSLayoutAttributeTop, container, NSLayoutAttributeTop, 1, 20),
        // Half the container's width, centred.
        equal(above, NSLayoutAttributeWidth, container, NSLayoutAttributeWidth, 0.5, 0),
        equal(above, NSLayoutAttributeCenterX, container, NSLayoutAttributeCenterX, 1, 0),
        equal(below, NSLayoutAttributeTop, above, NSLayoutAttributeBottom, 1, 10),
        equal(below, NSLayoutAttributeLeading, above, NSLayoutAttributeLeading, 1, 0),
        // The container first: 16 from the bottom and 30 from the right, read backwards.
        equal(container, NSLayoutAttributeBottom, below, NSLayoutAttributeBottom, 1, 16),
        equal(container, NSLayoutAttributeTrailing, below, NSLayoutAttributeTrailing, 1, 30),
    });

    // In the first pass `below` can only see the old frame of `above`, whose bottom is 10, which
    // would put its top at 20. Once `above` has moved, its bottom is 60 and the top becomes 70.
    ConstraintLayout::layOutSubviews(*container);
    // Width 0.5 × 300 = 150 centred on 150 gives x = 75; top 20 and height 40 are fixed directly.
    EXPECT_EQ(above->frame(), CGRectMake(75, 20, 150, 40));
    // Read backwards, the right edge is 300 - 30 = 270 and the bottom 200 - 16 = 184. From 75 and
    // 70 that leaves 195 by 114.
    EXPECT_EQ(below->frame(), CGRectMake(75, 70, 195, 114));
    EXPECT_EQ(untouched->frame(), CGRectMake(11, 12, 13, 14));
    EXPECT_EQ(ignored->frame(), CGRectMake(21, 22, 23, 24));

    // A container-first constraint with no multiplier cannot be read backwards.
    auto zero = UIView::create(CGRectMake(1, 1, 1, 1));
    container->addSubview(zero);
    // Solving for the subview's edge would mean dividing by the multiplier, here 0, so the
    // constraint is passed over and the frame stays.
    container->addConstraint(equal(container, NSLayoutAttributeLeft, zero, NSLayoutAttributeLeft, 0, 5));
    ConstraintLayout::layOutSubviews(*container);
    EXPECT_EQ(zero->frame(), CGRectMake(1, 1, 1, 1));
}

TEST_F(ConstraintLayoutViewsTest, CrossedEdgesGiveAnEmptyFrameAndNoConstraintsChangeNothing) {
    auto container = UIView::create(CGRectMake(0, 0, 100, 100));
    auto plain = UIView::create(CGRectMake(1, 2, 3, 4));
    container->addSubview(plain);
    // A view that no constraint mentions keeps its frame, even though its container is laid out.
    ConstraintLayout::layOutSubviews(*container);
    EXPECT_EQ(plain->frame(), CGRectMake(1, 2, 3, 4));

    auto crossed = UIView::create(CGRectMake(0, 0, 10, 10));
    container->addSubview(crossed);
    container->addConstraints({
        equal(crossed, NSLayoutAttributeLeft, container, NSLayoutAttributeLeft, 1, 80),
        equal(crossed, NSLayoutAttributeRight, container, NSLayoutAttributeRight, 1, -60),
    });
    ConstraintLayout::layOutSubviews(*container);
    // Left is 80 and right 100 - 60 = 40, a length of -40. The width is clamped to 0 while x stays
    // at 80, and the vertical axis, with nothing fixed, keeps 0 and 10.
    EXPECT_EQ(crossed->frame(), CGRectMake(80, 0, 0, 10));
}

} // namespace
