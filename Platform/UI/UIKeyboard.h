#pragma once

#include "Platform/Core/Value.h"
#include "Platform/Graphics/CGGeometry.h"

#include <memory>
#include <string>

class UIKeyboardView;
class UIResponder;
class UIView;
class UIWindow;

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// UIKeyboard is the on-screen keyboard. It comes up when a text input becomes the first
// responder and goes when the last one resigns. While shown it has its own window (of
// the class UITextEffectsWindow) at the bottom of the screen, holding the keyboard (or
// the responder's input view) with its input accessory view on top; the keyboard shows
// letters or a digit pad and a return key after the responder's input traits. Showing and hiding
// post the will-show / will-hide notifications at once, with the begin and end frames
// (screen coordinates, as {"x", "y", "width", "height"}) and the animation duration in
// the user info, and the did-show / did-hide ones when the animation's duration has
// passed on the run loop. Typing, from its keys or a desktop's keyboard, goes into the
// text field or text view being edited. Main thread only.
class UIKeyboard {
  public:
    static constexpr double AnimationDuration = 0.25;
    static constexpr CGFloat Height = 216;

    static UIKeyboard& shared();

    // Shows the keyboard for the responder (again, when another input takes over).
    void showForResponder(const std::shared_ptr<UIResponder>& responder);
    void hide();
    bool isVisible() const { return m_visible; }
    // The keyboard's frame on screen (with the accessory view); zero while hidden.
    CGRect frame() const;
    std::shared_ptr<UIWindow> window() const;

    // Typing into the text input being edited (the first responder, when it is a text
    // field or text view); each answers whether the input took it. Text goes in one
    // character at a time, each only when the input's keyboard has a key for it (a
    // number pad types digits only).
    bool typeText(const std::string& utf8);
    bool deleteBackward();
    // The return key: a text field's return, a line break in a text view.
    bool pressReturn();

    static Value valueFromRect(CGRect rect);
    static CGRect rectFromValue(const Value& value);
    // The end frame a keyboard notification carries.
    static CGRect endFrameFromUserInfo(const Value& userInfo);

    // Tests: hides the keyboard without notifications and forgets its window.
    void reset();

  private:
    Value userInfo(CGRect begin, CGRect end) const;
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UIKeyboardView> m_keys;
    std::shared_ptr<UIView> m_inputView;
    std::shared_ptr<UIView> m_accessoryView;
    bool m_visible = false;
    CGRect m_frame;
};
