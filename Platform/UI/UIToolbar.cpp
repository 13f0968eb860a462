/*
 * Lays bar items out in a row and keeps a view for each item that has one. New items or a new bar
 * colour just mark the views as stale and ask for layout; the next layoutSubviews rebuilds them.
 * It then makes two passes over the items, one adding up the fixed widths and one placing views
 * from left to right.
 */
#include "Platform/UI/UIToolbar.h"

#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIDisplayChanges.h"

namespace {

bool isSpace(const UIBarButtonItem& item) {
    return item.isSystemItem() && (item.systemItem() == UIBarButtonSystemItemFlexibleSpace ||
                                   item.systemItem() == UIBarButtonSystemItemFixedSpace);
}

} // namespace

void UIToolbar::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor(247 / 255.0, 247 / 255.0, 247 / 255.0));
    // layoutSubviews uses the hairline without a null check, so it has to exist before the first
    // layout.
    m_hairline = UIView::create(CGRectMake(0, 0, frame.size.width, 0.5));
    m_hairline->setBackgroundColor(UIColor(178 / 255.0, 178 / 255.0, 178 / 255.0));
    addSubview(m_hairline);
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    setItems(std::move(items), false);
}

// The animated flag is ignored: the new items appear at the next layout either way.
void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    setDrawn(m_items, std::move(items));
    m_itemsDirty = true;
    setNeedsLayout();
}

void UIToolbar::setBarTintColor(std::optional<UIColor> color) {
    setDrawn(m_barTintColor, std::move(color));
    setBackgroundColor(m_barTintColor ? *m_barTintColor : UIColor(247 / 255.0, 247 / 255.0, 247 / 255.0));
    m_itemsDirty = true;
    setNeedsLayout();
}

UIColor UIToolbar::itemTintColor() const {
    return tintColor();
}

std::shared_ptr<UIView> UIToolbar::viewForItemAtIndex(size_t index) {
    // Rebuilds stale views first, so that the index refers to the current items. An index past the
    // end gives null, like a space.
    layoutIfNeeded();
    return index < m_itemViews.size() ? m_itemViews[index] : nullptr;
}

void UIToolbar::rebuildItemViews() {
    // Adding views below asks for another layout; that one finds the flag cleared and merely
    // positions the views again.
    m_itemsDirty = false;
    for (auto& view : m_itemViews)
        if (view)
            view->removeFromSuperview();
    m_itemViews.clear();
    for (auto& item : m_items) {
        std::shared_ptr<UIView> view = isSpace(*item) ? nullptr : item->barView(itemTintColor());
        if (view)
            addSubview(view);
        // Stored even when null, so that index i means the same item in both lists.
        m_itemViews.push_back(view);
    }
}

void UIToolbar::layoutSubviews() {
    UIView::layoutSubviews();
    if (m_itemsDirty)
        rebuildItemViews();
    CGRect b = bounds();
    m_hairline->setFrame(CGRectMake(0, 0, b.size.width, 0.5));
    // Views added by a rebuild lie above the hairline. Restacking asks for no layout, so this
    // cannot keep layouts going.
    bringSubviewToFront(m_hairline);

    // What the fixed parts take; the flexible spaces share the rest.
    CGFloat used = 2 * PaddingX;
    int flexible = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const auto& item = *m_items[i];
        if (i > 0)
            used += Spacing;
        if (item.isSystemItem() && item.systemItem() == UIBarButtonSystemItemFlexibleSpace)
            ++flexible;
        else if (m_itemViews[i])
            used += m_itemViews[i]->frame().size.width;
        else
            used += item.width();
    }
    // Two 40 point buttons around one flexible space in a 320 point bar use 16 for padding, 16 for
    // spacing and 80 for themselves, leaving 208. When the items overflow, the share is 0.
    CGFloat share = flexible > 0 ? std::max<CGFloat>(0, b.size.width - used) / flexible : 0;

    CGFloat x = PaddingX;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const auto& item = *m_items[i];
        if (i > 0)
            x += Spacing;
        if (item.isSystemItem() && item.systemItem() == UIBarButtonSystemItemFlexibleSpace) {
            // In that example the second button starts at 8 + 40 + 8 + 208 + 8 = 272 and ends at
            // 312, PaddingX short of the edge.
            x += share;
        } else if (auto& view = m_itemViews[i]) {
            CGSize size = view->frame().size;
            view->setFrame(CGRectMake(x, (b.size.height - size.height) / 2, size.width, size.height));
            x += size.width;
        } else {
            x += item.width();
        }
    }
}
