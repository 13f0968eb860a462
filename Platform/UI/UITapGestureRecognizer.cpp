/*
 * Decides whether a run of touches is a tap by following distance and tap count. Each touch
 * records a start point, movement beyond the limit fails the gesture, and lifting the finger
 * either ends it or starts a timer that fails it later. A new touch, a cancellation or a reset
 * drops that timer.
 */
#include "Platform/UI/UITapGestureRecognizer.h"

#include "Platform/Core/Timer.h"
#include "Platform/UI/UITouch.h"
#include "Platform/UI/UIView.h"

#include <cmath>

UITapGestureRecognizer::UITapGestureRecognizer() = default;
UITapGestureRecognizer::~UITapGestureRecognizer() = default;

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesBegan(touches, event);
    // Without this, the wait begun by the previous tap could fail the gesture while the next tap
    // is still down.
    m_waitTimer.reset();
    if (!touches.empty())
        m_start = touches.front()->locationInView(nullptr);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesMoved(touches, event);
    if (touches.empty() || state() != UIGestureRecognizerStatePossible)
        return;
    CGPoint now = touches.front()->locationInView(nullptr);
    // The limit is exclusive: a move of 6 by 8 is exactly 10 and still counts.
    if (std::hypot(now.x - m_start.x, now.y - m_start.y) > 10)
        setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIGestureRecognizer::touchesEnded(touches, event);
    if (touches.empty() || state() != UIGestureRecognizerStatePossible)
        return;
    int taps = touches.front()->tapCount();
    if (taps >= m_numberOfTapsRequired) {
        setState(UIGestureRecognizerStateEnded);
        return;
    }
    // Too few taps so far: wait a moment for the next one, then give up.
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    // The weak pointer keeps the timer from extending the recogniser's life.
    m_waitTimer = Timer::once(MultipleTapInterval, [weak]() {
        if (auto self = std::static_pointer_cast<UITapGestureRecognizer>(weak.lock()))
            if (self->state() == UIGestureRecognizerStatePossible)
                self->setState(UIGestureRecognizerStateFailed);
    });
}

void UITapGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    m_waitTimer.reset();
    UIGestureRecognizer::touchesCancelled(touches, event);
}

void UITapGestureRecognizer::reset() {
    m_waitTimer.reset();
    UIGestureRecognizer::reset();
}
