#pragma once

#include "Platform/UI/UIAlertView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// OVBlockAlertView is an alert that reports the pressed button to one block instead of
// a delegate object. It is always its own delegate: a delegate passed when it is made is
// ignored. The cancel button (when there is a cancel title) has index 0 and the other
// buttons follow in the order of their titles.
//
// The block runs once, after the alert has been dismissed, so whatever it shows comes
// up once the alert is gone. It is let go as soon as it has run: a block that owns its
// screen until it has run never keeps the screen and the alert alive for each other.
// The platform keeps a shown alert alive until it is dismissed. Main thread only.
class OVBlockAlertView : public UIAlertView, public UIAlertViewDelegate {
  public:
    using ClickBlock = std::function<void(OVBlockAlertView& alertView, int buttonIndex)>;

    static std::shared_ptr<OVBlockAlertView> create(std::string title, std::string message,
                                                    std::weak_ptr<UIAlertViewDelegate> ignoredDelegate,
                                                    std::optional<std::string> cancelButtonTitle,
                                                    const std::vector<std::string>& otherButtonTitles = {});

    const ClickBlock& clickBlock() const { return m_clickBlock; }
    void setClickBlock(ClickBlock block) { m_clickBlock = std::move(block); }
    // A slot for the caller, not owned and never read here.
    std::shared_ptr<void> userData() const { return m_userData.lock(); }
    void setUserData(std::weak_ptr<void> userData) { m_userData = std::move(userData); }

    void didDismissWithButtonIndex(UIAlertView& alertView, int buttonIndex) override;

  private:
    ClickBlock m_clickBlock;
    std::weak_ptr<void> m_userData;
};
