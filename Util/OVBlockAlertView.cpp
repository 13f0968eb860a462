#include "Util/OVBlockAlertView.h"

std::shared_ptr<OVBlockAlertView>
OVBlockAlertView::create(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate>,
                         std::optional<std::string> cancelButtonTitle,
                         const std::vector<std::string>& otherButtonTitles) {
    auto alert = make<OVBlockAlertView>();
    // Held weakly by the alert, so being its own delegate makes no cycle.
    alert->initWithTitle(std::move(title), std::move(message), std::weak_ptr<UIAlertViewDelegate>(alert),
                         std::move(cancelButtonTitle), otherButtonTitles);
    return alert;
}

void OVBlockAlertView::didDismissWithButtonIndex(UIAlertView&, int buttonIndex) {
    // Taken out before it runs: it is let go once it has run, even when it shows this
    // alert again or frees its owner.
    auto block = std::move(m_clickBlock);
    m_clickBlock = nullptr;
    if (block)
        block(*this, buttonIndex);
}
