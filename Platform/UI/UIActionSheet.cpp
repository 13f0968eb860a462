/*
 * Fills in an action sheet on top of UIAlertBase: it adds the buttons in a fixed order, passes the
 * base's presentation and dismissal hooks on to the delegate, and arranges the buttons the base
 * hands to layoutContent. Indexes tie these together: the value addButtonWithTitle returns is
 * stored as the cancel or destructive index, and layoutContent later compares each button's
 * position with it. The hooks do nothing once the delegate has gone.
 */
#include "Platform/UI/UIActionSheet.h"

#include "Platform/UI/CALayer.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"

namespace {
constexpr CGFloat SheetMargin = 8;
constexpr CGFloat SheetButtonHeight = 44;
} // namespace

std::shared_ptr<UIActionSheet> UIActionSheet::create(std::string title,
                                                     std::weak_ptr<UIActionSheetDelegate> delegate,
                                                     std::optional<std::string> cancelButtonTitle,
                                                     std::optional<std::string> destructiveButtonTitle,
                                                     const std::vector<std::string>& otherButtonTitles) {
    auto sheet = make<UIActionSheet>();
    sheet->initWithTitle(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                         std::move(destructiveButtonTitle), otherButtonTitles);
    return sheet;
}

void UIActionSheet::initWithTitle(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                                  std::optional<std::string> cancelButtonTitle,
                                  std::optional<std::string> destructiveButtonTitle,
                                  const std::vector<std::string>& otherButtonTitles) {
    setTitle(std::move(title));
    m_delegate = std::move(delegate);
    // The order of these calls decides the indexes that delegates receive. A destructive title,
    // two others and a cancel title give 0, then 1 and 2, then 3; without the destructive title
    // the others start at 0. A missing optional adds no button and leaves its index alone, while
    // an empty string still adds one.
    if (destructiveButtonTitle)
        setDestructiveIndex(addButtonWithTitle(*destructiveButtonTitle));
    for (const auto& other : otherButtonTitles)
        addButtonWithTitle(other);
    if (cancelButtonTitle)
        setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
}

// Searches by exclusion instead of assuming a fixed offset, so it still holds after the indexes
// are changed through their setters. A destructive button at 0 followed by others gives 1; a sheet
// with only destructive and cancel buttons gives NoButton.
int UIActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex() && i != destructiveIndex())
            return i;
    return NoButton;
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>&) {
    show();
}

void UIActionSheet::willPresent() {
    // Locking gives a strong reference that keeps the delegate alive for the whole call, even if
    // its owner drops it meanwhile.
    if (auto delegate = m_delegate.lock())
        delegate->willPresentActionSheet(*this);
}

void UIActionSheet::didPresent() {
    if (auto delegate = m_delegate.lock())
        delegate->didPresentActionSheet(*this);
}

void UIActionSheet::clicked(int index) {
    if (auto delegate = m_delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
}

void UIActionSheet::willDismiss(int index) {
    if (auto delegate = m_delegate.lock())
        delegate->willDismissWithButtonIndex(*this, index);
}

void UIActionSheet::didDismiss(int index) {
    if (auto delegate = m_delegate.lock())
        delegate->didDismissWithButtonIndex(*this, index);
}

void UIActionSheet::layoutContent(const std::vector<std::shared_ptr<UIButton>>& buttons) {
    CGRect b = bounds();
    CGFloat width = b.size.width - 2 * SheetMargin;
    auto panel = UIView::create();
    panel->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    panel->layer().setCornerRadius(4);
    panel->setClipsToBounds(true);
    CGFloat y = 0;
    if (!title().empty()) {
        auto label = UILabel::create();
        label->setText(title());
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextColor(UIColor::grayColor());
        label->setNumberOfLines(0);
        label->setTextAlignment(NSTextAlignmentCenter);
        // The unlimited height lets the wrapped title report how tall it is at this width, and
        // that height then sizes the label.
        CGSize size = label->sizeThatFits(CGSizeMake(width - 32, CGFLOAT_MAX_VALUE));
        label->setFrame(CGRectMake(16, 12, width - 32, size.height));
        panel->addSubview(label);
        // Leaves 12 points above and below the label: a title 16 points tall puts the first button
        // at 40. Without a title the buttons start at 0.
        y = size.height + 24;
    }
    std::shared_ptr<UIButton> cancel;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& button = buttons[i];
        button->titleLabel()->setFont(UIFont::systemFontOfSize(20));
        if (static_cast<int>(i) == destructiveIndex())
            button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
        // The cancel button is kept out of the panel and does not advance y, so the other rows
        // stay contiguous wherever its index falls.
        if (static_cast<int>(i) == cancelButtonIndex()) {
            button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(20));
            cancel = button;
            continue;
        }
        button->setFrame(CGRectMake(0, y, width, SheetButtonHeight));
        panel->addSubview(button);
        y += SheetButtonHeight;
    }
    // Positions are worked up from the bottom edge, once y holds the panel's full height. In a
    // view 480 tall with y at 132 and a cancel button, cancelHeight is 52 and top is 480 - 8 - 52
    // - 132 = 288. The panel then ends at 420 and the cancel holder starts at 428, one margin
    // lower.
    CGFloat cancelHeight = cancel ? SheetButtonHeight + SheetMargin : 0;
    CGFloat top = b.size.height - SheetMargin - cancelHeight - y;
    panel->setFrame(CGRectMake(SheetMargin, top, width, y));
    addSubview(panel);
    if (cancel) {
        auto holder = UIView::create(CGRectMake(SheetMargin, b.size.height - SheetMargin - SheetButtonHeight,
                                                width, SheetButtonHeight));
        holder->setBackgroundColor(UIColor::whiteColor());
        holder->layer().setCornerRadius(4);
        cancel->setFrame(CGRectMake(0, 0, width, SheetButtonHeight));
        holder->addSubview(cancel);
        addSubview(holder);
    }
}
