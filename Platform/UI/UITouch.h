#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <memory>

class UIView;
class UIWindow;

enum UITouchPhase : int {
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved,
    UITouchPhaseStationary,
    UITouchPhaseEnded,
    UITouchPhaseCancelled,
};

// One finger on the screen: where it is in its window, which view it started on, its
// phase and how many taps in a row it makes.
class UITouch {
  public:
    UITouch(const std::shared_ptr<UIWindow>& window, const std::shared_ptr<UIView>& view,
            CGPoint locationInWindow, int tapCount, double timestamp);

    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    std::shared_ptr<UIWindow> window() const { return m_window.lock(); }
    UITouchPhase phase() const { return m_phase; }
    int tapCount() const { return m_tapCount; }
    double timestamp() const { return m_timestamp; }

    // The location in the given view's coordinates; in the window's when view is null.
    CGPoint locationInView(const std::shared_ptr<UIView>& view) const;
    CGPoint previousLocationInView(const std::shared_ptr<UIView>& view) const;

    // Moves the touch (window coordinates) and sets its phase; used by the window.
    void update(UITouchPhase phase, CGPoint locationInWindow, double timestamp);

  private:
    CGPoint convert(CGPoint inWindow, const std::shared_ptr<UIView>& view) const;
    std::weak_ptr<UIWindow> m_window;
    std::weak_ptr<UIView> m_view;
    CGPoint m_location;
    CGPoint m_previousLocation;
    UITouchPhase m_phase = UITouchPhaseBegan;
    int m_tapCount = 1;
    double m_timestamp = 0;
};
