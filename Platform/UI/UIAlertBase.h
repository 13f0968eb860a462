#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <string>
#include <vector>

class UIButton;

// UIAlertBase holds what alerts and action sheets share: a title, an ordered list of
// button titles (a button's index is its place in the list), the cancel and
// destructive indexes, and the way they are shown and dismissed. A shown one floats
// over every window in the application's alert window, and the application keeps it
// alive until it is dismissed. Pressing a button tells the subclass "clicked", then
// dismisses with that index: "will dismiss" at once, the view goes, and "did dismiss"
// runs on the next turn of the run loop, once the view is gone.
class UIAlertBase : public UIView {
  public:
    static constexpr int NoButton = -1;

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // The empty text for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // The index of the first button with this title, or NoButton.
    int indexOfButtonWithTitle(const std::string& title) const;
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(int index) { setDrawn(m_cancelButtonIndex, index); }
    bool isVisible() const { return m_visible; }

    void show();
    // What a tap on the button does; an index out of range does nothing.
    void pressButtonAtIndex(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

    void layoutSubviews() override;

  protected:
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(int /*index*/) {}
    virtual void willDismiss(int /*index*/) {}
    virtual void didDismiss(int /*index*/) {}
    // Builds the visible parts; `buttons` are made by the base, one per title.
    virtual void layoutContent(const std::vector<std::shared_ptr<UIButton>>& buttons) = 0;
    int destructiveIndex() const { return m_destructiveButtonIndex; }
    void setDestructiveIndex(int index) { setDrawn(m_destructiveButtonIndex, index); }
    void rebuild();

  private:
    std::string m_title;
    std::vector<std::string> m_buttonTitles;
    int m_cancelButtonIndex = NoButton;
    int m_destructiveButtonIndex = NoButton;
    bool m_visible = false;
    bool m_dirty = true;
    std::vector<std::shared_ptr<UIView>> m_content;
};
