/*
 * Holds what one screen contributes to a navigation bar and tells the bar when that changes. Each
 * setter passes the stored member and its new value to setDrawn, then calls changed(), which asks
 * the bar for a content update. The single-item calls are a view onto the item lists, so both
 * forms share the same state.
 */
#include "Platform/UI/UINavigationItem.h"

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UINavigationBar.h"

std::shared_ptr<UINavigationItem> UINavigationItem::create(std::string title) {
    auto item = std::make_shared<UINavigationItem>();
    item->m_title = std::move(title);
    return item;
}

namespace {

// The items of a side that shows one item, or none.
std::vector<std::shared_ptr<UIBarButtonItem>> barButtonItemsOf(std::shared_ptr<UIBarButtonItem> item) {
    // A null item becomes an empty list, not a list holding a null, so clearing a side leaves no
    // entry behind.
    if (!item)
        return {};
    return {std::move(item)};
}

} // namespace

// The bar is held weakly: an item no bar shows, or whose bar is gone, just keeps its new values.
void UINavigationItem::changed() {
    if (auto bar = m_bar.lock())
        bar->setNeedsContentUpdate();
}

void UINavigationItem::setTitle(std::string title) {
    setDrawn(m_title, std::move(title));
    changed();
}

void UINavigationItem::setTitleView(std::shared_ptr<UIView> view) {
    setDrawn(m_titleView, std::move(view));
    changed();
}

void UINavigationItem::setPrompt(std::string prompt) {
    setDrawn(m_prompt, std::move(prompt));
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return m_leftItems.empty() ? nullptr : m_leftItems.front();
}

// Replaces the whole left list: after three items were set, one item leaves one and null leaves
// none. The animation flag is ignored.
void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    setLeftBarButtonItems(barButtonItemsOf(std::move(item)));
}

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    setDrawn(m_leftItems, std::move(items));
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return m_rightItems.empty() ? nullptr : m_rightItems.front();
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool) {
    setRightBarButtonItems(barButtonItemsOf(std::move(item)));
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    setDrawn(m_rightItems, std::move(items));
    changed();
}

void UINavigationItem::setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    setDrawn(m_backItem, std::move(item));
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides, bool) {
    setDrawn(m_hidesBackButton, hides);
    changed();
}

void UINavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    setDrawn(m_leftItemsSupplementBackButton, supplements);
    changed();
}
