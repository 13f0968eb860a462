/*
 * Resolves what a button shows for its current state and pushes it to a label and an image view
 * that are made on demand. Changes to the title, title colour, images or state go to
 * updateContent, which looks up each attribute, updates the subviews and asks for layout;
 * layoutSubviews then places image and title side by side. The background image takes another
 * path: drawRect looks it up when the button paints. Making a subview runs updateContent again
 * from inside itself, so titleLabel and imageView must store the new pointer before they call it.
 */
#include "Platform/UI/UIButton.h"

#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/UIImageDrawing.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"

#include <cmath>

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = make<UIButton>();
    button->m_type = type;
    // These four types start with a 22 by 22 frame; the others keep the frame that make gives them
    // and must be sized by the caller.
    if (type == UIButtonTypeContactAdd || type == UIButtonTypeInfoDark || type == UIButtonTypeInfoLight ||
        type == UIButtonTypeDetailDisclosure)
        button->setFrame(CGRectMake(0, 0, 22, 22));
    return button;
}

// Searches for one attribute at a time, so a state's title can come from one entry and its image
// from another. An entry whose attribute is empty counts as no entry and the search goes on. For
// selected and highlighted together, with titles set only for highlighted and normal, the combined
// key and the selected key give nothing and the highlighted title is returned. The getter must
// return something that tests false when empty, such as an optional or a shared_ptr.
template <class Getter>
auto UIButton::lookup(unsigned state, Getter getter) const -> decltype(getter(StateContent{})) {
    if (auto it = m_content.find(state); it != m_content.end())
        if (auto value = getter(it->second))
            return value;
    // A combined state falls back to its parts before the normal state.
    for (unsigned part :
         {static_cast<unsigned>(UIControlStateDisabled), static_cast<unsigned>(UIControlStateSelected),
          static_cast<unsigned>(UIControlStateHighlighted)}) {
        // A state equal to the part was already tried by the exact search above. The order of the
        // list decides which part wins when several have a value: disabled, then selected, then
        // highlighted.
        if ((state & part) && state != part)
            if (auto it = m_content.find(part); it != m_content.end())
                if (auto value = getter(it->second))
                    return value;
    }
    if (auto it = m_content.find(UIControlStateNormal); it != m_content.end())
        return getter(it->second);
    return {};
}

// Passing nullopt clears the title of this state, which then falls back as in lookup. An empty
// string is still a value: it stops the fallback and the button shows no text.
void UIButton::setTitle(std::optional<std::string> title, unsigned state) {
    setDrawn(m_content[state].title, std::move(title));
    updateContent();
}

void UIButton::setAttributedTitle(std::optional<NSAttributedString> title, unsigned state) {
    setDrawn(m_content[state].attributedTitle, std::move(title));
    updateContent();
}

void UIButton::setTitleColor(std::optional<UIColor> color, unsigned state) {
    setDrawn(m_content[state].titleColor, std::move(color));
    updateContent();
}

void UIButton::setTitleShadowColor(std::optional<UIColor> color, unsigned state) {
    setDrawn(m_content[state].titleShadowColor, std::move(color));
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state) {
    setDrawn(m_content[state].image, std::move(image));
    updateContent();
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state) {
    setDrawn(m_content[state].backgroundImage, std::move(image));
    updateContent();
}

std::optional<std::string> UIButton::titleForState(unsigned state) const {
    return lookup(state, [](const StateContent& c) { return c.title; });
}

std::optional<NSAttributedString> UIButton::attributedTitleForState(unsigned state) const {
    return lookup(state, [](const StateContent& c) { return c.attributedTitle; });
}

// A colour found by lookup, including one set for the normal state, wins over the defaults below.
// Without one, a custom button is white in every state and the other types follow the tint.
UIColor UIButton::titleColorForState(unsigned state) const {
    if (auto color = lookup(state, [](const StateContent& c) { return c.titleColor; }))
        return *color;
    if (m_type == UIButtonTypeCustom)
        return UIColor::whiteColor();
    // Tested before highlighted, so a button that is both gets the grey, not the faded tint.
    if (state & UIControlStateDisabled)
        return UIColor::colorWithWhite(0.5, 0.5);
    UIColor tint = tintColor();
    return (state & UIControlStateHighlighted) ? tint.colorWithAlphaComponent(0.3) : tint;
}

std::shared_ptr<UIImage> UIButton::imageForState(unsigned state) const {
    return lookup(state, [](const StateContent& c) { return c.image; });
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(unsigned state) const {
    return lookup(state, [](const StateContent& c) { return c.backgroundImage; });
}

// Never returns null: asking for the label creates it, even on a button without a title, where
// updateContent then hides it.
std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!m_titleLabel) {
        m_titleLabel = UILabel::create();
        m_titleLabel->setFont(UIFont::systemFontOfSize(15));
        m_titleLabel->setTextAlignment(NSTextAlignmentCenter);
        addSubview(m_titleLabel);
        updateContent();
    }
    return m_titleLabel;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!m_imageView) {
        m_imageView = UIImageView::create();
        m_imageView->setContentMode(UIViewContentModeCenter);
        // Index 0 puts the image view behind the title label, whichever of the two was made first.
        insertSubview(m_imageView, 0);
        updateContent();
    }
    return m_imageView;
}

// Insets change only where the subviews lie, not what they show, so a new layout is enough and
// updateContent is not needed.
void UIButton::setContentEdgeInsets(UIEdgeInsets insets) {
    setDrawn(m_contentEdgeInsets, insets);
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
    setDrawn(m_titleEdgeInsets, insets);
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets) {
    setDrawn(m_imageEdgeInsets, insets);
    setNeedsLayout();
}

void UIButton::stateDidChange() {
    updateContent();
}

// When a title and an image appear for the first time together, the calls nest: the first makes
// the label, the second, inside titleLabel, fills it and makes the image view, and the third,
// inside imageView, fills both and asks for layout. The outer two return early because the work is
// done by then.
void UIButton::updateContent() {
    unsigned current = state();
    auto attributed = attributedTitleForState(current);
    auto title = titleForState(current);
    if ((attributed || title) && !m_titleLabel) {
        titleLabel();
        return; // titleLabel() came back here with the label in place
    }
    if (m_titleLabel) {
        // The attributed title wins wherever lookup found it. An attributed title set for normal
        // therefore also hides a plain title set for highlighted.
        if (attributed)
            m_titleLabel->setAttributedText(attributed);
        else
            m_titleLabel->setText(title.value_or(""));
        m_titleLabel->setTextColor(titleColorForState(current));
        m_titleLabel->setHidden(!attributed && !title);
    }
    auto image = imageForState(current);
    if (image && !m_imageView) {
        imageView();
        return;
    }
    if (m_imageView) {
        m_imageView->setImage(image);
        m_imageView->setHidden(!image);
    }
    setNeedsLayout();
}

// Natural size of the title, measured without a width limit; layoutSubviews does the clamping. A
// missing, hidden or empty label takes no room.
CGSize UIButton::titleSize() const {
    if (!m_titleLabel || m_titleLabel->isHidden() || m_titleLabel->text().empty())
        return CGSizeZero;
    return m_titleLabel->sizeThatFits(CGSizeMake(CGFLOAT_MAX_VALUE, CGFLOAT_MAX_VALUE));
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    CGRect content = UIEdgeInsetsInsetRect(bounds(), m_contentEdgeInsets);
    CGSize imageSize = m_imageView && !m_imageView->isHidden()
                           ? UIImageDrawing::sizeOf(m_imageView->image().get())
                           : CGSizeZero;
    CGSize textSize = titleSize();
    imageSize.width = std::min(imageSize.width, content.size.width);
    imageSize.height = std::min(imageSize.height, content.size.height);
    // The image gets its width first and the title takes what is left. With 100 points of content,
    // a 30 point image and a 90 point title, the title is cut to 70. The lower bound of 0 covers
    // an image that fills the whole width.
    textSize.width = std::min(textSize.width, std::max<CGFloat>(0, content.size.width - imageSize.width));
    textSize.height = std::min(textSize.height, content.size.height);
    CGFloat total = imageSize.width + textSize.width;
    CGFloat x;
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignmentLeft:
        x = content.origin.x;
        break;
    case UIControlContentHorizontalAlignmentRight:
        x = content.maxX() - total;
        break;
    case UIControlContentHorizontalAlignmentFill:
        x = content.origin.x;
        // Stretches the label over the rest of the width. The total above is not updated, which is
        // fine here because x does not use it.
        textSize.width = std::max<CGFloat>(0, content.size.width - imageSize.width);
        break;
    default:
        // Centres image and title as one block: in 200 points from origin 0, a 20 point image and
        // a 60 point title give x = 60, and the title starts at 80.
        x = content.origin.x + (content.size.width - total) / 2;
        break;
    }
    auto verticalPlace = [&](CGFloat height) {
        switch (contentVerticalAlignment()) {
        case UIControlContentVerticalAlignmentTop:
            return content.origin.y;
        case UIControlContentVerticalAlignmentBottom:
            return content.maxY() - height;
        // Fill also ends here, so under it the title stays centred at its own height; only the
        // image is stretched, further down.
        default:
            return content.origin.y + (content.size.height - height) / 2;
        }
    };
    if (m_imageView) {
        CGRect imageFrame = CGRectMake(x, verticalPlace(imageSize.height), imageSize.width, imageSize.height);
        if (contentVerticalAlignment() == UIControlContentVerticalAlignmentFill)
            imageFrame = CGRectMake(x, content.origin.y, imageSize.width, content.size.height);
        // The part's own insets are applied after both places are worked out, so they never move
        // the other part. A left inset of 10 with a right inset of -10 shifts by 10 and keeps the
        // width; a left inset alone also narrows the frame.
        m_imageView->setFrame(UIEdgeInsetsInsetRect(imageFrame, m_imageEdgeInsets));
    }
    if (m_titleLabel) {
        CGRect titleFrame =
            CGRectMake(x + imageSize.width, verticalPlace(textSize.height), textSize.width, textSize.height);
        m_titleLabel->setFrame(UIEdgeInsetsInsetRect(titleFrame, m_titleEdgeInsets));
    }
}

// Ignores the size offered and returns the unclamped size of the content, without the title and
// image edge insets or the background image. A 20 by 20 image, a 41.3 by 18 title and content
// insets of 5 on each side give 71.3 by 30, rounded up to 72 by 30.
CGSize UIButton::sizeThatFits(CGSize) const {
    CGSize imageSize = m_imageView && !m_imageView->isHidden()
                           ? UIImageDrawing::sizeOf(m_imageView->image().get())
                           : CGSizeZero;
    CGSize textSize = titleSize();
    CGFloat width = imageSize.width + textSize.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right;
    CGFloat height =
        std::max(imageSize.height, textSize.height) + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom;
    // Applies to UIButtonTypeRoundedRect too, which has the same value as the system type.
    if (m_type == UIButtonTypeSystem && height < 30)
        height = 30;
    return CGSizeMake(std::ceil(width), std::ceil(height));
}

void UIButton::drawRect(cairo_t* cr, CGRect) const {
    // Stretched over the full bounds; the content edge insets do not apply to the background.
    if (auto background = currentBackgroundImage())
        UIImageDrawing::draw(cr, *background, bounds(), UIViewContentModeScaleToFill);
}
