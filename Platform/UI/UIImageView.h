#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <memory>
#include <vector>

class UIImage;

// UIImageView shows an image placed by the content mode, or, while animating, its
// animation images one after the other over the animation duration (repeating
// `animationRepeatCount` times, 0 for ever). The frame shown is worked out from the run
// loop's clock, so a manual clock moves the animation. Image views take no touches
// unless told to.
class UIImageView : public UIView {
  public:
    static std::shared_ptr<UIImageView> create(CGRect frame = CGRectZero) { return make<UIImageView>(frame); }
    // An image view sized to the image.
    static std::shared_ptr<UIImageView> createWithImage(std::shared_ptr<UIImage> image);
    UIImageView();

    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage> image);
    const std::shared_ptr<UIImage>& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(std::shared_ptr<UIImage> image) {
        setDrawn(m_highlightedImage, std::move(image));
    }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { setDrawn(m_highlighted, highlighted); }

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return m_animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) {
        setDrawn(m_animationImages, std::move(images));
    }
    // Seconds for one pass over the images; 0 means 1/30 s per image.
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double duration) { setDrawn(m_animationDuration, duration); }
    int animationRepeatCount() const { return m_animationRepeatCount; }
    void setAnimationRepeatCount(int count) { setDrawn(m_animationRepeatCount, count); }
    void startAnimating();
    void stopAnimating();
    // True from startAnimating until stopAnimating or the last repeat has run.
    bool isAnimating() const;
    // The image shown now: the current animation image while animating, else the
    // (highlighted) image.
    std::shared_ptr<UIImage> displayedImage() const;

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void drawRect(cairo_t* cr, CGRect rect) const override;

  private:
    double passDuration() const;
    std::shared_ptr<UIImage> m_image;
    std::shared_ptr<UIImage> m_highlightedImage;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<UIImage>> m_animationImages;
    double m_animationDuration = 0;
    int m_animationRepeatCount = 0;
    bool m_animating = false;
    double m_animationStart = 0;
};
