/*
 * Keeps the text of a multi-line view, measures and draws it, and runs its editing sessions.
 * Typing and deleting funnel into replaceCharactersInRange, which asks the delegate, stores the
 * new text, then tells the delegate and posts a notification. Gaining and giving up first
 * responder status follow the same order of asking, acting and telling, and show or hide the
 * shared keyboard. Measuring and drawing both start from layoutOptions, so the content height is
 * computed for the wrap width that is drawn.
 */
#include "Platform/UI/UITextView.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/UIKeyboard.h"

#include <cmath>

namespace {
// Comes off the width once per side, inside the container inset.
constexpr CGFloat LinePadding = 5;
}

UITextView::UITextView() {
    UIView::setBackgroundColor(UIColor::whiteColor());
}

void UITextView::setText(std::string text) {
    setDrawn(m_text, std::move(text));
    // An attributed text left in place would still be the one displayed.
    setDrawn(m_attributedText, std::nullopt);
    setNeedsLayout();
}

void UITextView::setAttributedText(std::optional<NSAttributedString> text) {
    // Read before the next statement moves the argument away. It keeps text() and later edits on
    // the same characters that are shown.
    setDrawn(m_text, text ? text->string() : std::string());
    setDrawn(m_attributedText, std::move(text));
    setNeedsLayout();
}

void UITextView::setFont(const UIFont& font) {
    setDrawn(m_font, font);
    setNeedsLayout();
}

void UITextView::setEditable(bool editable) {
    setDrawn(m_editable, editable);
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void UITextView::setDelegate(std::weak_ptr<UITextViewDelegate> delegate) {
    m_textDelegate = delegate;
    // The scroll view gets the same object, since the text delegate type extends its delegate
    // type. An expired pointer arrives there empty.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(delegate.lock()));
}

bool UITextView::canBecomeFirstResponder() const {
    return m_editable && isUserInteractionEnabled();
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // Keeps the view alive through the callbacks, and is what the keyboard and the notification
    // receive.
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    if (auto delegate = m_textDelegate.lock(); delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    if (!UIScrollView::becomeFirstResponder())
        return false;
    setDrawn(m_editing, true);
    UIKeyboard::shared().showForResponder(self);
    // Locked afresh, because the delegate is held weakly and may have gone since it was asked.
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(UITextViewTextDidBeginEditingNotification, self);
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    // A forced resign skips the question, but the delegate still hears below that editing has
    // ended.
    if (!isForcingResign())
        if (auto delegate = m_textDelegate.lock(); delegate && !delegate->textViewShouldEndEditing(*this))
            return false;
    if (!UIScrollView::resignFirstResponder())
        return false;
    setDrawn(m_editing, false);
    // While first responder status passes to another responder, hiding is skipped here so that the
    // keyboard is not taken down in between.
    if (!isTransferringFirstResponder())
        UIKeyboard::shared().hide();
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(UITextViewTextDidEndEditingNotification, self);
    return true;
}

bool UITextView::replaceCharactersInRange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    if (auto delegate = m_textDelegate.lock();
        delegate && !delegate->shouldChangeTextInRange(*this, range, replacement))
        return false;
    setDrawn(m_text, Utf16Text::replacing(m_text, range.location, range.length, replacement));
    // The edit was applied to the plain text, so the attributed version no longer matches. Editing
    // therefore drops its styling.
    setDrawn(m_attributedText, std::nullopt);
    setNeedsLayout();
    if (auto delegate = m_textDelegate.lock())
        delegate->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(UITextViewTextDidChangeNotification, self);
    return true;
}

bool UITextView::insertText(const std::string& text) {
    // A zero-length range at the end replaces nothing: for a text of length 3 it is location 3,
    // length 0.
    return replaceCharactersInRange(NSMakeRange(Utf16Text::length(m_text), 0), text);
}

bool UITextView::deleteBackward() {
    auto [location, length] = Utf16Text::lastCharacterRange(m_text);
    // A zero length means there is nothing to delete, and then the delegate is not asked.
    return length > 0 && replaceCharactersInRange(NSMakeRange(location, length), "");
}

NSAttributedString UITextView::displayedText() const {
    return m_attributedText ? *m_attributedText : NSAttributedString(m_text);
}

TextLayoutOptions UITextView::layoutOptions() const {
    TextLayoutOptions options;
    options.font = m_font;
    options.color = m_textColor;
    options.alignment = m_textAlignment;
    options.lineBreakMode = NSLineBreakByWordWrapping;
    // Clamped so that a narrow view cannot give a negative width. A 320 point wide view without
    // side insets wraps at 310; the height is left open because the content scrolls.
    options.maxSize = CGSizeMake(std::max<CGFloat>(0, bounds().size.width - m_textContainerInset.left -
                                                          m_textContainerInset.right - 2 * LinePadding),
                                 CGFLOAT_MAX_VALUE);
    return options;
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    TextLayoutOptions options = layoutOptions();
    // Wraps to the proposed width instead of the current bounds, so a caller can ask about a size
    // the view does not have yet.
    options.maxSize.width = std::max<CGFloat>(0, size.width - m_textContainerInset.left -
                                                     m_textContainerInset.right - 2 * LinePadding);
    // A single space stands in for empty text, so an empty view still measures as one line.
    CGSize text = TextMeasurer::shared().measure(
        displayedText().string().empty() ? NSAttributedString(" ") : displayedText(), options);
    // The width comes back as given. A text height of 14.3 with insets of 8 and 8 makes 30.3,
    // rounded up to 31 so that the last line is not cut.
    return CGSizeMake(size.width,
                      std::ceil(text.height + m_textContainerInset.top + m_textContainerInset.bottom));
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    setContentSize(CGSizeMake(bounds().size.width, sizeThatFits(bounds().size).height));
}

void UITextView::drawRect(cairo_t* cr, CGRect) const {
    NSAttributedString text = displayedText();
    if (text.string().empty())
        return;
    TextLayoutOptions options = layoutOptions();
    // Left edge and width take off the same insets and padding as layoutOptions, which keeps the
    // text inside both sides.
    CGRect area = CGRectMake(m_textContainerInset.left + LinePadding, m_textContainerInset.top,
                             options.maxSize.width, CGFLOAT_MAX_VALUE);
    TextRenderer::draw(cr, text, area, options);
}

void UITextView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    UIScrollView::touchesEnded(touches, event);
    if (m_editable)
        becomeFirstResponder();
}
