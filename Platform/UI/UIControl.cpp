/*
 * Turns touch callbacks into control events and runs the actions registered for them. A touch that
 * starts sets m_tracking, and the later touch methods do nothing without it; they update the
 * highlight first and then hand their event bits to sendActionsForControlEvents. Registrations sit
 * in one list in the order they were added, and entries whose target has expired stay there but
 * are skipped. The state setters call stateDidChange only when a value really changes.
 */
#include "Platform/UI/UIControl.h"

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UITouch.h"

#include <algorithm>

void UIControl::addTarget(std::weak_ptr<void> target, Action action, unsigned events) {
    // The raw address is kept only to be compared in removeTarget; a target that is already gone
    // gives null.
    const void* address = target.lock().get();
    m_targets.push_back({true, std::move(target), address, std::move(action), events});
}

void UIControl::addAction(Action action, unsigned events) {
    // With hasTarget false, the empty weak pointer is not mistaken for an expired target. As the
    // address is null, only a removeTarget call with a null target matches this entry.
    m_targets.push_back({false, {}, nullptr, std::move(action), events});
}

// Clears event bits rather than whole entries: one registered for 65 (touch down and touch up
// inside) keeps 1 when 64 is removed, and is erased once no bits are left.
void UIControl::removeTarget(const void* target, unsigned events) {
    for (auto& entry : m_targets)
        if (!target || entry.address == target)
            entry.events &= ~events;
    m_targets.erase(
        std::remove_if(m_targets.begin(), m_targets.end(), [](const Target& t) { return t.events == 0; }),
        m_targets.end());
}

unsigned UIControl::allControlEvents() const {
    unsigned events = 0;
    for (const auto& entry : m_targets)
        if (!entry.hasTarget || !entry.target.expired())
            events |= entry.events;
    return events;
}

size_t UIControl::actionCount(unsigned events) const {
    return static_cast<size_t>(std::count_if(m_targets.begin(), m_targets.end(), [&](const Target& t) {
        return (t.events & events) != 0 && (!t.hasTarget || !t.target.expired());
    }));
}

void UIControl::sendActionsForControlEvents(unsigned events) {
    // NOTE: We keep ourselves and copy the list: an action may free the screen that
    // holds this control or change the control's actions.
    auto self = std::static_pointer_cast<UIControl>(shared_from_this());
    auto targets = m_targets;
    for (auto& entry : targets) {
        // One send runs an entry at most once, even when several of its bits are sent: 3, a touch
        // down with its repeat, still gives one call.
        if ((entry.events & events) == 0)
            continue;
        if (entry.hasTarget) {
            // The target stays alive for the length of its action.
            auto target = entry.target.lock();
            if (!target)
                continue;
            entry.action(self);
        } else {
            entry.action(self);
        }
    }
}

void UIControl::setEnabled(bool enabled) {
    if (setDrawn(m_enabled, enabled))
        stateDidChange();
}

void UIControl::setSelected(bool selected) {
    if (setDrawn(m_selected, selected))
        stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
    if (setDrawn(m_highlighted, highlighted))
        stateDidChange();
}

unsigned UIControl::state() const {
    unsigned state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return state;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
    setDrawn(m_horizontalAlignment, alignment);
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
    setDrawn(m_verticalAlignment, alignment);
    setNeedsLayout();
}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point) {
    // A disabled control swallows nothing: touches pass to what lies under it.
    if (!m_enabled)
        return nullptr;
    return UIView::hitTest(point);
}

bool UIControl::touchInside(const UITouchSet& touches) {
    // With no touch to locate, the finger counts as outside, so touchesEnded then sends touch up
    // outside.
    if (touches.empty())
        return false;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    return pointInside(touches.front()->locationInView(self));
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent*) {
    if (!m_enabled)
        return;
    m_tracking = true;
    m_wasInside = true;
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (!touches.empty() && touches.front()->tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent*) {
    if (!m_tracking)
        return;
    bool inside = touchInside(touches);
    setHighlighted(inside);
    unsigned events = inside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds a bit to the drag event instead of a second send: coming back in
    // gives 4 | 16 = 20.
    if (inside != m_wasInside)
        events |= inside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    m_wasInside = inside;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent*) {
    if (!m_tracking)
        return;
    // Tracking and highlight are cleared before the actions run, so an action sees the control as
    // the touch leaves it.
    m_tracking = false;
    bool inside = touchInside(touches);
    setHighlighted(false);
    sendActionsForControlEvents(inside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelled(const UITouchSet&, UIEvent*) {
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
