#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/UI/CATransform3D.h"
#include "Platform/UI/UIDisplayChanges.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CAAnimation;
class UIImage;
class UIView;

// CALayer holds what a view looks like beyond its frame and colour (corner radius,
// border, shadow, masking) and may carry sublayers of its own, such as text layers.
// Every view has one layer, which reads and writes the view's frame, background
// colour, alpha and hidden state; a layer made on its own keeps those itself.
// Animations added to a layer stay for their duration, then are removed and their
// delegate told. Main thread only.
class CALayer : public std::enable_shared_from_this<CALayer> {
  public:
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }
    CALayer() = default;
    virtual ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    CGRect frame() const;
    void setFrame(CGRect frame);
    CGRect bounds() const;
    std::optional<UIColor> backgroundColor() const;
    void setBackgroundColor(std::optional<UIColor> color);
    float opacity() const;
    void setOpacity(float opacity);
    bool isHidden() const;
    void setHidden(bool hidden);

    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat radius) { setDrawn(m_cornerRadius, radius); }
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat width) { setDrawn(m_borderWidth, width); }
    UIColor borderColor() const { return m_borderColor; }
    void setBorderColor(const UIColor& color) { setDrawn(m_borderColor, color); }
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { setDrawn(m_masksToBounds, masks); }

    UIColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const UIColor& color) { setDrawn(m_shadowColor, color); }
    float shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(float opacity) { setDrawn(m_shadowOpacity, opacity); }
    CGFloat shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(CGFloat radius) { setDrawn(m_shadowRadius, radius); }
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset) { setDrawn(m_shadowOffset, offset); }
    const std::optional<CGRect>& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<CGRect> path) { setDrawn(m_shadowPath, std::move(path)); }

    CGFloat contentsScale() const { return m_contentsScale; }
    void setContentsScale(CGFloat scale) { m_contentsScale = scale; }
    const std::shared_ptr<UIImage>& contents() const { return m_contents; }
    void setContents(std::shared_ptr<UIImage> image) { setDrawn(m_contents, std::move(image)); }
    const CATransform3D& transform() const { return m_transform; }
    void setTransform(const CATransform3D& transform) { setDrawn(m_transform, transform); }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    // The view whose layer this is; null for a layer made on its own.
    UIView* view() const { return m_view; }

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return m_sublayers; }
    std::shared_ptr<CALayer> superlayer() const { return m_superlayer.lock(); }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, size_t index);
    void removeFromSuperlayer();

    // Adds an animation under a key (a new animation under the same key replaces the
    // old one, which is told it did not finish); an empty key keeps every one.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key = {});
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();

    // Draws the layer's own contents (not its background, border or sublayers), in its
    // bounds' coordinates. The base draws `contents`, when set, over its bounds.
    virtual void drawInContext(cairo_t* cr) const;

  private:
    friend class UIView;
    void finishAnimation(const std::string& key, const std::shared_ptr<CAAnimation>& animation,
                         bool finished);

    UIView* m_view = nullptr;
    CGRect m_frame;
    std::optional<UIColor> m_backgroundColor;
    float m_opacity = 1;
    bool m_hidden = false;
    CGFloat m_cornerRadius = 0;
    CGFloat m_borderWidth = 0;
    UIColor m_borderColor = UIColor::blackColor();
    bool m_masksToBounds = false;
    UIColor m_shadowColor = UIColor::blackColor();
    float m_shadowOpacity = 0;
    CGFloat m_shadowRadius = 3;
    CGSize m_shadowOffset{0, -3};
    std::optional<CGRect> m_shadowPath;
    CGFloat m_contentsScale = 1;
    std::shared_ptr<UIImage> m_contents;
    CATransform3D m_transform;
    std::string m_name;
    std::vector<std::shared_ptr<CALayer>> m_sublayers;
    std::weak_ptr<CALayer> m_superlayer;
    std::vector<std::pair<std::string, std::shared_ptr<CAAnimation>>> m_animations;
    uint64_t m_anonymousAnimations = 0;
};
