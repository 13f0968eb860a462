#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UIResponder.h"

#include <functional>
#include <memory>
#include <vector>

class Timer;
class UIGestureRecognizer;
class UITouch;
class UIView;

enum UIGestureRecognizerState : int {
    UIGestureRecognizerStatePossible = 0,
    UIGestureRecognizerStateBegan,
    UIGestureRecognizerStateChanged,
    UIGestureRecognizerStateEnded,
    UIGestureRecognizerStateCancelled,
    UIGestureRecognizerStateFailed,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

// Asked by a recogniser before it acts; every answer defaults to yes. Held weakly.
class UIGestureRecognizerDelegate {
  public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& /*recognizer*/) { return true; }
    virtual bool shouldReceiveTouch(UIGestureRecognizer& /*recognizer*/, const UITouch& /*touch*/) {
        return true;
    }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer& /*recognizer*/,
                                                                    UIGestureRecognizer& /*other*/) {
        return true;
    }
};

// UIGestureRecognizer watches the touches on its view (and the view's subviews) and
// sends its actions when it recognises its gesture. A recogniser that must wait for
// another to fail (requireGestureRecognizerToFail) recognises only once the other has
// failed, and fails itself when the other recognises. Targets are held weakly: an
// action whose target is gone is skipped. Main thread only.
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
  public:
    using Action = std::function<void(UIGestureRecognizer&)>;

    virtual ~UIGestureRecognizer();

    // Sends `action` while `target` lives.
    void addTarget(std::weak_ptr<void> target, Action action);
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*action)(UIGestureRecognizer&)) {
        std::weak_ptr<T> weak = target;
        addTarget(std::weak_ptr<void>(target), [weak, action](UIGestureRecognizer& recognizer) {
            if (auto strong = weak.lock())
                ((*strong).*action)(recognizer);
        });
    }
    // An action with no target, kept as long as the recogniser.
    void addAction(Action action);
    void removeAllTargets();

    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    UIGestureRecognizerState state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other);

    // Where the gesture is (its last touch), in the given view's coordinates.
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    size_t numberOfTouches() const { return m_touches.size(); }

    // Touch handling, called by the window for the touches on the recogniser's view.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to the possible state before a new gesture.
    virtual void reset();

  protected:
    // Moves to a new state; recognising (Began, Changed, Ended) sends the actions.
    void setState(UIGestureRecognizerState state);

  private:
    friend class UIView;
    struct Target {
        bool hasTarget;
        std::weak_ptr<void> target;
        Action action;
    };
    bool mayRecognizeNow() const;
    void fireActions();
    void requirementFailed();
    void requirementRecognized();

    std::weak_ptr<UIView> m_view;
    UIGestureRecognizerState m_state = UIGestureRecognizerStatePossible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_waitingForFailure = false;
    std::vector<Target> m_targets;
    std::weak_ptr<UIGestureRecognizerDelegate> m_delegate;
    std::vector<std::weak_ptr<UIGestureRecognizer>> m_failureRequirements;
    std::vector<std::weak_ptr<UIGestureRecognizer>> m_dependents;
    UITouchSet m_touches;
};
