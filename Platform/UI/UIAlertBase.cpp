/*
 * Runs an alert from editing to dismissal. Changes to the title or buttons mark the content dirty,
 * and the next layout pass discards the old child views and has the subclass build new ones.
 * Showing, pressing and dismissing call the subclass hooks in order, with m_visible turning away
 * calls that come at the wrong time.
 */
#include "Platform/UI/UIAlertBase.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIScreen.h"

void UIAlertBase::setTitle(std::string title) {
    setDrawn(m_title, std::move(title));
    rebuild();
}

int UIAlertBase::addButtonWithTitle(const std::string& title) {
    m_buttonTitles.push_back(title);
    rebuild();
    return static_cast<int>(m_buttonTitles.size()) - 1;
}

std::string UIAlertBase::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
}

int UIAlertBase::indexOfButtonWithTitle(const std::string& title) const {
    for (size_t i = 0; i < m_buttonTitles.size(); ++i)
        if (m_buttonTitles[i] == title)
            return static_cast<int>(i);
    return NoButton;
}

void UIAlertBase::rebuild() {
    m_dirty = true;
    setNeedsLayout();
}

void UIAlertBase::show() {
    if (m_visible)
        return;
    auto self = std::static_pointer_cast<UIAlertBase>(shared_from_this());
    willPresent();
    m_visible = true;
    setFrame(UIScreen::mainScreen()->bounds());
    UIApplication::sharedApplication()->presentAlert(self);
    // The frame is already set, since layoutContent measures from the bounds. Laying out now puts
    // the content in place before didPresent runs.
    rebuild();
    layoutIfNeeded();
    didPresent();
}

void UIAlertBase::pressButtonAtIndex(int index) {
    if (!m_visible || index < 0 || index >= numberOfButtons())
        return;
    // Holds the alert through both calls. If the clicked hook dismisses the alert itself, the
    // dismissal below finds m_visible false and returns, so the dismissal hooks do not run twice.
    auto self = std::static_pointer_cast<UIAlertBase>(shared_from_this());
    clicked(index);
    dismissWithClickedButtonIndex(index, true);
}

void UIAlertBase::dismissWithClickedButtonIndex(int index, bool) {
    if (!m_visible)
        return;
    // NOTE: We keep ourselves until "did dismiss" has run: the application lets go of
    // the alert as it leaves the screen, and the caller may hold no reference.
    auto self = std::static_pointer_cast<UIAlertBase>(shared_from_this());
    willDismiss(index);
    m_visible = false;
    UIApplication::sharedApplication()->dismissAlert(self);
    RunLoop::main().post([self, index]() { self->didDismiss(index); });
}

void UIAlertBase::layoutSubviews() {
    UIView::layoutSubviews();
    // Passes that follow no edit keep the existing views; otherwise each layout would throw away
    // and remake the buttons.
    if (!m_dirty)
        return;
    m_dirty = false;
    // This is a copy of the list, so removing children does not disturb the loop.
    auto children = subviews();
    for (auto& child : children)
        child->removeFromSuperview();
    std::vector<std::shared_ptr<UIButton>> buttons;
    // The alert holds its buttons as descendants and they hold these actions, so a strong capture
    // would form a cycle and the alert would never be freed.
    std::weak_ptr<UIAlertBase> weak = std::static_pointer_cast<UIAlertBase>(shared_from_this());
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setTitle(buttonTitleAtIndex(i), UIControlStateNormal);
        button->setTag(i);
        button->addAction(
            [weak, i](const std::shared_ptr<UIControl>&) {
                if (auto self = weak.lock())
                    self->pressButtonAtIndex(i);
            },
            UIControlEventTouchUpInside);
        buttons.push_back(button);
    }
    layoutContent(buttons);
}
