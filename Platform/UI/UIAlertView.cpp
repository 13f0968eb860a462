/*
 * Supplies the centred box of an alert on top of UIAlertBase: title, message, optional text fields
 * and buttons. Setters that change the content call rebuild, and the base later calls
 * layoutContent with fresh buttons. That method stacks everything down a running y and sizes the
 * box from the total. The remaining hooks pass events to the delegate while it is alive.
 */
#include "Platform/UI/UIAlertView.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITextField.h"

#include <cmath>

namespace {
constexpr CGFloat BoxWidth = 270;
constexpr CGFloat AlertButtonHeight = 44;
} // namespace

std::shared_ptr<UIAlertView> UIAlertView::create(std::string title, std::string message,
                                                 std::weak_ptr<UIAlertViewDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    auto alert = make<UIAlertView>();
    alert->initWithTitle(std::move(title), std::move(message), std::move(delegate),
                         std::move(cancelButtonTitle), otherButtonTitles);
    return alert;
}

void UIAlertView::initWithTitle(std::string title, std::string message,
                                std::weak_ptr<UIAlertViewDelegate> delegate,
                                std::optional<std::string> cancelButtonTitle,
                                const std::vector<std::string>& otherButtonTitles) {
    setTitle(std::move(title));
    m_message = std::move(message);
    m_delegate = std::move(delegate);
    // Cancel is added first here, so with two other titles it takes index 0 and they take 1 and 2.
    // Without a cancel title the others start at 0 and the cancel index is left unchanged.
    if (cancelButtonTitle)
        setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
    for (const auto& other : otherButtonTitles)
        addButtonWithTitle(other);
}

void UIAlertView::setMessage(std::string message) {
    setDrawn(m_message, std::move(message));
    rebuild();
}

// Skips the cancel button wherever it sits: cancel at 0 with others after it gives 1, and an alert
// with nothing but a cancel button gives NoButton.
int UIAlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex())
            return i;
    return NoButton;
}

void UIAlertView::setAlertViewStyle(UIAlertViewStyle style) {
    m_style = style;
    // The fields are made anew on every call, even for the same style, so pointers taken earlier
    // from textFieldAtIndex no longer refer to the alert's fields.
    m_textFields.clear();
    int count = style == UIAlertViewStyleDefault ? 0 : style == UIAlertViewStyleLoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto field = UITextField::create(CGRectMake(0, 0, BoxWidth - 32, 30));
        field->setBorderStyle(UITextBorderStyleLine);
        // Index 1 exists only in the login and password style, so there the first field is plain
        // and the second hides its text. In the secure style the single field hides it.
        field->setSecureTextEntry(style == UIAlertViewStyleSecureTextInput || i == 1);
        m_textFields.push_back(field);
    }
    rebuild();
}

std::shared_ptr<UITextField> UIAlertView::textFieldAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_textFields.size()))
        return nullptr;
    return m_textFields[static_cast<size_t>(index)];
}

void UIAlertView::willPresent() {
    if (auto delegate = m_delegate.lock())
        delegate->willPresentAlertView(*this);
}

void UIAlertView::didPresent() {
    if (auto delegate = m_delegate.lock())
        delegate->didPresentAlertView(*this);
}

void UIAlertView::clicked(int index) {
    if (auto delegate = m_delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
}

void UIAlertView::willDismiss(int index) {
    if (auto delegate = m_delegate.lock())
        delegate->willDismissWithButtonIndex(*this, index);
}

void UIAlertView::didDismiss(int index) {
    if (auto delegate = m_delegate.lock())
        delegate->didDismissWithButtonIndex(*this, index);
}

void UIAlertView::layoutContent(const std::vector<std::shared_ptr<UIButton>>& buttons) {
    CGRect b = bounds();
    auto box = UIView::create();
    box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box->layer().setCornerRadius(7);
    box->setClipsToBounds(true);
    // The box goes in without a frame because its height is known only once everything has been
    // stacked; the last statement sets it.
    addSubview(box);
    CGFloat y = 20;
    // Captures y by reference, so each text placed moves the next item down, and an empty text
    // takes no room. A title 20 tall moves y from 20 to 44, and a message 16 tall moves it to 64.
    auto addText = [&](const std::string& text, const UIFont& font) {
        if (text.empty())
            return;
        auto label = UILabel::create();
        label->setText(text);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setTextAlignment(NSTextAlignmentCenter);
        CGSize size = label->sizeThatFits(CGSizeMake(BoxWidth - 32, CGFLOAT_MAX_VALUE));
        label->setFrame(CGRectMake(16, y, BoxWidth - 32, size.height));
        box->addSubview(label);
        y += size.height + 4;
    };
    addText(title(), UIFont::boldSystemFontOfSize(17));
    addText(m_message, UIFont::systemFontOfSize(13));
    // The same field objects are placed in each new box, so a rebuild does not replace them. Each
    // is 30 tall with 4 points above and below, hence the step of 38.
    for (auto& field : m_textFields) {
        field->setFrame(CGRectMake(16, y + 4, BoxWidth - 32, 30));
        box->addSubview(field);
        y += 38;
    }
    y += 16;
    // Exactly two buttons share one row, each 135 wide; any other number is stacked at full width.
    bool sideBySide = buttons.size() == 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& button = buttons[i];
        if (static_cast<int>(i) == cancelButtonIndex())
            button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
        else
            button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        if (sideBySide)
            button->setFrame(CGRectMake(i == 0 ? 0 : BoxWidth / 2, y, BoxWidth / 2, AlertButtonHeight));
        else
            button->setFrame(
                CGRectMake(0, y + AlertButtonHeight * static_cast<CGFloat>(i), BoxWidth, AlertButtonHeight));
        box->addSubview(button);
        // Reads the button's frame, so it must follow the placing above. Being added after the
        // button, the line lies over its top edge.
        auto separator = UIView::create(
            CGRectMake(button->frame().origin.x, button->frame().origin.y, button->frame().size.width, 0.5));
        separator->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        box->addSubview(separator);
    }
    // With y at 80, two buttons give a height of 124, while three stacked ones give 212.
    CGFloat height =
        y + (sideBySide ? AlertButtonHeight : AlertButtonHeight * static_cast<CGFloat>(buttons.size()));
    // Rounding keeps the box on whole points: in a view 375 wide the left edge is 52.5, which
    // becomes 53.
    box->setFrame(CGRectMake(std::round((b.size.width - BoxWidth) / 2),
                             std::round((b.size.height - height) / 2), BoxWidth, height));
}
