#pragma once

#include "Platform/UI/UIResponder.h"

// One touch event: the touches that changed, with the time it happened.
class UIEvent {
  public:
    UIEvent(UITouchSet touches, double timestamp) : m_touches(std::move(touches)), m_timestamp(timestamp) {}
    const UITouchSet& allTouches() const { return m_touches; }
    double timestamp() const { return m_timestamp; }

  private:
    UITouchSet m_touches;
    double m_timestamp;
};
