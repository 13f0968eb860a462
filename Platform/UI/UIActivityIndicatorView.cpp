/*
 * Sizes, shows and draws a wheel of twelve spokes. The style chooses both the colour and the side
 * length, with sizeThatFits as the single source of that length for the constructor, initWithFrame
 * and style changes. Starting and stopping set the animating flag and the visibility, and drawRect
 * paints from the current bounds and colour.
 */
#include "Platform/UI/UIActivityIndicatorView.h"

#include <cmath>
#include <numbers>

std::shared_ptr<UIActivityIndicatorView>
UIActivityIndicatorView::createWithStyle(UIActivityIndicatorViewStyle style) {
    auto view = make<UIActivityIndicatorView>();
    view->setActivityIndicatorViewStyle(style);
    return view;
}

UIActivityIndicatorView::UIActivityIndicatorView() {
    setUserInteractionEnabled(false);
    setOpaque(false);
    // A new wheel is stopped and m_hidesWhenStopped defaults to true, so it has to begin hidden.
    UIView::setHidden(true);
    CGSize size = sizeThatFits(CGSizeZero);
    setBounds(CGRectMake(0, 0, size.width, size.height));
}

void UIActivityIndicatorView::initWithFrame(CGRect frame) {
    // Made without a size, the wheel takes its style's.
    if (frame.size == CGSizeZero)
        frame.size = sizeThatFits(CGSizeZero);
    UIView::initWithFrame(frame);
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
    setDrawn(m_style, style);
    setDrawn(m_color,
             style == UIActivityIndicatorViewStyleGray ? UIColor::grayColor() : UIColor::whiteColor());
    // The centre is saved and put back so that a change between 20 and 37 points grows or shrinks
    // the wheel about its middle.
    CGPoint c = center();
    CGSize size = sizeThatFits(CGSizeZero);
    setBounds(CGRectMake(0, 0, size.width, size.height));
    setCenter(c);
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // A stopped wheel follows the new setting at once, so passing false reveals it; a running one
    // stays as it is until stopAnimating.
    if (!m_animating)
        setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
    setDrawn(m_animating, true);
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    setDrawn(m_animating, false);
    if (m_hidesWhenStopped)
        setHidden(true);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    CGFloat side = m_style == UIActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
    return CGSizeMake(side, side);
}

void UIActivityIndicatorView::drawRect(cairo_t* cr, CGRect) const {
    CGRect b = bounds();
    CGFloat radius = std::min(b.size.width, b.size.height) / 2;
    CGFloat cx = b.midX(), cy = b.midY();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, radius * 0.18);
    for (int spoke = 0; spoke < 12; ++spoke) {
        double angle = spoke * std::numbers::pi / 6;
        // Opacity climbs evenly from 0.25 at spoke 0 to 1 at spoke 11, which gives the wheel its
        // trailing look.
        double fade = 0.25 + 0.75 * spoke / 11.0;
        cairo_set_source_rgba(cr, m_color.red(), m_color.green(), m_color.blue(), m_color.alpha() * fade);
        // With a radius of 10, each spoke runs from 5 to 9.2 points from the centre and is 1.8
        // wide.
        cairo_move_to(cr, cx + std::cos(angle) * radius * 0.5, cy + std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, cx + std::cos(angle) * radius * 0.92, cy + std::sin(angle) * radius * 0.92);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}
