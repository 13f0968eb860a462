/*
 * Runs the editing life of a one-line text field and draws it. Gaining focus asks the delegate,
 * switches to editing, shows the keyboard and announces the start; losing focus mirrors this.
 * Keyboard edits meet in replaceCharactersInRange(), while clearing has its own delegate question,
 * and both finish in textDidChange(). The editing flag also decides which side views are visible,
 * and so how much room textRectForBounds() leaves for the text. Methods that call out to others
 * first take a shared pointer to the field, so it must be owned by one.
 */
#include "Platform/UI/UITextField.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/Graphics/TextRenderer.h"
#include "Platform/Graphics/Utf16Text.h"
#include "Platform/UI/UIImageDrawing.h"
#include "Platform/UI/UIKeyboard.h"

#include <cmath>

namespace {

// The text a secure field shows: one dot per character.
std::string masked(const std::string& text) {
    std::string dots;
    for (size_t i = 0; i < Utf16Text::characters(text).size(); ++i)
        dots += "\u2022";
    return dots;
}

// Used for both layout and the text rectangle, so a side view takes room from the text exactly
// when it is visible. Never falls under the default.
bool shows(UITextFieldViewMode mode, bool editing) {
    switch (mode) {
    case UITextFieldViewModeAlways:
        return true;
    case UITextFieldViewModeWhileEditing:
        return editing;
    case UITextFieldViewModeUnlessEditing:
        return !editing;
    default:
        return false;
    }
}

} // namespace

void UITextField::setText(std::string text) {
    setDrawn(m_text, std::move(text));
}

void UITextField::setPlaceholder(std::string placeholder) {
    setDrawn(m_placeholder, std::move(placeholder));
    // The attributed form wins when drawing, so it must be cleared for the plain placeholder to
    // appear.
    setDrawn(m_attributedPlaceholder, std::nullopt);
}

void UITextField::setAttributedPlaceholder(std::optional<NSAttributedString> placeholder) {
    // The plain string is taken before the next line moves the placeholder away. It also serves
    // sizeThatFits(), which measures plain text.
    setDrawn(m_placeholder, placeholder ? placeholder->string() : std::string());
    setDrawn(m_attributedPlaceholder, std::move(placeholder));
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = std::move(view);
    if (m_rightView)
        addSubview(m_rightView);
    setNeedsLayout();
}

bool UITextField::canBecomeFirstResponder() const {
    return isEnabled() && isUserInteractionEnabled();
}

// Returns true at once when already focused, so the delegate is not asked twice and the start is
// not announced again. A refusal by the delegate or the base class leaves the editing flag and the
// keyboard untouched.
bool UITextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    // NOTE: We keep ourselves: the delegate's callbacks may drop the last owner.
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    if (!UIControl::becomeFirstResponder())
        return false;
    // Set before the keyboard and the callbacks below, so that code they run already sees the
    // field as editing.
    setDrawn(m_editing, true);
    // This clearing bypasses textDidChange(), so no change event or notification goes out for it.
    if (m_clearsOnBeginEditing)
        setDrawn(m_text, std::string());
    UIKeyboard::shared().showForResponder(self);
    // The delegate is locked afresh because the earlier callbacks may have replaced or released
    // it.
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NotificationCenter::defaultCenter().post(UITextFieldTextDidBeginEditingNotification, self);
    setNeedsLayout();
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // A forced resign skips the question, so the delegate cannot hold on to the focus.
    if (!isForcingResign())
        if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldEndEditing(*this))
            return false;
    if (!UIControl::resignFirstResponder())
        return false;
    setDrawn(m_editing, false);
    // When focus is passing to another responder the keyboard is left up, rather than hidden here.
    if (!isTransferringFirstResponder())
        UIKeyboard::shared().hide();
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, self);
    setNeedsLayout();
    return true;
}

void UITextField::textDidChange() {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, self);
}

bool UITextField::replaceCharactersInRange(NSRange range, const std::string& replacement) {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto delegate = m_delegate.lock();
        delegate && !delegate->shouldChangeCharactersInRange(*this, range, replacement))
        return false;
    // The text is read after the delegate has answered, so the range applies to whatever the text
    // is by then, including any change the delegate made itself.
    setDrawn(m_text, Utf16Text::replacing(m_text, range.location, range.length, replacement));
    textDidChange();
    return true;
}

bool UITextField::insertText(const std::string& text) {
    // An empty range at the end makes this an append. The length is in UTF-16 units: the letter a
    // followed by an emoji outside the basic plane gives 3, not 2.
    return replaceCharactersInRange(NSMakeRange(Utf16Text::length(m_text), 0), text);
}

bool UITextField::deleteBackward() {
    // Removes a whole character, which may span several UTF-16 units. A zero length means there is
    // nothing to delete, and the delegate is not asked.
    auto [location, length] = Utf16Text::lastCharacterRange(m_text);
    return length > 0 && replaceCharactersInRange(NSMakeRange(location, length), "");
}

bool UITextField::clearText() {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldClear(*this))
        return false;
    setDrawn(m_text, std::string());
    textDidChange();
    return true;
}

void UITextField::returnKeyPressed() {
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    if (auto delegate = m_delegate.lock(); delegate && !delegate->textFieldShouldReturn(*this))
        return;
    // With no listener for this event the return key leaves the field focused and the keyboard up.
    if (actionCount(UIControlEventEditingDidEndOnExit) == 0)
        return;
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    resignFirstResponder();
}

CGRect UITextField::textRectForBounds(CGRect bounds) const {
    CGFloat inset = m_borderStyle == UITextBorderStyleNone ? 0 : 7;
    CGRect rect = CGRectInset(bounds, inset, 0);
    if (m_leftView && shows(m_leftViewMode, m_editing)) {
        CGFloat w = m_leftView->frame().size.width;
        // A visible side view replaces the border inset on its side. With bounds 200 wide, an
        // inset of 7 and a left view of 30, the text starts at 30 and is 163 wide; a right view of
        // 20 cuts that to 150, ending at 180 where that view begins.
        rect.origin.x = bounds.origin.x + w;
        rect.size.width -= w - inset;
    }
    if (m_rightView && shows(m_rightViewMode, m_editing))
        rect.size.width -= m_rightView->frame().size.width - inset;
    // Side views wider than the field would otherwise give a negative width.
    rect.size.width = std::max<CGFloat>(0, rect.size.width);
    return rect;
}

CGSize UITextField::sizeThatFits(CGSize) const {
    CGFloat height = std::ceil(TextMeasurer::shared().lineHeight(m_font)) +
                     (m_borderStyle == UITextBorderStyleNone ? 0 : 12);
    CGSize text = TextMeasurer::shared().measure(m_text.empty() ? m_placeholder : m_text, m_font);
    // The extra 14 is the inset of 7 on both sides, matching textRectForBounds().
    return CGSizeMake(std::ceil(text.width) + (m_borderStyle == UITextBorderStyleNone ? 0 : 14), height);
}

CGSize UITextField::intrinsicContentSize() const {
    return sizeThatFits(CGSizeZero);
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    CGRect b = bounds();
    if (m_leftView) {
        CGSize s = m_leftView->frame().size;
        // Side views keep their own size and are centred vertically: a view 20 high in a field 30
        // high sits at y 5.
        m_leftView->setFrame(CGRectMake(0, (b.size.height - s.height) / 2, s.width, s.height));
        m_leftView->setHidden(!shows(m_leftViewMode, m_editing));
    }
    if (m_rightView) {
        CGSize s = m_rightView->frame().size;
        m_rightView->setFrame(
            CGRectMake(b.size.width - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        m_rightView->setHidden(!shows(m_rightViewMode, m_editing));
    }
}

void UITextField::drawRect(cairo_t* cr, CGRect) const {
    CGRect b = bounds();
    // A background image takes the place of the drawn border, though the border style still sets
    // the text inset.
    if (m_background) {
        UIImageDrawing::draw(cr, *m_background, b, UIViewContentModeScaleToFill);
    } else if (m_borderStyle == UITextBorderStyleRoundedRect || m_borderStyle == UITextBorderStyleLine ||
               m_borderStyle == UITextBorderStyleBezel) {
        double r = m_borderStyle == UITextBorderStyleRoundedRect ? 5 : 0;
        // Half a unit inwards puts the middle of the 1-wide line between whole coordinates, so in
        // a field 100 wide the stroke covers exactly 0 to 100 and is not cut off.
        double x = b.origin.x + 0.5, y = b.origin.y + 0.5, w = b.size.width - 1, h = b.size.height - 1;
        cairo_new_path(cr);
        if (r > 0) {
            // The four arcs run clockwise from the top right corner; cairo joins each to the one
            // before with a straight line, which forms the sides.
            cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
            cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            // Preserving the path lets the stroke below reuse it for the outline.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        } else {
            cairo_rectangle(cr, x, y, w, h);
            cairo_set_source_rgb(cr, 0, 0, 0);
        }
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    CGRect textRect = textRectForBounds(b);
    TextLayoutOptions options;
    options.font = m_font;
    options.numberOfLines = 1;
    options.lineBreakMode = NSLineBreakByClipping;
    options.alignment = m_textAlignment;
    NSAttributedString shown;
    if (!m_text.empty()) {
        // Only the drawn copy is masked; m_text keeps the real characters.
        shown = NSAttributedString(isSecureTextEntry() ? masked(m_text) : m_text);
        options.color = m_textColor;
    } else if (m_attributedPlaceholder) {
        shown = *m_attributedPlaceholder;
        options.color = UIColor::colorWithWhite(0.7, 1);
    } else {
        shown = NSAttributedString(m_placeholder);
        options.color = UIColor::colorWithWhite(0.7, 1);
    }
    if (shown.string().empty())
        return;
    CGSize size = TextMeasurer::shared().measure(shown, options);
    // Centres the line vertically in the text rectangle: text 20 high in a height of 30 starts 5
    // down.
    CGRect line = CGRectMake(textRect.origin.x, textRect.origin.y + (textRect.size.height - size.height) / 2,
                             textRect.size.width, size.height);
    TextRenderer::draw(cr, shown, line, options);
}

void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    // The base class handles the touch first, so its work is done before focus changes and the
    // delegate is called.
    UIControl::touchesEnded(touches, event);
    // A tap in the field starts editing.
    if (isEnabled())
        becomeFirstResponder();
}
