#pragma once

#include "Platform/UI/UIGestureRecognizer.h"

// Recognises a tap: the finger goes down and up on the view without moving more than
// 10 points, `numberOfTapsRequired` times in a row. After a tap too few, it waits 0.35
// seconds (on the run loop's clock) for the next one before it fails.
class UITapGestureRecognizer : public UIGestureRecognizer {
  public:
    static std::shared_ptr<UITapGestureRecognizer> create() {
        return std::make_shared<UITapGestureRecognizer>();
    }
    UITapGestureRecognizer();
    ~UITapGestureRecognizer() override;

    static constexpr double MultipleTapInterval = 0.35;

    int numberOfTapsRequired() const { return m_numberOfTapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_numberOfTapsRequired = taps; }
    int numberOfTouchesRequired() const { return m_numberOfTouchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_numberOfTouchesRequired = touches; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

  private:
    int m_numberOfTapsRequired = 1;
    int m_numberOfTouchesRequired = 1;
    CGPoint m_start;
    std::unique_ptr<Timer> m_waitTimer;
};
