#pragma once

#include "Platform/UI/UIDisplayChanges.h"

#include <memory>
#include <string>
#include <vector>

class UIBarButtonItem;
class UINavigationBar;
class UIView;

// UINavigationItem is what a screen shows in the navigation bar while it is on top:
// a title or title view, items on the left and right, and the back item that the
// next screen pushed shows as its back button. A change shows at the next layout of
// the bar that holds the item.
class UINavigationItem {
  public:
    static std::shared_ptr<UINavigationItem> create(std::string title = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<UIView>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<UIView> view);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt);

    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return m_leftItems; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return m_rightItems; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);
    bool leftItemsSupplementBackButton() const { return m_leftItemsSupplementBackButton; }
    void setLeftItemsSupplementBackButton(bool supplements);

    // The bar that shows this item (set by the bar).
    void setNavigationBar(std::weak_ptr<UINavigationBar> bar) { m_bar = std::move(bar); }

  private:
    void changed();
    std::string m_title;
    std::shared_ptr<UIView> m_titleView;
    std::string m_prompt;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_leftItems;
    std::vector<std::shared_ptr<UIBarButtonItem>> m_rightItems;
    std::shared_ptr<UIBarButtonItem> m_backItem;
    bool m_hidesBackButton = false;
    bool m_leftItemsSupplementBackButton = false;
    std::weak_ptr<UINavigationBar> m_bar;
};
