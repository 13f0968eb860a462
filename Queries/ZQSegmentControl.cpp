/*
 * Builds a strip of equal-width tab buttons over a background image and keeps one of them selected
 * as the user taps. Titles set before building are only stored; initSegmentControl creates the
 * buttons from them, and later changes go through reloadTitles to the existing buttons. A tap
 * updates the selection, starts the line's slide and only then tells the delegate, which thus sees
 * the new state.
 */
#include "Queries/ZQSegmentControl.h"

#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UILabel.h"
#include "Util/ScreenScale.h"

#include <algorithm>

void ZQSegmentControl::setTitles(std::vector<ZQSegmentTitle> titles) {
    m_titles = std::move(titles);
    reloadTitles();
}

// Stops at the shorter of the two lists: before building there are no buttons and nothing happens,
// and buttons beyond the new titles keep their old ones.
void ZQSegmentControl::reloadTitles() {
    for (size_t i = 0; i < buttons.size() && i < m_titles.size(); ++i)
        applyTitle(*buttons[i], m_titles[i]);
}

// Building indexes every non-empty list up to this count, so the lists that are used must be
// equally long.
size_t ZQSegmentControl::tabCount() const {
    return std::max({normalImages.size(), m_titles.size(), highlightImages.size()});
}

void ZQSegmentControl::applyTitle(UIButton& button, const ZQSegmentTitle& title) const {
    UIFont font = UIFont::systemFontOfSize(16 * screenScaleFactor());
    button.titleLabel()->setFont(font);
    if (auto* plain = std::get_if<std::string>(&title)) {
        button.setTitle(*plain, UIControlStateNormal);
        button.setTitle(*plain, UIControlStateSelected);
        button.setTitleColor(colorN, UIControlStateNormal);
        button.setTitleColor(colorH, UIControlStateSelected);
        return;
    }
    // The font replaces whatever the title carried, over its whole length; its other attributes
    // remain.
    NSAttributedString attributed = std::get<NSAttributedString>(title);
    attributed.addFont(font, NSMakeRange(0, attributed.length()));
    button.setAttributedTitle(attributed, UIControlStateNormal);
    button.setAttributedTitle(attributed, UIControlStateSelected);
}

// Buttons are appended to the list, so a second call would add another set over the first.
void ZQSegmentControl::initSegmentControl() {
    auto background = UIImageView::create(bounds());
    background->setImage(UIImage::imageNamed(backgroundImage));
    background->setUserInteractionEnabled(true);
    insertSubview(background, 0);

    size_t count = tabCount();
    if (count == 0)
        return;
    CGFloat width = frame().size.width / CGFloat(count);
    auto self = this->self<ZQSegmentControl>();
    for (size_t i = 0; i < count; ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setTag(FirstTag + int(i));
        if (!m_titles.empty())
            applyTitle(*button, m_titles[i]);
        if (!normalImages.empty())
            button->setBackgroundImage(UIImage::imageNamed(normalImages[i]), UIControlStateNormal);
        // One image serves both states, so a tab looks the same while pressed as when selected.
        if (!highlightImages.empty()) {
            auto image = UIImage::imageNamed(highlightImages[i]);
            button->setBackgroundImage(image, UIControlStateHighlighted);
            button->setBackgroundImage(image, UIControlStateSelected);
        }
        button->setFrame(CGRectMake(CGFloat(i) * width, 0, width, bounds().size.height));
        button->addTarget(self, &ZQSegmentControl::clickedButton, UIControlEventTouchUpInside);
        button->setBackgroundColor(UIColor::clearColor());
        buttons.push_back(button);
        addSubview(button);
    }
    if (bottomLineColor) {
        CGFloat height = frame().size.height;
        // Inset by 5 at each side: in a strip 320 wide with four tabs, the line runs from 5 to 75.
        bottomLine = UIView::create(CGRectMake(5, height - 2, width - 10, 2));
        bottomLine->setBackgroundColor(bottomLineColor);
        addSubview(bottomLine);
    }
    setSelectedBtnAnIndex(0);
}

void ZQSegmentControl::setSelectedBtnAnIndex(long index) {
    if (index >= 0 && size_t(index) < buttons.size())
        buttons[size_t(index)]->setSelected(true);
}

void ZQSegmentControl::clickedButton(const std::shared_ptr<UIButton>& button) {
    if (!button)
        return;
    // The delegate may rebuild what the strip shows; keep the strip alive meanwhile.
    auto self = this->self<ZQSegmentControl>();
    for (auto& each : buttons)
        each->setSelected(false);
    button->setSelected(true);
    // The tag gives the position back: 1113 is tab 2. With four tabs in 320 points the line then
    // moves to 2 × 80 + 5 = 165.
    long index = button->tag() - FirstTag;
    if (bottomLine && !buttons.empty()) {
        CGFloat x = frame().size.width / CGFloat(buttons.size()) * CGFloat(index) + 5;
        auto line = bottomLine;
        UIView::animateWithDuration(LineAnimationDuration, [line, x] {
            CGRect frame = line->frame();
            frame.origin.x = x;
            line->setFrame(frame);
        });
    }
    if (auto listener = delegate.lock())
        listener->clickedAtIndex(*this, index, button);
}
