#pragma once

#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <vector>

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
    UIControlEventAllTouchEvents = 0x00000FFF,
    UIControlEventAllEditingEvents = 0x000F0000,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

enum UIControlContentHorizontalAlignment : int {
    UIControlContentHorizontalAlignmentCenter = 0,
    UIControlContentHorizontalAlignmentLeft,
    UIControlContentHorizontalAlignmentRight,
    UIControlContentHorizontalAlignmentFill,
};

enum UIControlContentVerticalAlignment : int {
    UIControlContentVerticalAlignmentCenter = 0,
    UIControlContentVerticalAlignmentTop,
    UIControlContentVerticalAlignmentBottom,
    UIControlContentVerticalAlignmentFill,
};

// UIControl is a view that turns touches into events (touch down, touch up inside,
// value changed, editing changed, ...) and sends each event's actions. An action is
// registered with a target held weakly: it is skipped once the target is gone. The
// sender passed to an action is the control.
class UIControl : public UIView {
  public:
    using Action = std::function<void(const std::shared_ptr<UIControl>& sender)>;

    // Sends `action` for `events` while `target` lives.
    void addTarget(std::weak_ptr<void> target, Action action, unsigned events);
    // A member function of the target, taking the sender as a shared pointer to the
    // control class it expects (or to UIControl, UIView, ...), or nothing.
    template <class T, class Sender>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(const std::shared_ptr<Sender>&),
                   unsigned events) {
        std::weak_ptr<T> weak = target;
        addTarget(
            std::weak_ptr<void>(target),
            [weak, action](const std::shared_ptr<UIControl>& sender) {
                if (auto strong = weak.lock())
                    ((*strong).*action)(std::dynamic_pointer_cast<Sender>(sender));
            },
            events);
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(), unsigned events) {
        std::weak_ptr<T> weak = target;
        addTarget(
            std::weak_ptr<void>(target),
            [weak, action](const std::shared_ptr<UIControl>&) {
                if (auto strong = weak.lock())
                    ((*strong).*action)();
            },
            events);
    }
    // An action with no target, kept as long as the control.
    void addAction(Action action, unsigned events);
    // Removes the actions of `target` (every action when target is null) for `events`.
    void removeTarget(const void* target, unsigned events);
    // The events some action is registered for.
    unsigned allControlEvents() const;
    size_t actionCount(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

    std::shared_ptr<UIView> hitTest(CGPoint point) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

  protected:
    // Called when the state (enabled, selected, highlighted) changes.
    virtual void stateDidChange() {}

  private:
    struct Target {
        bool hasTarget;
        std::weak_ptr<void> target;
        const void* address;
        Action action;
        unsigned events;
    };
    bool touchInside(const UITouchSet& touches);
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_wasInside = false;
    UIControlContentHorizontalAlignment m_horizontalAlignment = UIControlContentHorizontalAlignmentCenter;
    UIControlContentVerticalAlignment m_verticalAlignment = UIControlContentVerticalAlignmentCenter;
};
