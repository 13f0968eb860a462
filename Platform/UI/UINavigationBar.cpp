/*
 * Keeps a stack of navigation items and turns the last one into subviews: a title, a back button
 * naming the item below, and the left and right item views. Changes to the items, the item tint or
 * the title attributes only mark the content stale; the next layoutSubviews rebuilds the views,
 * then places them. Colours and images are looked up on the bar first and in the shared appearance
 * second. The background and the bottom line are painted by drawRect, apart from the subviews.
 */
#include "Platform/UI/UINavigationBar.h"

#include "Platform/Core/SharedState.h"
#include "Platform/UI/UIBarButtonItem.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageDrawing.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UINavigationItem.h"

#include <algorithm>

UINavigationBarAppearance& UINavigationBar::appearance() {
    static UINavigationBarAppearance proxy;
    static const SharedState::Reset reset(resetAppearance);
    return proxy;
}

// Assigns an empty look into the same proxy object, so references already handed out by
// appearance() stay valid.
void UINavigationBar::resetAppearance() {
    appearance() = UINavigationBarAppearance{};
}

void UINavigationBar::initWithFrame(CGRect frame) {
    // Only a frame with neither width nor height gets the standard height: CGRectZero becomes 0 by
    // 44, while a 320 by 0 frame keeps its height of 0.
    if (frame.size == CGSizeZero)
        frame.size.height = Height;
    UIView::initWithFrame(frame);
}

// Marks the views stale without touching them, so several changes before the next layout cost one
// rebuild.
void UINavigationBar::setNeedsContentUpdate() {
    m_contentDirty = true;
    setNeedsLayout();
    setNeedsDisplay();
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool) {
    // The old items let go of the bar before the new ones take it. In the other order an item
    // present in both lists would end up with no bar.
    for (auto& item : m_items)
        item->setNavigationBar({});
    m_items = std::move(items);
    auto self = std::static_pointer_cast<UINavigationBar>(shared_from_this());
    for (auto& item : m_items)
        item->setNavigationBar(self);
    setNeedsContentUpdate();
}

void UINavigationBar::pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool) {
    if (!item)
        return;
    item->setNavigationBar(std::static_pointer_cast<UINavigationBar>(shared_from_this()));
    m_items.push_back(item);
    setNeedsContentUpdate();
}

std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool) {
    if (m_items.empty())
        return nullptr;
    auto item = m_items.back();
    m_items.pop_back();
    item->setNavigationBar({});
    setNeedsContentUpdate();
    return item;
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const {
    return m_items.empty() ? nullptr : m_items.back();
}

// With items A, B, C this is B. The size is unsigned, so without the check 1 - 2 would wrap to a
// huge index.
std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

// Empty when neither the bar nor the appearance sets a colour; drawRect then falls back to a
// near-white.
std::optional<UIColor> UINavigationBar::barTintColor() const {
    return m_barTintColor ? m_barTintColor : appearance().barTintColor;
}

void UINavigationBar::setBarTintColor(std::optional<UIColor> color) {
    setDrawn(m_barTintColor, std::move(color));
}

UIColor UINavigationBar::barItemTintColor() const {
    if (m_itemTintColor)
        return *m_itemTintColor;
    if (appearance().tintColor)
        return *appearance().tintColor;
    return tintColor();
}

void UINavigationBar::setItemTintColor(std::optional<UIColor> color) {
    setDrawn(m_itemTintColor, std::move(color));
    // A redraw of the bar is not enough: the tint is handed to the back button and the item views
    // when they are built, so they must be built again.
    setNeedsContentUpdate();
}

// The two sets are not merged. If the bar's own attributes hold just a font, the appearance's
// title colour is ignored and the title is black.
NSAttributes UINavigationBar::titleTextAttributes() const {
    if (m_titleTextAttributes)
        return *m_titleTextAttributes;
    if (appearance().titleTextAttributes)
        return *appearance().titleTextAttributes;
    return {};
}

void UINavigationBar::setTitleTextAttributes(std::optional<NSAttributes> attributes) {
    setDrawn(m_titleTextAttributes, std::move(attributes));
    setNeedsContentUpdate();
}

std::shared_ptr<UIImage> UINavigationBar::backgroundImageForBarMetrics(UIBarMetrics) const {
    return m_backgroundImage ? m_backgroundImage : appearance().backgroundImage;
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics) {
    setDrawn(m_backgroundImage, std::move(image));
}

std::shared_ptr<UIImage> UINavigationBar::shadowImage() const {
    return m_shadowImage ? m_shadowImage : appearance().shadowImage;
}

void UINavigationBar::setShadowImage(std::shared_ptr<UIImage> image) {
    setDrawn(m_shadowImage, std::move(image));
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
    return item->barView(barItemTintColor());
}

void UINavigationBar::rebuildContent() {
    // Cleared first, so that a setNeedsContentUpdate arriving during the build is kept for the
    // next layout.
    m_contentDirty = false;
    // The views leave the bar before the pointers are dropped; resetting a pointer alone would
    // leave its view among the subviews.
    if (m_titleLabel)
        m_titleLabel->removeFromSuperview();
    if (m_titleView)
        m_titleView->removeFromSuperview();
    if (m_backButton)
        m_backButton->removeFromSuperview();
    for (auto& view : m_leftViews)
        view->removeFromSuperview();
    for (auto& view : m_rightViews)
        view->removeFromSuperview();
    m_titleLabel.reset();
    m_titleView.reset();
    m_backButton.reset();
    m_leftViews.clear();
    m_leftGaps.clear();
    m_rightViews.clear();
    m_rightGaps.clear();

    auto top = topItem();
    if (!top)
        return;
    // Fills views and gaps in step: gaps[i] is the extra space before views[i]. Fixed spaces add
    // up until the next real item, so spaces of 10 and 5 before a button give it a gap of 15; one
    // after the last item has no effect. Flexible spaces add nothing.
    auto collect = [this](const std::vector<std::shared_ptr<UIBarButtonItem>>& items,
                          std::vector<std::shared_ptr<UIView>>& views, std::vector<CGFloat>& gaps) {
        CGFloat pending = 0;
        for (auto& item : items) {
            if (!item)
                continue;
            if (item->isSystemItem() && item->systemItem() == UIBarButtonSystemItemFixedSpace) {
                pending += item->width();
                continue;
            }
            if (item->isSystemItem() && item->systemItem() == UIBarButtonSystemItemFlexibleSpace)
                continue;
            auto view = viewForItem(item);
            views.push_back(view);
            gaps.push_back(pending);
            pending = 0;
            addSubview(view);
        }
    };

    auto back = backItem();
    // Left items of the top item replace the back button unless that item says they supplement it.
    bool showsBack = back && !top->hidesBackButton() &&
                     (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showsBack) {
        std::string backTitle =
            back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        // "Back" stands in only for an untitled item. A back item with an empty title is taken at
        // its word and gives the bare arrow.
        if (!back->backBarButtonItem() && backTitle.empty())
            backTitle = "Back";
        m_backButton = UIButton::buttonWithType(UIButtonTypeCustom);
        m_backButton->setTitle(backTitle.empty() ? "\u2039" : "\u2039 " + backTitle, UIControlStateNormal);
        UIColor tint = barItemTintColor();
        m_backButton->setTitleColor(tint, UIControlStateNormal);
        m_backButton->setTitleColor(tint.colorWithAlphaComponent(0.3), UIControlStateHighlighted);
        m_backButton->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        m_backButton->setOutletName("backButton");
        m_backButton->sizeToFit();
        // Runs after sizeToFit, which needs the title and font in place. A 22 wide button is
        // widened to 30, a 70 wide one stays; the height becomes 30 either way.
        m_backButton->setFrame(CGRectMake(0, 0, std::max<CGFloat>(m_backButton->frame().size.width, 30), 30));
        // The bar owns the button and the button owns this action, so a strong pointer would keep
        // the bar alive for good. m_backAction is read at the tap, so setting it later needs no
        // rebuild.
        std::weak_ptr<UINavigationBar> weak = std::static_pointer_cast<UINavigationBar>(shared_from_this());
        m_backButton->addAction(
            [weak](const std::shared_ptr<UIControl>&) {
                if (auto bar = weak.lock())
                    if (bar->m_backAction)
                        bar->m_backAction();
            },
            UIControlEventTouchUpInside);
        addSubview(m_backButton);
    }
    collect(top->leftBarButtonItems(), m_leftViews, m_leftGaps);
    collect(top->rightBarButtonItems(), m_rightViews, m_rightGaps);

    if (top->titleView()) {
        m_titleView = top->titleView();
        addSubview(m_titleView);
    } else {
        m_titleLabel = UILabel::create();
        NSAttributes attributes = titleTextAttributes();
        m_titleLabel->setFont(attributes.font.value_or(UIFont::boldSystemFontOfSize(17)));
        m_titleLabel->setTextColor(attributes.foregroundColor.value_or(UIColor::blackColor()));
        m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
        m_titleLabel->setText(top->title());
        m_titleLabel->setOutletName("navigationTitle");
        addSubview(m_titleLabel);
    }
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    // The rebuild must come before the placing below, which reads the new views and their sizes.
    if (m_contentDirty)
        rebuildContent();
    CGFloat width = bounds().size.width;
    CGFloat height = bounds().size.height;
    auto centreY = [height](const std::shared_ptr<UIView>& view) {
        return (height - view->frame().size.height) / 2;
    };
    CGFloat left = 0;
    if (m_backButton) {
        CGRect f = m_backButton->frame();
        m_backButton->setFrame(CGRectMake(ItemSpacing, centreY(m_backButton), f.size.width, f.size.height));
        left = ItemSpacing + f.size.width;
    }
    // Items start 8 past the back button, or 16 from the edge without one. A 70 wide back button
    // ends at 78, so the first item sits at 86.
    CGFloat x = m_backButton ? left + ItemSpacing : EdgeMargin;
    for (size_t i = 0; i < m_leftViews.size(); ++i) {
        auto& view = m_leftViews[i];
        x += m_leftGaps[i];
        CGRect f = view->frame();
        view->setFrame(CGRectMake(x, centreY(view), f.size.width, f.size.height));
        x += f.size.width + ItemSpacing;
        // left is the end of the last view, without the spacing after it; the title adds its own.
        left = std::max(left, x - ItemSpacing);
    }
    CGFloat right = width;
    CGFloat rx = width - EdgeMargin;
    // Runs from the right edge inwards, so the first right item is the outermost. In a 320 wide
    // bar a 40 wide item sits at 264, and the next one ends at 256.
    for (size_t i = 0; i < m_rightViews.size(); ++i) {
        auto& view = m_rightViews[i];
        rx -= m_rightGaps[i];
        CGRect f = view->frame();
        rx -= f.size.width;
        view->setFrame(CGRectMake(rx, centreY(view), f.size.width, f.size.height));
        right = std::min(right, rx);
        rx -= ItemSpacing;
    }
    std::shared_ptr<UIView> title =
        m_titleView ? m_titleView : std::static_pointer_cast<UIView>(m_titleLabel);
    if (title) {
        CGSize size = m_titleView ? m_titleView->frame().size : m_titleLabel->sizeThatFits(CGSizeZero);
        // The room between the items, less 8 on both sides: with left 78 and right 264 it is 170.
        // Crowded items give 0, not a negative width.
        CGFloat maxWidth =
            std::max<CGFloat>(0, std::min(right, width) - std::max<CGFloat>(left, 0) - 2 * ItemSpacing);
        size.width = std::min(size.width, maxWidth);
        CGFloat tx = (width - size.width) / 2;
        // Centred in the bar, then pushed off the items: a 150 wide title would start at 85 but
        // moves to 86. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow.
        tx = std::clamp<CGFloat>(tx, left + ItemSpacing,
                                 std::max(left + ItemSpacing, right - ItemSpacing - size.width));
        if (m_titleView) {
            // A title view keeps its own frame unless it would cover the items.
            CGRect f = m_titleView->frame();
            if (f.origin.x < left || f.maxX() > right)
                m_titleView->setFrame(CGRectMake(tx, centreY(m_titleView), size.width, f.size.height));
        } else {
            m_titleLabel->setFrame(CGRectMake(tx, (height - size.height) / 2, size.width, size.height));
        }
    }
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const {
    return CGSizeMake(size.width, Height);
}

void UINavigationBar::drawRect(cairo_t* cr, CGRect) const {
    CGRect b = bounds();
    // The background reaches up under the status bar when the bar sits right below it.
    CGFloat extra = frame().origin.y > 0 ? frame().origin.y : 0;
    // In the bar's own coordinates, so a bar at y = 20 paints from -20 with a height of 64.
    CGRect background = CGRectMake(b.origin.x, b.origin.y - extra, b.size.width, b.size.height + extra);
    if (auto image = backgroundImageForBarMetrics(UIBarMetricsDefault)) {
        UIImageDrawing::draw(cr, *image, background, UIViewContentModeScaleToFill);
    } else {
        UIColor color = barTintColor().value_or(UIColor::colorWithWhite(0.97, 1));
        // The colour's own alpha is ignored; the fill is opaque.
        cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), 1);
        cairo_rectangle(cr, background.origin.x, background.origin.y, background.size.width,
                        background.size.height);
        cairo_fill(cr);
    }
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    // Painted last, so that the line lies over the background: for a 44 high bar it covers 43.5 to
    // 44.
    cairo_rectangle(cr, b.origin.x, b.maxY() - 0.5, b.size.width, 0.5);
    cairo_fill(cr);
}
