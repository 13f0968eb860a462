/*
 * Tracks one touch in window coordinates and converts its locations to a view's coordinates when
 * asked. View and window are held weakly, so a touch does not keep them alive.
 */
#include "Platform/UI/UITouch.h"

#include "Platform/UI/UIView.h"
#include "Platform/UI/UIWindow.h"

UITouch::UITouch(const std::shared_ptr<UIWindow>& window, const std::shared_ptr<UIView>& view,
                 CGPoint locationInWindow, int tapCount, double timestamp)
    : m_window(window), m_view(view), m_location(locationInWindow), m_previousLocation(locationInWindow),
      m_tapCount(tapCount), m_timestamp(timestamp) {}

CGPoint UITouch::convert(CGPoint inWindow, const std::shared_ptr<UIView>& view) const {
    auto window = m_window.lock();
    // Without a view, or once the window is gone, the window coordinates come back unconverted.
    if (!view || !window)
        return inWindow;
    return view->convertPointFromView(inWindow, window);
}

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const {
    return convert(m_location, view);
}

CGPoint UITouch::previousLocationInView(const std::shared_ptr<UIView>& view) const {
    return convert(m_previousLocation, view);
}

void UITouch::update(UITouchPhase phase, CGPoint locationInWindow, double timestamp) {
    // Must come before the new location is stored, or both would be equal and the movement lost.
    m_previousLocation = m_location;
    m_location = locationInWindow;
    m_phase = phase;
    m_timestamp = timestamp;
}
