#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UIBarButtonItem;
class UIButton;
class UIImage;
class UILabel;
class UINavigationItem;

enum UIBarMetrics : int { UIBarMetricsDefault = 0, UIBarMetricsLandscapePhone };
enum UIBarStyle : int { UIBarStyleDefault = 0, UIBarStyleBlack };

// The look every navigation bar takes unless it sets its own (the bar's appearance
// proxy). Tests reset it.
struct UINavigationBarAppearance {
    std::optional<UIColor> barTintColor;
    std::optional<UIColor> tintColor;
    std::optional<NSAttributes> titleTextAttributes;
    std::shared_ptr<UIImage> backgroundImage;
    std::shared_ptr<UIImage> shadowImage;
};

// UINavigationBar shows the top navigation item: its title (or title view) in the
// middle, its left items (or a back button leading to the item below) and its right
// items. Items made of a title or image become buttons tinted with the bar's tint;
// custom views are shown as they are, centred vertically. The bar's background (its
// bar tint or background image) reaches up under the status bar.
class UINavigationBar : public UIView {
  public:
    static constexpr CGFloat Height = 44;
    static constexpr CGFloat EdgeMargin = 16;
    static constexpr CGFloat ItemSpacing = 8;

    static UINavigationBarAppearance& appearance();
    static void resetAppearance();

    static std::shared_ptr<UINavigationBar> create(CGRect frame = CGRectZero) {
        return make<UINavigationBar>(frame);
    }
    void initWithFrame(CGRect frame) override;

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated = false);
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    std::optional<UIColor> barTintColor() const;
    void setBarTintColor(std::optional<UIColor> color);
    UIColor barItemTintColor() const;
    void setItemTintColor(std::optional<UIColor> color);
    NSAttributes titleTextAttributes() const;
    void setTitleTextAttributes(std::optional<NSAttributes> attributes);
    std::shared_ptr<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics);
    std::shared_ptr<UIImage> shadowImage() const;
    void setShadowImage(std::shared_ptr<UIImage> image);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent) { setDrawn(m_translucent, translucent); }
    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle style) { setDrawn(m_barStyle, style); }

    // What the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // The views shown now (valid after layout): the title label (null when a title
    // view shows), the back button (null when none shows), and the item views.
    std::shared_ptr<UILabel> titleLabel() const { return m_titleLabel; }
    std::shared_ptr<UIButton> backButton() const { return m_backButton; }
    const std::vector<std::shared_ptr<UIView>>& leftViews() const { return m_leftViews; }
    const std::vector<std::shared_ptr<UIView>>& rightViews() const { return m_rightViews; }

    void setNeedsContentUpdate();
    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(cairo_t* cr, CGRect rect) const override;

  private:
    void rebuildContent();
    std::shared_ptr<UIView> viewForItem(const std::shared_ptr<UIBarButtonItem>& item);

    std::vector<std::shared_ptr<UINavigationItem>> m_items;
    std::optional<UIColor> m_barTintColor;
    std::optional<UIColor> m_itemTintColor;
    std::optional<NSAttributes> m_titleTextAttributes;
    std::shared_ptr<UIImage> m_backgroundImage;
    std::shared_ptr<UIImage> m_shadowImage;
    bool m_translucent = true;
    UIBarStyle m_barStyle = UIBarStyleDefault;
    std::function<void()> m_backAction;
    bool m_contentDirty = true;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIView> m_titleView;
    std::shared_ptr<UIButton> m_backButton;
    std::vector<std::shared_ptr<UIView>> m_leftViews;
    std::vector<CGFloat> m_leftGaps;
    std::vector<std::shared_ptr<UIView>> m_rightViews;
    std::vector<CGFloat> m_rightGaps;
};
