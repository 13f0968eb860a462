/*
 * Lets a scroll view and its next responder both react to the same touches. Each handler runs the
 * base class first and then passes on the same set and event. Keep the four alike, so that a
 * responder told of a touch's beginning also hears its end.
 */
#include "Util/WBScrollView.h"

void WBScrollView::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesBegan(touches, event);
    // With no next responder, the touches stay with the scroll view.
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void WBScrollView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesMoved(touches, event);
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void WBScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesEnded(touches, event);
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void WBScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesCancelled(touches, event);
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}
