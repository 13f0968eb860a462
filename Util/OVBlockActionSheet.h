#pragma once

#include "Platform/UI/UIActionSheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// OVBlockActionSheet is the action sheet's counterpart of OVBlockAlertView: it reports
// the pressed button to one block and is always its own delegate. Buttons: the
// destructive one (when given) first, then the others in order, then the cancel button
// (when given) last, which is also the sheet's cancel index. The block runs once, after
// the dismissal, and is let go when it has run. Main thread only.
class OVBlockActionSheet : public UIActionSheet, public UIActionSheetDelegate {
  public:
    using ClickBlock = std::function<void(OVBlockActionSheet& actionSheet, int buttonIndex)>;

    static std::shared_ptr<OVBlockActionSheet> create(std::string title,
                                                      std::weak_ptr<UIActionSheetDelegate> ignoredDelegate,
                                                      std::optional<std::string> cancelButtonTitle,
                                                      std::optional<std::string> destructiveButtonTitle,
                                                      const std::vector<std::string>& otherButtonTitles = {});

    const ClickBlock& clickBlock() const { return m_clickBlock; }
    void setClickBlock(ClickBlock block) { m_clickBlock = std::move(block); }
    std::shared_ptr<void> userData() const { return m_userData.lock(); }
    void setUserData(std::weak_ptr<void> userData) { m_userData = std::move(userData); }

    void didDismissWithButtonIndex(UIActionSheet& actionSheet, int buttonIndex) override;

  private:
    ClickBlock m_clickBlock;
    std::weak_ptr<void> m_userData;
};
