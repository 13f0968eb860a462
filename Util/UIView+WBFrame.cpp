/*
 * Reads and changes single parts of a view's frame. The setters go through changeFrame, directly
 * or by way of setTail, which copies the frame, lets a small function edit the copy and sets it
 * back in one call. convertViewFrame stands apart: it only reads, walking up the superviews.
 */
#include "Util/UIView+WBFrame.h"

#include "Platform/UI/UIView.h"

namespace {

// Gives the view its frame as `change` leaves it.
template <class Change> void changeFrame(UIView& view, Change change) {
    CGRect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

} // namespace

namespace WBFrame {

CGPoint origin(const UIView& view) {
    return view.frame().origin;
}

void setOrigin(UIView& view, CGPoint origin) {
    changeFrame(view, [origin](CGRect& frame) { frame.origin = origin; });
}

CGSize size(const UIView& view) {
    return view.frame().size;
}

void setSize(UIView& view, CGSize size) {
    changeFrame(view, [size](CGRect& frame) { frame.size = size; });
}

void setFrameOffset(UIView& view, CGPoint offset, CGSize size) {
    changeFrame(view, [offset, size](CGRect& frame) {
        // A frame of (10, 20, 100, 50) with offset (5, -5) and size (0, 10) becomes (15, 15, 100,
        // 60); negative values move it back or shrink it.
        frame = CGRectMake(frame.origin.x + offset.x, frame.origin.y + offset.y,
                           frame.size.width + size.width, frame.size.height + size.height);
    });
}

CGFloat x(const UIView& view) {
    return view.frame().origin.x;
}

void setX(UIView& view, CGFloat x) {
    changeFrame(view, [x](CGRect& frame) { frame.origin.x = x; });
}

CGFloat y(const UIView& view) {
    return view.frame().origin.y;
}

void setY(UIView& view, CGFloat y) {
    changeFrame(view, [y](CGRect& frame) { frame.origin.y = y; });
}

CGFloat width(const UIView& view) {
    return view.frame().size.width;
}

void setWidth(UIView& view, CGFloat width) {
    changeFrame(view, [width](CGRect& frame) { frame.size.width = width; });
}

CGFloat height(const UIView& view) {
    return view.frame().size.height;
}

void setHeight(UIView& view, CGFloat height) {
    changeFrame(view, [height](CGRect& frame) { frame.size.height = height; });
}

CGFloat tail(const UIView& view) {
    CGRect frame = view.frame();
    return frame.origin.y + frame.size.height;
}

void setTail(UIView& view, CGFloat tail) {
    // Uses the height the view has now: with height 50, a tail of 100 gives y = 50. When both
    // change, set the height first, since setHeight keeps y and so moves the lower edge.
    changeFrame(view, [tail](CGRect& frame) { frame.origin.y = tail - frame.size.height; });
}

CGFloat bottom(const UIView& view) {
    return tail(view);
}

void setBottom(UIView& view, CGFloat bottom) {
    setTail(view, bottom);
}

CGFloat right(const UIView& view) {
    CGRect frame = view.frame();
    return frame.origin.x + frame.size.width;
}

void setRight(UIView& view, CGFloat right) {
    changeFrame(view, [right](CGRect& frame) { frame.origin.x = right - frame.size.width; });
}

CGRect convertViewFrame(const UIView& view, const UIView* ancestor) {
    CGRect result = view.frame();
    // The view's own frame is already in its superview's coordinates, so the walk starts one level
    // up and stops before adding the ancestor's own origin. A view at (5, 5) in a box at (10, 100)
    // inside the ancestor gives (15, 105). A null ancestor is never met, so the sum runs to the
    // top of the tree.
    for (auto current = view.superview(); current && current.get() != ancestor;
         current = current->superview()) {
        CGPoint origin = current->frame().origin;
        result.origin.x += origin.x;
        result.origin.y += origin.y;
    }
    return result;
}

} // namespace WBFrame
