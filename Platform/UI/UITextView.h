/*
 * Declares a scrolling, multi-line text view, the delegate it consults and the names of the
 * notifications it posts as editing begins, changes the text and ends. Input arrives through
 * insertText, deleteBackward or replaceCharactersInRange, and the delegate can refuse each edit
 * before it is stored. The text is held as a plain string and, when one was set, as an attributed
 * string too. Setters for text and font also ask for a new layout, because they change the content
 * height.
 */
#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/Graphics/TextLayoutOptions.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIScrollView.h"
#include "Platform/UI/UITextInputTraits.h"

class UITextView;

inline constexpr const char* UITextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

// What a text view asks and tells its delegate (also its scroll view delegate); every
// question defaults to yes. Held weakly.
class UITextViewDelegate : public UIScrollViewDelegate {
  public:
    // Asked before the view becomes first responder. Returning false leaves everything as it was,
    // with no keyboard shown and no notification posted.
    virtual bool textViewShouldBeginEditing(UITextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(UITextView& /*textView*/) {}
    // Not asked when the resign is forced, so it cannot be relied on to keep editing going.
    virtual bool textViewShouldEndEditing(UITextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(UITextView& /*textView*/) {}
    // The range refers to the text before the change. Typing at the end passes a zero-length
    // range, and deleteBackward passes an empty replacement.
    virtual bool shouldChangeTextInRange(UITextView& /*textView*/, NSRange /*range*/,
                                         const std::string& /*replacement*/) {
        return true;
    }
    // Follows edits made through replaceCharactersInRange; setText and setAttributedText do not
    // call it.
    virtual void textViewDidChange(UITextView& /*textView*/) {}
};

// UITextView edits or shows several lines of text, wrapped to its width, inset by the
// text container inset (8 above and below) and 5 points of line padding at the sides.
// Typing works as in a text field; the return key types a line feed.
class UITextView : public UIScrollView {
  public:
    static std::shared_ptr<UITextView> create(CGRect frame = CGRectZero) { return make<UITextView>(frame); }
    UITextView();

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    // Empty after setText or any accepted edit, since both discard the attributed version.
    const std::optional<NSAttributedString>& attributedText() const { return m_attributedText; }
    void setAttributedText(std::optional<NSAttributedString> text);
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return m_textColor; }
    // A colour does not move line breaks, so unlike setFont this asks for no layout.
    void setTextColor(const UIColor& color) { setDrawn(m_textColor, color); }
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment) { setDrawn(m_textAlignment, alignment); }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { setDrawn(m_selectable, selectable); }
    UIEdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(UIEdgeInsets insets) { setDrawn(m_textContainerInset, insets); }
    UITextInputTraits& traits() { return m_traits; }
    const UITextInputTraits& traits() const { return m_traits; }

    // Null when none was set or when it has since been destroyed.
    std::shared_ptr<UITextViewDelegate> delegate() const { return m_textDelegate.lock(); }
    void setDelegate(std::weak_ptr<UITextViewDelegate> delegate);

    std::shared_ptr<UIView> inputView() const override { return m_inputView; }
    void setInputView(std::shared_ptr<UIView> view) { setDrawn(m_inputView, std::move(view)); }
    std::shared_ptr<UIView> inputAccessoryView() const override { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<UIView> view) {
        setDrawn(m_inputAccessoryView, std::move(view));
    }
    // Already true when the delegate hears that editing began, and already false when it hears
    // that editing ended.
    bool isEditing() const { return m_editing; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool insertText(const std::string& text);
    bool deleteBackward();
    // Returns false, with the text untouched, when the delegate refuses. On success the attributed
    // text is gone and a layout is pending.
    bool replaceCharactersInRange(NSRange range, const std::string& replacement);

    TextLayoutOptions layoutOptions() const;
    // Returns the given width unchanged, with the height the text needs when wrapped to it.
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(cairo_t* cr, CGRect rect) const override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

  private:
    // The attributed text if there is one, otherwise the plain text wrapped in an attributed
    // string.
    NSAttributedString displayedText() const;
    std::string m_text;
    // When set, m_text holds its plain characters, so the two must be changed together.
    std::optional<NSAttributedString> m_attributedText;
    UIFont m_font = UIFont::systemFontOfSize(12);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_textAlignment = NSTextAlignmentLeft;
    bool m_editable = true;
    bool m_selectable = true;
    UIEdgeInsets m_textContainerInset{8, 0, 8, 0};
    UITextInputTraits m_traits;
    // Kept beside the scroll view's own delegate so that the text callbacks can be reached without
    // a cast.
    std::weak_ptr<UITextViewDelegate> m_textDelegate;
    std::shared_ptr<UIView> m_inputView;
    std::shared_ptr<UIView> m_inputAccessoryView;
    bool m_editing = false;
};
