/*
 * Declares an activity wheel whose style determines its size and colour and whose running state,
 * together with m_hidesWhenStopped, determines whether it shows.
 */
#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

enum UIActivityIndicatorViewStyle : int {
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite,
    UIActivityIndicatorViewStyleGray,
};

// The spinning wheel: 37 points square in the large style, 20 otherwise. It hides
// itself while stopped unless told not to.
class UIActivityIndicatorView : public UIView {
  public:
    static std::shared_ptr<UIActivityIndicatorView> createWithStyle(UIActivityIndicatorViewStyle style);
    UIActivityIndicatorView();
    void initWithFrame(CGRect frame) override;

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    // Also resets the colour to the style's own, so a colour given to setColor lasts only until
    // the next style change.
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    const UIColor& color() const { return m_color; }
    void setColor(const UIColor& color) { setDrawn(m_color, color); }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    CGSize sizeThatFits(CGSize size) const override;
    // The size depends on the style alone and sizeThatFits ignores its argument, so passing zero
    // is enough.
    CGSize intrinsicContentSize() const override { return sizeThatFits(CGSizeZero); }
    void drawRect(cairo_t* cr, CGRect rect) const override;

  private:
    // The constructor body reads this through sizeThatFits, so the default here is what makes a
    // new wheel 20 points square.
    UIActivityIndicatorViewStyle m_style = UIActivityIndicatorViewStyleWhite;
    UIColor m_color = UIColor::whiteColor();
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};
