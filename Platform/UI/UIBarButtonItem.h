#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/UI/UIDisplayChanges.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIView;

enum UIBarButtonItemStyle : int {
    UIBarButtonItemStylePlain = 0,
    UIBarButtonItemStyleBordered,
    UIBarButtonItemStyleDone,
};

enum UIBarButtonSystemItem : int {
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel,
    UIBarButtonSystemItemEdit,
    UIBarButtonSystemItemSave,
    UIBarButtonSystemItemAdd,
    UIBarButtonSystemItemFlexibleSpace,
    UIBarButtonSystemItemFixedSpace,
};

// UIBarButtonItem is one item of a navigation bar or toolbar: a title or image that the
// bar shows as a button, a custom view shown as it is, or a fixed or flexible space.
// Its action is sent while its target (held weakly) lives.
class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
  public:
    using Action = std::function<void(const std::shared_ptr<UIBarButtonItem>& sender)>;

    static std::shared_ptr<UIBarButtonItem> createWithTitle(std::string title, UIBarButtonItemStyle style,
                                                            std::weak_ptr<void> target = {},
                                                            Action action = {});
    static std::shared_ptr<UIBarButtonItem> createWithImage(std::shared_ptr<UIImage> image,
                                                            UIBarButtonItemStyle style,
                                                            std::weak_ptr<void> target = {},
                                                            Action action = {});
    static std::shared_ptr<UIBarButtonItem> createWithCustomView(std::shared_ptr<UIView> view);
    static std::shared_ptr<UIBarButtonItem> createWithBarButtonSystemItem(UIBarButtonSystemItem item,
                                                                          std::weak_ptr<void> target = {},
                                                                          Action action = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { setDrawn(m_title, std::move(title)); }
    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image) { setDrawn(m_image, std::move(image)); }
    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style) { setDrawn(m_style, style); }
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<UIView> view) { setDrawn(m_customView, std::move(view)); }
    // The width of a fixed space (may be negative to pull the next item closer).
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat width) { setDrawn(m_width, width); }
    bool isSystemItem() const { return m_isSystemItem; }
    UIBarButtonSystemItem systemItem() const { return m_systemItem; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { setDrawn(m_enabled, enabled); }
    const std::optional<UIColor>& tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<UIColor> color) { setDrawn(m_tintColor, std::move(color)); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void setTarget(std::weak_ptr<void> target, Action action);
    // Sends the action (when the target is alive or none was given).
    void sendAction();
    // The view a bar shows for the item: its custom view, else a button 30 points high
    // with its image, or its title in its tint (else `barTint`), that sends the action.
    std::shared_ptr<UIView> barView(const UIColor& barTint);

  private:
    std::string m_title;
    std::shared_ptr<UIImage> m_image;
    UIBarButtonItemStyle m_style = UIBarButtonItemStylePlain;
    std::shared_ptr<UIView> m_customView;
    CGFloat m_width = 0;
    bool m_isSystemItem = false;
    UIBarButtonSystemItem m_systemItem = UIBarButtonSystemItemDone;
    bool m_enabled = true;
    std::optional<UIColor> m_tintColor;
    int m_tag = 0;
    bool m_hasTarget = false;
    std::weak_ptr<void> m_target;
    Action m_action;
};
