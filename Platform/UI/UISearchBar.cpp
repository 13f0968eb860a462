/*
 * Builds a search bar from a text field and a cancel button and passes their events on. The
 * field's begin, end and return events arrive through a private delegate object; text changes and
 * button taps arrive through actions. When editing begins, the display controller hears before the
 * bar's delegate; for text changes and cancel it hears after. Both subviews are made in
 * initWithFrame, so the text and responder methods, which forward to the field, need that to have
 * run.
 */
#include "Platform/UI/UISearchBar.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UISearchDisplayController.h"
#include "Platform/UI/UITextField.h"

#include <algorithm>

namespace {

constexpr CGFloat FieldMargin = 8;
constexpr CGFloat CancelWidth = 52;

} // namespace

// Turns the field's questions and events into the bar's.
class UISearchBar::FieldDelegate : public UITextFieldDelegate {
  public:
    explicit FieldDelegate(std::weak_ptr<UISearchBar> bar) : m_bar(std::move(bar)) {}

    // The answer is yes when the bar is gone or has no delegate, so only a living delegate can
    // refuse.
    bool textFieldShouldBeginEditing(UITextField&) override {
        auto bar = m_bar.lock();
        auto delegate = bar ? bar->delegate() : nullptr;
        return !delegate || delegate->searchBarShouldBeginEditing(*bar);
    }
    void textFieldDidBeginEditing(UITextField&) override {
        auto bar = m_bar.lock();
        if (!bar)
            return;
        // The controller goes first, so the search has been started by the time the bar's delegate
        // hears of the editing.
        if (auto controller = bar->m_displayController.lock())
            controller->searchBarDidBeginEditing();
        if (auto delegate = bar->delegate())
            delegate->searchBarTextDidBeginEditing(*bar);
    }
    bool textFieldShouldEndEditing(UITextField&) override {
        auto bar = m_bar.lock();
        auto delegate = bar ? bar->delegate() : nullptr;
        return !delegate || delegate->searchBarShouldEndEditing(*bar);
    }
    void textFieldDidEndEditing(UITextField&) override {
        auto bar = m_bar.lock();
        if (auto delegate = bar ? bar->delegate() : nullptr)
            delegate->searchBarTextDidEndEditing(*bar);
    }
    bool textFieldShouldReturn(UITextField&) override {
        auto bar = m_bar.lock();
        if (auto delegate = bar ? bar->delegate() : nullptr)
            delegate->searchBarSearchButtonClicked(*bar);
        // The search key never closes the keyboard by itself.
        return false;
    }

  private:
    std::weak_ptr<UISearchBar> m_bar;
};

UISearchBar::UISearchBar() {
    setBackgroundColor(UIColor::colorWithRed(201 / 255.0, 201 / 255.0, 206 / 255.0, 1));
}

void UISearchBar::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_field = UITextField::create();
    m_field->setBorderStyle(UITextBorderStyleRoundedRect);
    m_field->setBackgroundColor(UIColor::whiteColor());
    m_field->layer().setCornerRadius(5);
    m_field->setFont(UIFont::systemFontOfSize(14));
    m_field->setReturnKeyType(UIReturnKeySearch);
    m_field->setClearButtonMode(UITextFieldViewModeWhileEditing);
    addSubview(m_field);
    m_cancelButton = UIButton::buttonWithType(UIButtonTypeSystem);
    m_cancelButton->setTitle(std::string(CancelTitle), UIControlStateNormal);
    m_cancelButton->setHidden(true);
    addSubview(m_cancelButton);
    // The bar owns the field and the button, so a strong pointer to the bar in their actions would
    // form a cycle and keep all three alive. sharedAs needs the bar to be held by a shared_ptr
    // already, which is why this wiring is not in the constructor.
    std::weak_ptr<UISearchBar> weak = sharedAs<UISearchBar>();
    m_fieldDelegate = std::make_shared<FieldDelegate>(weak);
    m_field->setDelegate(m_fieldDelegate);
    m_field->addAction(
        [weak](const auto&) {
            if (auto self = weak.lock())
                self->fieldTextChanged();
        },
        UIControlEventEditingChanged);
    m_cancelButton->addAction(
        [weak](const auto&) {
            if (auto self = weak.lock())
                self->cancelPressed();
        },
        UIControlEventTouchUpInside);
}

UISearchBar::~UISearchBar() = default;

const std::string& UISearchBar::text() const {
    return m_field->text();
}

void UISearchBar::setText(std::string text) {
    m_field->setText(std::move(text));
}

const std::string& UISearchBar::placeholder() const {
    return m_field->placeholder();
}

void UISearchBar::setPlaceholder(std::string placeholder) {
    m_field->setPlaceholder(std::move(placeholder));
}

void UISearchBar::setShowsCancelButton(bool shows, bool) {
    // The flag drives layoutSubviews and the hidden state drives the button, so both change
    // together. The field's width depends on the flag, hence the new layout.
    setDrawn(m_showsCancelButton, shows);
    m_cancelButton->setHidden(!shows);
    setNeedsLayout();
}

void UISearchBar::setBarTintColor(std::optional<UIColor> color) {
    setDrawn(m_barTintColor, std::move(color));
    if (m_barTintColor)
        setBackgroundColor(m_barTintColor);
}

bool UISearchBar::becomeFirstResponder() {
    // The field takes the keyboard, not the bar itself, so isEditing also asks the field.
    return m_field->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponder() {
    return m_field->resignFirstResponder();
}

bool UISearchBar::isEditing() const {
    return m_field->isEditing();
}

void UISearchBar::fieldTextChanged() {
    // Keeps the bar alive to the end of the method, since the delegate may drop the last other
    // reference to it.
    auto self = sharedAs<UISearchBar>();
    if (auto delegate = m_delegate.lock())
        delegate->textDidChange(*this, m_field->text());
    if (auto controller = m_displayController.lock())
        controller->searchTextDidChange();
}

void UISearchBar::cancelPressed() {
    auto self = sharedAs<UISearchBar>();
    if (auto delegate = m_delegate.lock())
        delegate->searchBarCancelButtonClicked(*this);
    if (auto controller = m_displayController.lock())
        controller->searchBarCancelled();
}

void UISearchBar::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect b = bounds();
    // In a bar 320 wide and 44 high with the cancel button shown, the field is 320 - 16 - 52 = 252
    // wide and 28 high. It ends at x 260, and the button starts at 268. Without the button the
    // field is 304 wide. A bar smaller than its margins gives a zero size, not a negative one.
    CGFloat right = m_showsCancelButton ? CancelWidth : 0;
    m_field->setFrame(CGRectMake(FieldMargin, FieldMargin,
                                 std::max<CGFloat>(0, b.size.width - 2 * FieldMargin - right),
                                 std::max<CGFloat>(0, b.size.height - 2 * FieldMargin)));
    m_cancelButton->setFrame(CGRectMake(b.size.width - CancelWidth, 0, CancelWidth, b.size.height));
}
