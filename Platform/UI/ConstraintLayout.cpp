/*
 * Places a container's subviews by reducing constraints to plain numbers, one subview at a time.
 * Each constraint becomes the value of an edge, a centre or a length, is recorded in the Axis for
 * its direction, and solve() turns each Axis into a start and a length for the new frame. There is
 * no simultaneous solving: values come from the frames as they stand, so results depend on the
 * order of subviews and constraints.
 */
#include "Platform/UI/ConstraintLayout.h"

#include "Platform/UI/UIView.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool isVertical(NSLayoutAttribute attribute) {
    switch (attribute) {
    case NSLayoutAttributeTop:
    case NSLayoutAttributeBottom:
    case NSLayoutAttributeHeight:
    case NSLayoutAttributeCenterY:
        return true;
    default:
        return false;
    }
}

// An attribute's value of a view: in its superview's coordinates for a sibling or the
// view itself, in its own bounds for the superview (the container).
CGFloat valueOf(const UIView& view, NSLayoutAttribute attribute, bool isContainer) {
    // The container's bounds origin is dropped, so its left is 0 and, at width 320, its right is
    // 320. A sibling with x 10 and width 100 gives right 110 and centre 60.
    CGRect r =
        isContainer ? CGRectMake(0, 0, view.bounds().size.width, view.bounds().size.height) : view.frame();
    switch (attribute) {
    case NSLayoutAttributeLeft:
    case NSLayoutAttributeLeading:
        return r.minX();
    case NSLayoutAttributeRight:
    case NSLayoutAttributeTrailing:
        return r.maxX();
    case NSLayoutAttributeTop:
        return r.minY();
    case NSLayoutAttributeBottom:
        return r.maxY();
    case NSLayoutAttributeWidth:
        return r.size.width;
    case NSLayoutAttributeHeight:
        return r.size.height;
    case NSLayoutAttributeCenterX:
        return r.midX();
    case NSLayoutAttributeCenterY:
        return r.midY();
    default:
        return 0;
    }
}

// The constraints of the container and of each of its subviews.
std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsAffectingSubviews(const UIView& container) {
    // The container's own constraints come first, which matters because a later value for the same
    // attribute overwrites an earlier one in Axis::record().
    std::vector<std::shared_ptr<NSLayoutConstraint>> all = container.constraints();
    for (auto& child : container.subviews())
        all.insert(all.end(), child->constraints().begin(), child->constraints().end());
    return all;
}

} // namespace

// Leading and trailing count as left and right. The relation matters for lengths alone, where it
// selects a minimum, a maximum or an exact value; an edge or centre is stored as given.
void ConstraintLayout::Axis::record(NSLayoutAttribute attribute, NSLayoutRelation relation, CGFloat value) {
    switch (attribute) {
    case NSLayoutAttributeLeft:
    case NSLayoutAttributeLeading:
    case NSLayoutAttributeTop:
        start = value;
        break;
    case NSLayoutAttributeRight:
    case NSLayoutAttributeTrailing:
    case NSLayoutAttributeBottom:
        end = value;
        break;
    case NSLayoutAttributeWidth:
    case NSLayoutAttributeHeight:
        if (relation == NSLayoutRelationGreaterThanOrEqual)
            minLength = value;
        else if (relation == NSLayoutRelationLessThanOrEqual)
            maxLength = value;
        else
            length = value;
        break;
    case NSLayoutAttributeCenterX:
    case NSLayoutAttributeCenterY:
        middle = value;
        break;
    default:
        break;
    }
}

ConstraintLayout::Span ConstraintLayout::solve(const Axis& axis, Span current,
                                               const std::function<CGFloat()>& fallbackLength) {
    Span span;
    // Two edges outrank an explicit length: start 10 and end 110 give 100 even if a width of 50 is
    // recorded. An edge with the centre gives twice their distance, so start 10 and middle 60 also
    // give 100.
    if (axis.start && axis.end)
        span.length = *axis.end - *axis.start;
    else if (axis.length)
        span.length = *axis.length;
    else if (axis.start && axis.middle)
        span.length = 2 * (*axis.middle - *axis.start);
    else if (axis.end && axis.middle)
        span.length = 2 * (*axis.end - *axis.middle);
    else if (axis.start || axis.end || axis.middle)
        span.length = fallbackLength();
    else
        span.length = current.length;
    // The maximum is applied last, so it wins over a larger minimum.
    if (axis.minLength && span.length < *axis.minLength)
        span.length = *axis.minLength;
    if (axis.maxLength && span.length > *axis.maxLength)
        span.length = *axis.maxLength;
    // The start is derived from the limited length, and a given start wins over the end: start 10,
    // end 110 and maximum 60 cover 10 to 70. With length 30, an end of 110 alone gives start 80,
    // and a middle of 60 alone gives 45.
    if (axis.start)
        span.start = *axis.start;
    else if (axis.end)
        span.start = *axis.end - span.length;
    else if (axis.middle)
        span.start = *axis.middle - span.length / 2;
    else
        span.start = current.start;
    return span;
}

void ConstraintLayout::layOutSubviews(UIView& container) {
    auto constraints = constraintsAffectingSubviews(container);
    if (constraints.empty())
        return;
    // Two passes, so a subview pinned to a sibling listed after it still lands right.
    for (int pass = 0; pass < 2; ++pass) {
        // Taken again in each pass and held in a local, so the loop does not walk a list that
        // setFrame() might change.
        auto children = container.subviews();
        for (auto& child : children) {
            Axis horizontal, vertical;
            bool any = false;
            for (auto& constraint : constraints) {
                if (!constraint->isActive())
                    continue;
                auto first = constraint->firstItem();
                auto second = constraint->secondItem();
                NSLayoutAttribute attribute;
                CGFloat value;
                if (first == child) {
                    attribute = constraint->firstAttribute();
                    // With a second item, a width of 0.5 × the container's width - 10 is 150 in a
                    // container 320 wide. Without one, the constant is the value.
                    if (second)
                        value = constraint->multiplier() * valueOf(*second, constraint->secondAttribute(),
                                                                   second.get() == &container) +
                                constraint->constant();
                    else
                        value = constraint->constant();
                } else if (second == child && first.get() == &container && constraint->multiplier() != 0) {
                    // container = m × child + c, read the other way round. Between
                    // siblings only the first item is placed by a constraint.
                    attribute = constraint->secondAttribute();
                    // With container right = 1 × child right + 20 and a container 320 wide, the
                    // child's right is 300. The branch excludes a zero multiplier because of this
                    // division.
                    value = (valueOf(*first, constraint->firstAttribute(), true) - constraint->constant()) /
                            constraint->multiplier();
                } else {
                    continue;
                }
                any = true;
                (isVertical(attribute) ? vertical : horizontal)
                    .record(attribute, constraint->relation(), value);
            }
            // A subview that no active constraint places keeps its frame, and setFrame() is not
            // called for it.
            if (!any)
                continue;
            CGRect f = child->frame();
            // The lambda runs just when a single edge or centre is known and no length is. A
            // negative intrinsic width means there is none, and the current width stays.
            Span x = solve(horizontal, {f.origin.x, f.size.width}, [&] {
                CGFloat intrinsic = child->intrinsicContentSize().width;
                return intrinsic >= 0 ? intrinsic : f.size.width;
            });
            // The width must be solved first, because the intrinsic height is asked for that
            // width, as wrapped text needs.
            Span y = solve(vertical, {f.origin.y, f.size.height}, [&] {
                CGFloat intrinsic = child->intrinsicHeightForWidth(x.length);
                return intrinsic >= 0 ? intrinsic : f.size.height;
            });
            // Crossed edges give a negative length, such as start 100 and end 80 giving -20, which
            // becomes 0 here while the start stays at 100.
            child->setFrame(
                CGRectMake(x.start, y.start, std::max<CGFloat>(0, x.length), std::max<CGFloat>(0, y.length)));
        }
    }
}
