/*
 * Declares a one-line text field, the delegate it consults and the notifications it posts. The
 * field holds its text, look and keyboard traits, and most setters go through setDrawn, the shared
 * helper for values that affect display. User edits enter through the keyboard methods and can be
 * refused by the delegate, while setText() changes the text directly. The editing flag links the
 * two halves: focus changes set it, and layout and drawing read it.
 */
#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/TextLayoutOptions.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UITextInputTraits.h"

#include <optional>
#include <string>

class UIImage;
class UITextField;

// The notifications are posted to the default centre along with the field. This one goes out last
// when editing starts, after the delegate and the control event.
inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
// Sent for keyboard edits and for clearText(), but not for setText() or the clearing done when
// editing begins.
inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

// What a text field asks and tells its delegate; every question defaults to yes.
// Held weakly.
class UITextFieldDelegate {
  public:
    virtual ~UITextFieldDelegate() = default;
    // Answering no stops the field before it takes focus, so no keyboard appears.
    virtual bool textFieldShouldBeginEditing(UITextField& /*textField*/) { return true; }
    virtual void textFieldDidBeginEditing(UITextField& /*textField*/) {}
    // Not asked when the resign is forced, so a no is not a guarantee that editing goes on.
    virtual bool textFieldShouldEndEditing(UITextField& /*textField*/) { return true; }
    // Called after the editing-did-end event, whereas the begin callback comes before its event.
    virtual void textFieldDidEndEditing(UITextField& /*textField*/) {}
    // `range` counts UTF-16 units of the current text.
    virtual bool shouldChangeCharactersInRange(UITextField& /*textField*/, NSRange /*range*/,
                                               const std::string& /*replacement*/) {
        return true;
    }
    // Asked by clearText() in place of the should-change question.
    virtual bool textFieldShouldClear(UITextField& /*textField*/) { return true; }
    // Answering no ends the handling of the key: no event is sent and the field keeps its focus.
    virtual bool textFieldShouldReturn(UITextField& /*textField*/) { return true; }
};

// Any style but none insets the text by 7 on each side. Line and bezel are both drawn as a black
// rectangle, while the rounded style has a white fill and a grey outline.
enum UITextBorderStyle : int {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine,
    UITextBorderStyleBezel,
    UITextBorderStyleRoundedRect,
};

// Each mode is resolved against the field's editing flag at the time of layout or drawing.
enum UITextFieldViewMode : int {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing,
    UITextFieldViewModeUnlessEditing,
    UITextFieldViewModeAlways,
};

// UITextField edits one line of text. Becoming the first responder starts editing and
// brings up the keyboard (or the field's input view) with its accessory view; typed
// text goes through the delegate's should-change question, then changes the text,
// sends the editing-changed event and posts the text-did-change notification. Return
// asks the delegate, then sends editing-did-end-on-exit (and resigns when something
// listens to that event).
class UITextField : public UIControl {
  public:
    // Fields must be held by a shared pointer, because focus changes and edits call
    // shared_from_this().
    static std::shared_ptr<UITextField> create(CGRect frame = CGRectZero) { return make<UITextField>(frame); }

    const std::string& text() const { return m_text; }
    // Sets the text as code does: no delegate question, no events.
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    const std::optional<NSAttributedString>& attributedPlaceholder() const { return m_attributedPlaceholder; }
    void setAttributedPlaceholder(std::optional<NSAttributedString> placeholder);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font) { setDrawn(m_font, font); }
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color) { setDrawn(m_textColor, color); }
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment) { setDrawn(m_textAlignment, alignment); }
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style) { setDrawn(m_borderStyle, style); }
    const std::shared_ptr<UIImage>& background() const { return m_background; }
    void setBackground(std::shared_ptr<UIImage> image) { setDrawn(m_background, std::move(image)); }
    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode mode) { setDrawn(m_clearButtonMode, mode); }
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { setDrawn(m_clearsOnBeginEditing, clears); }
    std::shared_ptr<UIView> leftView() const { return m_leftView; }
    // Takes the previous view out of the field before adding the new one; null just removes it.
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(UITextFieldViewMode mode) { setDrawn(m_leftViewMode, mode); }
    std::shared_ptr<UIView> rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(UITextFieldViewMode mode) { setDrawn(m_rightViewMode, mode); }

    // Writing through this reference bypasses setDrawn, which setSecureTextEntry() uses because
    // masking alters what is drawn.
    UITextInputTraits& traits() { return m_traits; }
    const UITextInputTraits& traits() const { return m_traits; }
    bool isSecureTextEntry() const { return m_traits.secureTextEntry; }
    void setSecureTextEntry(bool secure) { setDrawn(m_traits.secureTextEntry, secure); }
    UIKeyboardType keyboardType() const { return m_traits.keyboardType; }
    // A plain assignment is enough, as the field's own drawing does not depend on the keyboard
    // type.
    void setKeyboardType(UIKeyboardType type) { m_traits.keyboardType = type; }
    UIReturnKeyType returnKeyType() const { return m_traits.returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_traits.returnKeyType = type; }

    // Null when no delegate was set or when it has since been destroyed.
    std::shared_ptr<UITextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    std::shared_ptr<UIView> inputView() const override { return m_inputView; }
    void setInputView(std::shared_ptr<UIView> view) { setDrawn(m_inputView, std::move(view)); }
    std::shared_ptr<UIView> inputAccessoryView() const override { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<UIView> view) {
        setDrawn(m_inputAccessoryView, std::move(view));
    }
    bool isEditing() const { return m_editing; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // What the keyboard does. Each answers whether the text changed.
    bool insertText(const std::string& text);
    bool deleteBackward();
    // The shared path for typing and deleting. True means the delegate allowed the edit, even if
    // the replacement equals what was there.
    bool replaceCharactersInRange(NSRange range, const std::string& replacement);
    // The clear button.
    bool clearText();
    // The return key.
    void returnKeyPressed();

    // Where the text is drawn, within the border and the side views.
    CGRect textRectForBounds(CGRect bounds) const;
    // The offered size is ignored; the result comes from the font, the text or else the
    // placeholder, and the border.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void drawRect(cairo_t* cr, CGRect rect) const override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

  private:
    // Must follow each user edit, after m_text holds the new value, since listeners may read it.
    void textDidChange();
    // Ranges into this text are counted in UTF-16 units, not bytes.
    std::string m_text;
    std::string m_placeholder;
    // When set, m_placeholder holds the same characters as plain text.
    std::optional<NSAttributedString> m_attributedPlaceholder;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_textAlignment = NSTextAlignmentLeft;
    UITextBorderStyle m_borderStyle = UITextBorderStyleNone;
    std::shared_ptr<UIImage> m_background;
    UITextFieldViewMode m_clearButtonMode = UITextFieldViewModeNever;
    bool m_clearsOnBeginEditing = false;
    std::shared_ptr<UIView> m_leftView;
    UITextFieldViewMode m_leftViewMode = UITextFieldViewModeNever;
    std::shared_ptr<UIView> m_rightView;
    UITextFieldViewMode m_rightViewMode = UITextFieldViewModeNever;
    UITextInputTraits m_traits;
    // Weak, so the field does not keep its delegate alive; it has to be locked for each use.
    std::weak_ptr<UITextFieldDelegate> m_delegate;
    std::shared_ptr<UIView> m_inputView;
    std::shared_ptr<UIView> m_inputAccessoryView;
    // True from just after focus is gained until just after it is given up.
    bool m_editing = false;
};
