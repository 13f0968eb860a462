#include "Util/UIView+WBFrame.h"

#include "Platform/UI/UIView.h"

namespace WBFrame {

CGPoint origin(const UIView& view) {
    return view.frame().origin;
}

void setOrigin(UIView& view, CGPoint origin) {
    CGRect frame = view.frame();
    view.setFrame(CGRectMake(origin.x, origin.y, frame.size.width, frame.size.height));
}

CGSize size(const UIView& view) {
    return view.frame().size;
}

void setSize(UIView& view, CGSize size) {
    CGRect frame = view.frame();
    view.setFrame(CGRectMake(frame.origin.x, frame.origin.y, size.width, size.height));
}

void setFrameOffset(UIView& view, CGPoint offset, CGSize size) {
    CGRect frame = view.frame();
    view.setFrame(CGRectMake(frame.origin.x + offset.x, frame.origin.y + offset.y,
                             frame.size.width + size.width, frame.size.height + size.height));
}

CGFloat x(const UIView& view) {
    return view.frame().origin.x;
}

void setX(UIView& view, CGFloat x) {
    CGRect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

CGFloat y(const UIView& view) {
    return view.frame().origin.y;
}

void setY(UIView& view, CGFloat y) {
    CGRect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

CGFloat width(const UIView& view) {
    return view.frame().size.width;
}

void setWidth(UIView& view, CGFloat width) {
    CGRect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

CGFloat height(const UIView& view) {
    return view.frame().size.height;
}

void setHeight(UIView& view, CGFloat height) {
    CGRect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

CGFloat tail(const UIView& view) {
    CGRect frame = view.frame();
    return frame.origin.y + frame.size.height;
}

void setTail(UIView& view, CGFloat tail) {
    CGRect frame = view.frame();
    frame.origin.y = tail - frame.size.height;
    view.setFrame(frame);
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
    CGRect frame = view.frame();
    frame.origin.x = right - frame.size.width;
    view.setFrame(frame);
}

CGRect convertViewFrame(const UIView& view, const UIView* ancestor) {
    CGRect result = view.frame();
    for (auto current = view.superview(); current && current.get() != ancestor;
         current = current->superview()) {
        CGPoint origin = current->frame().origin;
        result.origin.x += origin.x;
        result.origin.y += origin.y;
    }
    return result;
}

} // namespace WBFrame
