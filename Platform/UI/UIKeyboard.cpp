/*
 * Shows and hides one shared keyboard window and routes typed text, deletes and returns to the
 * first responder. showForResponder lays the input view (or the built-in keys) and the accessory
 * view along the bottom of the screen, and hide takes the keyboard down again. Both update
 * m_visible before they post, so observers of the will-notifications already read the new state.
 * Each then queues a did-notification that looks at m_visible again when it fires.
 */
#include "Platform/UI/UIKeyboard.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/UIKeyboardView.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UITextEffectsWindow.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"

namespace {

// The keyboard settings of the input the keyboard serves; the defaults for another
// responder.
UITextInputTraits traitsOf(const UIResponder* responder) {
    if (auto field = dynamic_cast<const UITextField*>(responder))
        return field->traits();
    if (auto textView = dynamic_cast<const UITextView*>(responder))
        return textView->traits();
    // A null responder ends here too, since dynamic_cast of a null pointer gives null.
    return {};
}

} // namespace

UIKeyboard& UIKeyboard::shared() {
    static UIKeyboard keyboard;
    return keyboard;
}

// The four key names must match those that rectFromValue reads, as the two convert in opposite
// directions.
Value UIKeyboard::valueFromRect(CGRect rect) {
    Value value = Value::object();
    value.set("x", rect.origin.x);
    value.set("y", rect.origin.y);
    value.set("width", rect.size.width);
    value.set("height", rect.size.height);
    return value;
}

CGRect UIKeyboard::rectFromValue(const Value& value) {
    return CGRectMake(value.get("x").doubleValue(), value.get("y").doubleValue(),
                      value.get("width").doubleValue(), value.get("height").doubleValue());
}

CGRect UIKeyboard::endFrameFromUserInfo(const Value& userInfo) {
    return rectFromValue(userInfo.get(UIKeyboardFrameEndUserInfoKey));
}

Value UIKeyboard::userInfo(CGRect begin, CGRect end) const {
    Value info = Value::object();
    info.set(UIKeyboardFrameBeginUserInfoKey, valueFromRect(begin));
    info.set(UIKeyboardFrameEndUserInfoKey, valueFromRect(end));
    info.set(UIKeyboardAnimationDurationUserInfoKey, AnimationDuration);
    info.set(UIKeyboardAnimationCurveUserInfoKey, 7);
    return info;
}

// True when the input took at least one character, so a partly accepted string counts: on a number
// pad "a1" skips "a" and still tries "1".
bool UIKeyboard::typeText(const std::string& utf8) {
    auto responder = UIResponder::currentFirstResponder();
    auto field = std::dynamic_pointer_cast<UITextField>(responder);
    auto textView = std::dynamic_pointer_cast<UITextView>(responder);
    if (!field && !textView)
        return false;
    UIKeyboardType type = traitsOf(responder.get()).keyboardType;
    bool took = false;
    for (const auto& character : Utf16Text::characters(utf8)) {
        if (!UIKeyboardView::canType(type, character))
            continue;
        // The insert stands left of the || so that it runs for every character; with `took` first,
        // typing would stop after the first one accepted.
        took = (field ? field->insertText(character) : textView->insertText(character)) || took;
    }
    return took;
}

bool UIKeyboard::deleteBackward() {
    auto responder = UIResponder::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder))
        return field->deleteBackward();
    if (auto textView = std::dynamic_pointer_cast<UITextView>(responder))
        return textView->deleteBackward();
    return false;
}

// The line break goes straight to insertText, not through typeText, because no digit pad has a key
// for it and canType would drop it there. A text field always counts as having taken the return.
bool UIKeyboard::pressReturn() {
    auto responder = UIResponder::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder)) {
        field->returnKeyPressed();
        return true;
    }
    if (auto textView = std::dynamic_pointer_cast<UITextView>(responder))
        return textView->insertText("\n");
    return false;
}

// m_frame keeps its last value after hide, so the visibility check is what makes the answer zero.
CGRect UIKeyboard::frame() const {
    return m_visible ? m_frame : CGRectZero;
}

std::shared_ptr<UIWindow> UIKeyboard::window() const {
    return m_visible ? m_window : nullptr;
}

void UIKeyboard::showForResponder(const std::shared_ptr<UIResponder>& responder) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    if (!m_window) {
        m_window = UIWindow::make<UITextEffectsWindow>(screen);
        m_window->setWindowLevel(UIWindowLevelStatusBar - 1);
        m_keys = UIView::make<UIKeyboardView>();
    }
    // Set on each show, as the screen's bounds may differ from those the window was made with.
    m_window->setFrame(screen);
    // The old views come out before the members are overwritten; later nothing here would still
    // point to them, and they would stay in the window.
    if (m_inputView)
        m_inputView->removeFromSuperview();
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_keys->removeFromSuperview();
    m_inputView = responder ? responder->inputView() : nullptr;
    m_accessoryView = responder ? responder->inputAccessoryView() : nullptr;

    // Done even when an input view takes the keys' place; it also puts the keys back on the first,
    // unshifted page.
    m_keys->setTraits(traitsOf(responder.get()));
    auto keys = m_inputView ? m_inputView : std::static_pointer_cast<UIView>(m_keys);
    CGFloat keysHeight = m_inputView ? m_inputView->frame().size.height : Height;
    // An input view without a height yet gets the standard keyboard height.
    if (keysHeight <= 0)
        keysHeight = Height;
    CGFloat accessoryHeight = m_accessoryView ? m_accessoryView->frame().size.height : 0;
    CGFloat width = screen.size.width;
    keys->setFrame(CGRectMake(0, screen.size.height - keysHeight, width, keysHeight));
    m_window->insertSubview(keys, 0);
    if (m_accessoryView) {
        m_accessoryView->setFrame(
            CGRectMake(0, screen.size.height - keysHeight - accessoryHeight, width, accessoryHeight));
        m_window->insertSubview(m_accessoryView, 1);
    }
    // On a 320 by 480 screen with a 44 point accessory view, the keys start at 264, the accessory
    // view at 220, and the end frame is (0, 220, 320, 260).
    CGRect end =
        CGRectMake(0, screen.size.height - keysHeight - accessoryHeight, width, keysHeight + accessoryHeight);
    // A keyboard already up starts from its present frame; otherwise it starts just below the
    // screen's bottom edge at its final size.
    CGRect begin = m_visible ? m_frame : CGRectMake(0, screen.size.height, width, end.size.height);
    m_frame = end;
    m_visible = true;
    m_window->setHidden(false);
    Value info = userInfo(begin, end);
    NotificationCenter::defaultCenter().post(UIKeyboardWillShowNotification, {}, info);
    // A hide before the delay is over leaves m_visible false, and the did-show is then not posted.
    RunLoop::main().postDelayed(AnimationDuration, [info]() {
        if (UIKeyboard::shared().isVisible())
            NotificationCenter::defaultCenter().post(UIKeyboardDidShowNotification, {}, info);
    });
}

// Hiding a hidden keyboard does nothing and posts nothing.
void UIKeyboard::hide() {
    if (!m_visible)
        return;
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGRect begin = m_frame;
    CGRect end = CGRectMake(0, screen.size.height, begin.size.width, begin.size.height);
    m_visible = false;
    if (m_window)
        m_window->setHidden(true);
    if (m_inputView)
        m_inputView->removeFromSuperview();
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    // Lets go of the responder's views; the window and the key view are kept for the next show.
    m_inputView.reset();
    m_accessoryView.reset();
    Value info = userInfo(begin, end);
    NotificationCenter::defaultCenter().post(UIKeyboardWillHideNotification, {}, info);
    // A show before the delay is over suppresses the did-hide in the same way.
    RunLoop::main().postDelayed(AnimationDuration, [info]() {
        if (!UIKeyboard::shared().isVisible())
            NotificationCenter::defaultCenter().post(UIKeyboardDidHideNotification, {}, info);
    });
}

void UIKeyboard::reset() {
    m_visible = false;
    if (m_window)
        m_window->setHidden(true);
    // The window and the key view must go together: showForResponder makes both only when m_window
    // is null, and would otherwise use a null m_keys.
    m_window.reset();
    m_keys.reset();
    m_inputView.reset();
    m_accessoryView.reset();
    m_frame = CGRectZero;
}
