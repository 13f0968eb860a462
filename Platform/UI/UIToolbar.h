#pragma once

#include "Platform/UI/UIView.h"

#include <memory>
#include <optional>
#include <vector>

class UIBarButtonItem;

// UIToolbar is a bar of items laid out from left to right: fixed spaces take their
// width, flexible spaces share what room is left equally, custom views keep their size,
// and title or image items become buttons that send their action. Items stand PaddingX
// points in from each edge and Spacing points apart, each centred vertically. A hairline
// marks the top edge. Main thread only.
class UIToolbar : public UIView {
  public:
    static constexpr CGFloat DefaultHeight = 44;
    static constexpr CGFloat PaddingX = 8;
    static constexpr CGFloat Spacing = 8;

    static std::shared_ptr<UIToolbar> create(CGRect frame = CGRectZero) { return make<UIToolbar>(frame); }
    void initWithFrame(CGRect frame) override;

    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items);
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated);
    // The bar's own colour (a light grey unless set) and its items' default tint.
    const std::optional<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<UIColor> color);
    UIColor itemTintColor() const;

    // The view shown for item i, once laid out; null for spaces.
    std::shared_ptr<UIView> viewForItemAtIndex(size_t index);

    void layoutSubviews() override;

  private:
    void rebuildItemViews();

    std::vector<std::shared_ptr<UIBarButtonItem>> m_items;
    // Parallel to m_items; null for spaces.
    std::vector<std::shared_ptr<UIView>> m_itemViews;
    bool m_itemsDirty = false;
    std::optional<UIColor> m_barTintColor;
    std::shared_ptr<UIView> m_hairline;
};
