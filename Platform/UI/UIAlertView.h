#pragma once

#include "Platform/UI/UIAlertBase.h"

#include <optional>

class UIAlertView;
class UITextField;

// Told about an alert's buttons and its dismissal; every default does nothing. Held
// weakly.
class UIAlertViewDelegate {
  public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(UIAlertView& /*alertView*/, int /*buttonIndex*/) {}
    virtual void willPresentAlertView(UIAlertView& /*alertView*/) {}
    virtual void didPresentAlertView(UIAlertView& /*alertView*/) {}
    virtual void willDismissWithButtonIndex(UIAlertView& /*alertView*/, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(UIAlertView& /*alertView*/, int /*buttonIndex*/) {}
};

enum UIAlertViewStyle : int {
    UIAlertViewStyleDefault = 0,
    UIAlertViewStyleSecureTextInput,
    UIAlertViewStylePlainTextInput,
    UIAlertViewStyleLoginAndPasswordInput,
};

// UIAlertView asks the user a question with a title, a message and buttons: the cancel
// button (when a cancel title is given) has index 0, the other buttons follow in the
// order of their titles. It is shown in a box in the middle of the screen; the delegate
// hears of the press, then of the dismissal (see UIAlertBase).
class UIAlertView : public UIAlertBase {
  public:
    static std::shared_ptr<UIAlertView> create(std::string title, std::string message,
                                               std::weak_ptr<UIAlertViewDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});
    // For subclasses made with make<T>(): sets the texts and buttons as create() does.
    void initWithTitle(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                       std::optional<std::string> cancelButtonTitle,
                       const std::vector<std::string>& otherButtonTitles);

    const std::string& message() const { return m_message; }
    void setMessage(std::string message);
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The first button after the cancel button, or NoButton.
    int firstOtherButtonIndex() const;
    UIAlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(UIAlertViewStyle style);
    // The text fields of the input styles (0, and 1 for login and password).
    std::shared_ptr<UITextField> textFieldAtIndex(int index);

  protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void layoutContent(const std::vector<std::shared_ptr<UIButton>>& buttons) override;

  private:
    std::string m_message;
    std::weak_ptr<UIAlertViewDelegate> m_delegate;
    UIAlertViewStyle m_style = UIAlertViewStyleDefault;
    std::vector<std::shared_ptr<UITextField>> m_textFields;
};
