/*
 * Keeps the state machine behind gesture recognisers. The touch handlers store the latest touches,
 * and setState takes a requested state through the delegate's veto and the failure requirements
 * before it sends the actions. Recognisers are linked both ways by weak lists: a blocked
 * recognition waits in m_waitingForFailure until a requirement reports its failure, and a
 * recognition here makes waiting dependents fail.
 */
#include "Platform/UI/UIGestureRecognizer.h"

#include "Platform/UI/UITouch.h"
#include "Platform/UI/UIView.h"

#include <algorithm>

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(std::weak_ptr<void> target, Action action) {
    m_targets.push_back({true, std::move(target), std::move(action)});
}

void UIGestureRecognizer::addAction(Action action) {
    // The false flag tells this entry from one whose target has died, as both hold an expired weak
    // pointer.
    m_targets.push_back({false, {}, std::move(action)});
}

void UIGestureRecognizer::removeAllTargets() {
    m_targets.clear();
}

void UIGestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    // A recogniser that required itself would block its own recognition while still possible.
    if (!other || other.get() == this)
        return;
    m_failureRequirements.push_back(other);
    other->m_dependents.push_back(weak_from_this());
}

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
    if (m_touches.empty())
        return CGPointZero;
    return m_touches.back()->locationInView(view);
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*) {
    m_touches = touches;
}
void UIGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent*) {
    m_touches = touches;
}
void UIGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*) {
    m_touches = touches;
}
void UIGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent*) {
    m_touches = touches;
    setState(UIGestureRecognizerStateCancelled);
}

void UIGestureRecognizer::reset() {
    m_state = UIGestureRecognizerStatePossible;
    m_waitingForFailure = false;
}

bool UIGestureRecognizer::mayRecognizeNow() const {
    for (const auto& weak : m_failureRequirements) {
        auto other = weak.lock();
        // A requirement that is gone or disabled does not block; one that is still possible does.
        if (other && other->m_enabled && other->m_state != UIGestureRecognizerStateFailed)
            return false;
    }
    return true;
}

void UIGestureRecognizer::fireActions() {
    // NOTE: We keep ourselves and copy the targets: an action may remove the recogniser
    // from its view or add new targets.
    auto self = shared_from_this();
    auto targets = m_targets;
    for (auto& target : targets) {
        if (target.hasTarget && target.target.expired())
            continue;
        target.action(*this);
    }
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
    bool recognizing = state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged ||
                       state == UIGestureRecognizerStateEnded;
    // The gate guards the step out of Possible, so Changed after Began does not ask the delegate
    // again.
    if (recognizing && m_state == UIGestureRecognizerStatePossible) {
        if (auto delegate = m_delegate.lock(); delegate && !delegate->gestureRecognizerShouldBegin(*this)) {
            state = UIGestureRecognizerStateFailed;
            recognizing = false;
        } else if (!mayRecognizeNow()) {
            // The state stays Possible here; requirementFailed later delivers the held recognition
            // as Ended.
            m_waitingForFailure = true;
            return;
        }
    }
    m_state = state;
    m_waitingForFailure = false;
    if (recognizing) {
        // An action may drop the last owner, and m_dependents is still read afterwards.
        auto self = shared_from_this();
        fireActions();
        if (state == UIGestureRecognizerStateEnded || state == UIGestureRecognizerStateBegan) {
            for (auto& weak : m_dependents)
                if (auto dependent = weak.lock())
                    dependent->requirementRecognized();
        }
    } else if (state == UIGestureRecognizerStateFailed) {
        for (auto& weak : m_dependents)
            if (auto dependent = weak.lock())
                dependent->requirementFailed();
    }
}

void UIGestureRecognizer::requirementFailed() {
    // With two requirements, the first failure leaves mayRecognizeNow false and the second lets
    // the recognition through.
    if (m_waitingForFailure && mayRecognizeNow())
        setState(UIGestureRecognizerStateEnded);
}

void UIGestureRecognizer::requirementRecognized() {
    if (m_state == UIGestureRecognizerStatePossible || m_waitingForFailure)
        setState(UIGestureRecognizerStateFailed);
}
