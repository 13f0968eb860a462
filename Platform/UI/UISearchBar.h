#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <memory>
#include <optional>
#include <string>

class UIButton;
class UISearchBar;
class UISearchDisplayController;
class UITextField;

// What a search bar asks and tells its delegate; every question defaults to yes.
// Held weakly.
class UISearchBarDelegate {
  public:
    virtual ~UISearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(UISearchBar& /*searchBar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(UISearchBar& /*searchBar*/) {}
    virtual bool searchBarShouldEndEditing(UISearchBar& /*searchBar*/) { return true; }
    virtual void searchBarTextDidEndEditing(UISearchBar& /*searchBar*/) {}
    virtual void textDidChange(UISearchBar& /*searchBar*/, const std::string& /*searchText*/) {}
    // The keyboard's search key.
    virtual void searchBarSearchButtonClicked(UISearchBar& /*searchBar*/) {}
    virtual void searchBarCancelButtonClicked(UISearchBar& /*searchBar*/) {}
};

enum UISearchBarStyle : int {
    UISearchBarStyleDefault = 0,
    UISearchBarStyleProminent,
    UISearchBarStyleMinimal,
};

// UISearchBar is a bar with a text field for a search and, when shown, a cancel button
// at its right. It becomes and resigns the first responder through its field. Typing
// tells the delegate of every change; the keyboard's return key is its search key and
// tells the delegate, which decides whether the keyboard goes. A search display
// controller made with the bar hears of the same events, after the delegate, and
// manages the search from them. Main thread only.
class UISearchBar : public UIView {
  public:
    static constexpr CGFloat DefaultHeight = 44;
    // The platform's own title, in the device's language.
    static constexpr const char* CancelTitle = "取消";

    static std::shared_ptr<UISearchBar> create(CGRect frame = CGRectZero) { return make<UISearchBar>(frame); }
    UISearchBar();
    void initWithFrame(CGRect frame) override;
    ~UISearchBar() override;

    const std::string& text() const;
    // Sets the text as code does: the delegate hears nothing.
    void setText(std::string text);
    const std::string& placeholder() const;
    void setPlaceholder(std::string placeholder);
    std::shared_ptr<UISearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UISearchBarDelegate> delegate) { m_delegate = std::move(delegate); }

    bool showsCancelButton() const { return m_showsCancelButton; }
    void setShowsCancelButton(bool shows) { setShowsCancelButton(shows, false); }
    void setShowsCancelButton(bool shows, bool animated);
    UISearchBarStyle searchBarStyle() const { return m_searchBarStyle; }
    void setSearchBarStyle(UISearchBarStyle style) { setDrawn(m_searchBarStyle, style); }
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { setDrawn(m_translucent, translucent); }
    const std::optional<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<UIColor> color);

    std::shared_ptr<UITextField> textField() const { return m_field; }
    std::shared_ptr<UIButton> cancelButton() const { return m_cancelButton; }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditing() const;

    void layoutSubviews() override;

  private:
    friend class UISearchDisplayController;
    class FieldDelegate;
    void fieldTextChanged();
    void cancelPressed();

    std::shared_ptr<UITextField> m_field;
    std::shared_ptr<UIButton> m_cancelButton;
    std::shared_ptr<FieldDelegate> m_fieldDelegate;
    std::weak_ptr<UISearchBarDelegate> m_delegate;
    std::weak_ptr<UISearchDisplayController> m_displayController;
    bool m_showsCancelButton = false;
    UISearchBarStyle m_searchBarStyle = UISearchBarStyleDefault;
    bool m_translucent = true;
    std::optional<UIColor> m_barTintColor;
};
