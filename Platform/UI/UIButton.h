/*
 * Declares a control whose look is worked out from a table of entries per state instead of being
 * stored as current values. The getters for the current content pass state() to the matching
 * getter for a given state, which searches m_content through the private lookup template. The
 * overrides of stateDidChange, layoutSubviews and drawRect tie that table to the control's state,
 * the subview frames and the painting.
 */
#pragma once

#include "Platform/Graphics/NSAttributedString.h"
#include "Platform/UI/UIControl.h"
#include "Platform/UI/UIDisplayChanges.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

enum UIButtonType : int {
    UIButtonTypeCustom = 0,
    UIButtonTypeSystem,
    UIButtonTypeDetailDisclosure,
    UIButtonTypeInfoLight,
    UIButtonTypeInfoDark,
    UIButtonTypeContactAdd,
    // An alias, so a switch over the type cannot have a case for both names.
    UIButtonTypeRoundedRect = UIButtonTypeSystem,
};

// UIButton is a control with a title, an image and a background image for each state
// (normal, highlighted, disabled, selected; a state with none set shows the normal
// state's). The image sits left of the title, both placed in the bounds less the
// content edge insets by the content alignment, each shifted by its own edge insets.
// The title label and image view are subviews made on first use.
class UIButton : public UIControl {
  public:
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    // Leaves the type at UIButtonTypeCustom; no setter changes it later, so any other type has to
    // come from buttonWithType.
    static std::shared_ptr<UIButton> create(CGRect frame = CGRectZero) { return make<UIButton>(frame); }

    UIButtonType buttonType() const { return m_type; }

    void setTitle(std::optional<std::string> title, unsigned state);
    void setAttributedTitle(std::optional<NSAttributedString> title, unsigned state);
    void setTitleColor(std::optional<UIColor> color, unsigned state);
    void setTitleShadowColor(std::optional<UIColor> color, unsigned state);
    void setImage(std::shared_ptr<UIImage> image, unsigned state);
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state);

    std::optional<std::string> titleForState(unsigned state) const;
    std::optional<NSAttributedString> attributedTitleForState(unsigned state) const;
    UIColor titleColorForState(unsigned state) const;
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;

    // Looked up afresh on each call, fallback included, so the answer follows the state and may
    // come from another state's entry.
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::optional<NSAttributedString> currentAttributedTitle() const {
        return attributedTitleForState(state());
    }
    UIColor currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Both accessors create their subview when it is missing, so a call made just to look at it
    // adds a view to the button. Code that must not do so tests the member pointers instead, as
    // layoutSubviews does.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { setDrawn(m_adjustsImageWhenHighlighted, adjusts); }
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool adjusts) { setDrawn(m_adjustsImageWhenDisabled, adjusts); }
    bool showsTouchWhenHighlighted() const { return m_showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows) { setDrawn(m_showsTouchWhenHighlighted, shows); }

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    // The size passed is irrelevant, as sizeThatFits ignores its argument.
    CGSize intrinsicContentSize() const override { return sizeThatFits(CGSizeZero); }
    void drawRect(cairo_t* cr, CGRect rect) const override;

  protected:
    void stateDidChange() override;

  private:
    // What was set for one state. An empty optional or null pointer means "not set here" and sends
    // lookup on to the next candidate, so the fields need no separate flags.
    struct StateContent {
        std::optional<std::string> title;
        std::optional<NSAttributedString> attributedTitle;
        std::optional<UIColor> titleColor;
        std::optional<UIColor> titleShadowColor;
        std::shared_ptr<UIImage> image;
        std::shared_ptr<UIImage> backgroundImage;
    };
    // Defined in UIButton.cpp, so it can be used only there. The return type is that of the
    // getter, which lets one search serve optionals and shared pointers.
    template <class Getter>
    auto lookup(unsigned state, Getter getter) const -> decltype(getter(StateContent{}));
    void updateContent();
    CGSize titleSize() const;

    UIButtonType m_type = UIButtonTypeCustom;
    // Keyed by the whole state value with its bits combined, so highlighted and selected together
    // is an entry of its own. A setter creates the entry on first use, and clearing a value leaves
    // the entry in place.
    std::map<unsigned, StateContent> m_content;
    // Null until the label is first needed, like m_imageView below; layout and measuring must test
    // for that. Once made, the view is hidden when there is nothing to show, not removed.
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UIEdgeInsets m_contentEdgeInsets;
    UIEdgeInsets m_titleEdgeInsets;
    UIEdgeInsets m_imageEdgeInsets;
    bool m_adjustsImageWhenHighlighted = true;
    bool m_adjustsImageWhenDisabled = true;
    bool m_showsTouchWhenHighlighted = false;
};
