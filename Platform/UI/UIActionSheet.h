#pragma once

#include "Platform/UI/UIAlertBase.h"

#include <optional>

class UIActionSheet;

// Told about an action sheet's buttons and its dismissal; every default does nothing.
// Held weakly.
class UIActionSheetDelegate {
  public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(UIActionSheet& /*actionSheet*/, int /*buttonIndex*/) {}
    virtual void willPresentActionSheet(UIActionSheet& /*actionSheet*/) {}
    virtual void didPresentActionSheet(UIActionSheet& /*actionSheet*/) {}
    virtual void willDismissWithButtonIndex(UIActionSheet& /*actionSheet*/, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(UIActionSheet& /*actionSheet*/, int /*buttonIndex*/) {}
};

// UIActionSheet offers a choice of actions in a panel at the bottom of the screen: the
// destructive button (when given) first, then the other buttons in order, then the
// cancel button (when given) last, which is also its cancel index.
class UIActionSheet : public UIAlertBase {
  public:
    static std::shared_ptr<UIActionSheet> create(std::string title,
                                                 std::weak_ptr<UIActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles = {});
    // For subclasses made with make<T>(): sets the title and buttons as create() does.
    void initWithTitle(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                       std::optional<std::string> cancelButtonTitle,
                       std::optional<std::string> destructiveButtonTitle,
                       const std::vector<std::string>& otherButtonTitles);

    std::shared_ptr<UIActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    int destructiveButtonIndex() const { return destructiveIndex(); }
    void setDestructiveButtonIndex(int index) { setDestructiveIndex(index); }
    int firstOtherButtonIndex() const;

    // Every way of showing a sheet shows it over the whole screen.
    void showInView(const std::shared_ptr<UIView>& view);
    void showFromToolbar(const std::shared_ptr<UIView>& toolbar) { showInView(toolbar); }
    void showFromTabBar(const std::shared_ptr<UIView>& tabBar) { showInView(tabBar); }

  protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void layoutContent(const std::vector<std::shared_ptr<UIButton>>& buttons) override;

  private:
    std::weak_ptr<UIActionSheetDelegate> m_delegate;
};
