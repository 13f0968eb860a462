#include "Platform/UI/UINavigationItem.h"

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationBar.h"

std::shared_ptr<UINavigationItem> UINavigationItem::create(std::string title) {
    auto item = std::make_shared<UINavigationItem>();
    item->m_title = std::move(title);
    return item;
}

void UINavigationItem::changed() {
    if (auto bar = m_bar.lock())
        bar->setNeedsContentUpdate();
}

void UINavigationItem::setTitle(std::string title) {
    UIDisplayChanges::note();
    m_title = std::move(title);
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view) {
    UIDisplayChanges::note();
    m_titleView = std::move(view);
    changed();
}

void UINavigationItem::setPrompt(std::string prompt) {
    UIDisplayChanges::note();
    m_prompt = std::move(prompt);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    UIDisplayChanges::note();
    m_leftItems.clear();
    if (item)
        m_leftItems.push_back(std::move(item));
    changed();
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    UIDisplayChanges::note();
    m_leftItems = std::move(items);
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    UIDisplayChanges::note();
    m_rightItems.clear();
    if (item)
        m_rightItems.push_back(std::move(item));
    changed();
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    UIDisplayChanges::note();
    m_rightItems = std::move(items);
    changed();
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    UIDisplayChanges::note();
    m_backItem = std::move(item);
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides, bool) {
    UIDisplayChanges::note();
    m_hidesBackButton = hides;
    changed();
}

void UINavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    UIDisplayChanges::note();
    m_leftItemsSupplementBackButton = supplements;
    changed();
}
