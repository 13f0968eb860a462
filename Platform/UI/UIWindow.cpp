/*
 * Gives a window its root view controller, its place in the application's list of windows, and its
 * touches. Showing, hiding and changing the root controller each wrap the change in the
 * controller's appearance calls. A touch goes through beginTouch, moveTouch, then endTouch or
 * cancelTouch: beginTouch picks the view and the gesture recognisers once and keeps them in
 * m_tracking under the touch's address, and the later calls deliver to that same choice,
 * recognisers before the view. The window must be owned by a shared_ptr for most of this.
 */
#include "Platform/UI/UIWindow.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UIEvent.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITouch.h"
#include "Platform/UI/UIViewController.h"

// Calls the base class directly, because the window's own setHidden needs shared_from_this, which
// does not work during construction.
UIWindow::UIWindow() {
    // Windows start hidden; showing one lists it with the application.
    UIView::setHidden(true);
}

UIWindow::~UIWindow() = default;

std::shared_ptr<UIScreen> UIWindow::screen() const {
    return UIScreen::mainScreen();
}

// Takes the old controller's view out before the new one goes in. Appearance calls are made only
// while the window is visible; for a hidden one, setHidden makes them when it is shown. A null
// controller just removes the old one.
void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    if (controller == m_rootViewController)
        return;
    auto old = m_rootViewController;
    bool visible = !isHidden();
    if (old) {
        if (visible)
            old->beginAppearanceTransition(false, false);
        // Asking for view() could load a view just to remove it.
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (visible)
            old->endAppearanceTransition();
    }
    m_rootViewController = controller;
    if (controller) {
        auto view = controller->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        if (visible)
            controller->beginAppearanceTransition(true, false);
        // Index 0 puts the root view behind whatever other subviews the window has.
        insertSubview(view, 0);
        if (visible)
            controller->endAppearanceTransition();
    }
}

void UIWindow::setHidden(bool hidden) {
    // Setting the same value again must not repeat the appearance calls or the notice to the
    // application.
    if (hidden == isHidden())
        return;
    UIView::setHidden(hidden);
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    UIApplication::sharedApplication()->windowDidChangeVisibility(self);
    if (m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(!hidden, false);
        m_rootViewController->endAppearanceTransition();
    }
    if (!hidden)
        setNeedsLayout();
}

void UIWindow::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void UIWindow::makeKeyWindow() {
    UIApplication::sharedApplication()->makeKey(std::static_pointer_cast<UIWindow>(shared_from_this()));
}

bool UIWindow::isKeyWindow() const {
    return UIApplication::sharedApplication()->keyWindow().get() == this;
}

// The responder chain goes from the window straight to the application.
std::shared_ptr<UIResponder> UIWindow::nextResponder() const {
    return UIApplication::sharedApplication();
}

std::shared_ptr<UITouch> UIWindow::beginTouch(CGPoint location, int tapCount) {
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    // Brings frames up to date first, so that the hit test finds views where they now belong.
    layoutIfNeeded();
    auto hit = hitTest(location);
    double now = RunLoop::main().now();
    auto touch = std::make_shared<UITouch>(self, hit, location, tapCount, now);
    Tracking tracking;
    tracking.view = hit;
    if (hit) {
        // A control takes its own touches: recognisers of the views around it stay out,
        // so a tap on a button inside a tappable view presses the button only.
        bool aboveControl = false;
        // Walks from the hit view outwards, so recognisers of inner views come first in the list.
        // The flag is set after a view's own recognisers are taken, so those on the control itself
        // still get the touch.
        for (auto view = hit; view; view = view->superview()) {
            if (!aboveControl) {
                for (auto& recognizer : view->gestureRecognizers()) {
                    if (!recognizer->isEnabled())
                        continue;
                    if (auto delegate = recognizer->delegate();
                        delegate && !delegate->shouldReceiveTouch(*recognizer, *touch))
                        continue;
                    tracking.recognizers.push_back(recognizer);
                }
            }
            if (dynamic_cast<UIControl*>(view.get()))
                aboveControl = true;
        }
    }
    // Recorded before any handler runs, so a handler that ends or cancels the touch finds it. A
    // touch that hit nothing is tracked too, with no receivers.
    m_tracking[touch.get()] = tracking;
    UITouchSet touches{touch};
    UIEvent event(touches, now);
    for (auto& recognizer : tracking.recognizers) {
        UIGestureRecognizerState state = recognizer->state();
        // A recogniser still in a final state from its last gesture is reset before this touch
        // begins a new one.
        if (state == UIGestureRecognizerStateEnded || state == UIGestureRecognizerStateFailed ||
            state == UIGestureRecognizerStateCancelled)
            recognizer->reset();
        recognizer->touchesBegan(touches, &event);
    }
    if (hit)
        hit->touchesBegan(touches, &event);
    return touch;
}

void UIWindow::moveTouch(const std::shared_ptr<UITouch>& touch, CGPoint location) {
    auto it = m_tracking.find(touch.get());
    if (it == m_tracking.end())
        return;
    // A copy, since a handler may finish the touch and so erase the entry while the loop runs.
    Tracking tracking = it->second;
    double now = RunLoop::main().now();
    touch->update(UITouchPhaseMoved, location, now);
    UITouchSet touches{touch};
    UIEvent event(touches, now);
    for (auto& recognizer : tracking.recognizers)
        recognizer->touchesMoved(touches, &event);
    if (tracking.view)
        tracking.view->touchesMoved(touches, &event);
}

void UIWindow::endTouch(const std::shared_ptr<UITouch>& touch) {
    finishTouch(touch, false);
}

void UIWindow::cancelTouch(const std::shared_ptr<UITouch>& touch) {
    finishTouch(touch, true);
}

void UIWindow::finishTouch(const std::shared_ptr<UITouch>& touch, bool cancelled) {
    auto it = m_tracking.find(touch.get());
    if (it == m_tracking.end())
        return;
    Tracking tracking = it->second;
    // Erased before the handlers run, so ending or cancelling the same touch again, even from
    // within one, does nothing.
    m_tracking.erase(it);
    double now = RunLoop::main().now();
    // Passes the touch's own last location back, so finishing changes the phase and time but does
    // not move it.
    touch->update(cancelled ? UITouchPhaseCancelled : UITouchPhaseEnded, touch->locationInView(nullptr), now);
    UITouchSet touches{touch};
    UIEvent event(touches, now);
    // A recogniser that recognised its gesture (and cancels the view's touches) turns
    // the view's touch-ended into touch-cancelled.
    bool cancelView = cancelled;
    for (auto& recognizer : tracking.recognizers) {
        if (cancelled) {
            recognizer->touchesCancelled(touches, &event);
            continue;
        }
        recognizer->touchesEnded(touches, &event);
        // The state is read right after touchesEnded, which may have just set it. The loop goes on
        // after a match, so the other recognisers hear the end as well.
        if (recognizer->state() == UIGestureRecognizerStateEnded && recognizer->cancelsTouchesInView())
            cancelView = true;
    }
    if (!tracking.view)
        return;
    // The recognisers saw the touch as ended; the view must see it as cancelled, so its phase
    // changes in between.
    if (cancelView && !cancelled)
        touch->update(UITouchPhaseCancelled, touch->locationInView(nullptr), now);
    if (cancelView)
        tracking.view->touchesCancelled(touches, &event);
    else
        tracking.view->touchesEnded(touches, &event);
}
