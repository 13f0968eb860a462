/*
 * Builds bar items from a title, an image, a custom view or a system item, and turns them into the
 * views a bar shows. barView() hands out the custom view itself, or makes a new button on each
 * call from the item's looks at that moment, so a later change shows only in a newly made button.
 * A press comes back through sendAction(), which decides whether the action runs. Both need the
 * item to be owned by a shared_ptr.
 */
#include "Platform/UI/UIBarButtonItem.h"

#include "Platform/UI/UIButton.h"
#include "Platform/UI/UILabel.h"
#include "Platform/UI/UIView.h"

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithTitle(std::string title,
                                                                  UIBarButtonItemStyle style,
                                                                  std::weak_ptr<void> target, Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->setTarget(std::move(target), std::move(action));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithImage(std::shared_ptr<UIImage> image,
                                                                  UIBarButtonItemStyle style,
                                                                  std::weak_ptr<void> target, Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->setTarget(std::move(target), std::move(action));
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::createWithCustomView(std::shared_ptr<UIView> view) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

namespace {

// The title a system item shows; empty for those drawn as an image.
std::string_view systemItemTitle(UIBarButtonSystemItem item) {
    switch (item) {
    case UIBarButtonSystemItemDone:
        return "Done";
    case UIBarButtonSystemItemCancel:
        return "Cancel";
    case UIBarButtonSystemItemEdit:
        return "Edit";
    case UIBarButtonSystemItemSave:
        return "Save";
    case UIBarButtonSystemItemAdd:
        return "+";
    // The two space items land here and so have an empty title.
    default:
        return {};
    }
}

} // namespace

std::shared_ptr<UIBarButtonItem>
UIBarButtonItem::createWithBarButtonSystemItem(UIBarButtonSystemItem systemItem, std::weak_ptr<void> target,
                                               Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->m_isSystemItem = true;
    item->m_systemItem = systemItem;
    item->m_title = systemItemTitle(systemItem);
    // The done style is what makes barView() draw the title in bold.
    if (systemItem == UIBarButtonSystemItemDone)
        item->m_style = UIBarButtonItemStyleDone;
    item->setTarget(std::move(target), std::move(action));
    return item;
}

void UIBarButtonItem::setTarget(std::weak_ptr<void> target, Action action) {
    // Read before the move, which empties `target`. An empty or already dead target counts as
    // none, so the action is then sent without a check.
    m_hasTarget = !target.expired();
    m_target = std::move(target);
    m_action = std::move(action);
}

void UIBarButtonItem::sendAction() {
    if (!m_action || !m_enabled)
        return;
    auto self = shared_from_this();
    if (m_hasTarget) {
        // The lock holds the target for the length of the action, as `self` holds the item. A
        // target that has died since it was set silences the item.
        auto target = m_target.lock();
        if (!target)
            return;
        m_action(self);
    } else {
        m_action(self);
    }
}

std::shared_ptr<UIView> UIBarButtonItem::barView(const UIColor& barTint) {
    auto item = shared_from_this();
    if (item->customView())
        return item->customView();
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // The item's own tint wins over the bar's. It colours titles only; an image is set as it is.
    UIColor tint = item->tintColor() ? *item->tintColor() : barTint;
    if (item->image()) {
        button->setImage(item->image(), UIControlStateNormal);
    } else {
        button->setTitle(item->title(), UIControlStateNormal);
        button->setTitleColor(tint, UIControlStateNormal);
        button->setTitleColor(tint.colorWithAlphaComponent(0.3), UIControlStateHighlighted);
        button->titleLabel()->setFont(item->style() == UIBarButtonItemStyleDone
                                          ? UIFont::boldSystemFontOfSize(17)
                                          : UIFont::systemFontOfSize(17));
    }
    button->setEnabled(item->isEnabled());
    button->sizeToFit();
    CGRect f = button->frame();
    // The fitted width is kept but never falls below 30: a title 18 wide gives 30, one 54 wide
    // stays 54.
    button->setFrame(CGRectMake(0, 0, std::max<CGFloat>(f.size.width, 30), 30));
    // Held weakly, so the button does not keep the item alive; a press after the item has gone
    // does nothing.
    std::weak_ptr<UIBarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](const std::shared_ptr<UIControl>&) {
            if (auto strong = weakItem.lock())
                strong->sendAction();
        },
        UIControlEventTouchUpInside);
    return button;
}
