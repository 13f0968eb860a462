#pragma once

#include "Platform/Graphics/CGGeometry.h"

#include <memory>
#include <string>

class UITouch;
class UIWindow;

// DesktopInput turns a desktop's mouse and keyboard into what the toolkit gets from a
// finger and the on-screen keyboard, through the same paths the screens' tests use:
// the left button is one finger (down, moves, up: taps, drags, swipes and pulls all
// work), the wheel scrolls the scroll view or turns the picker wheel under the
// pointer, typed text goes into the first responder as the on-screen keyboard would
// type it (a number pad takes digits only), and a few keys act as the phone's keys
// (Backspace deletes, Return is the return key, Tab moves to the next text input of
// the window). Escape ends the editing under way (the keyboard goes down); with
// nothing being edited it presses the navigation bar's back button where one shows.
// Points are in screen coordinates (points, not pixels). Main thread only.
class DesktopInput {
  public:
    enum class Key { Backspace, Return, Tab, Escape };

    // One finger. A press starts a touch on the front-most window under the point; moves
    // and the release go to that window even when the pointer has left it.
    void mouseDown(CGPoint point, int clickCount = 1);
    void mouseMoved(CGPoint point);
    void mouseUp(CGPoint point);
    bool isTouching() const { return m_touch != nullptr; }
    // A press and release at the point; answers whether a window was there.
    bool tapAt(CGPoint point, int tapCount = 1);

    // Wheel notches as the desktop reports them (positive y: away from the user, which
    // shows what lies above). Answers whether a scroll view or a picker moved.
    bool wheel(CGPoint point, CGFloat notchesX, CGFloat notchesY);

    // Typed text, one character at a time, into the text field or text view being
    // edited, each character only when the input's keyboard has a key for it. Answers
    // whether the input took any.
    bool text(const std::string& utf8);
    // Answers whether the key did something.
    bool key(Key key);

    // The front-most shown window whose views take a touch at the point.
    static std::shared_ptr<UIWindow> windowAt(CGPoint point);

    // The points one wheel notch scrolls.
    static constexpr CGFloat WheelStep = 40;

  private:
    bool moveToNextTextInput();
    bool endEditing();
    bool pressBackButton();

    std::shared_ptr<UIWindow> m_touchWindow;
    std::shared_ptr<UITouch> m_touch;
};
