/*
 * Lays the buttons out and moves the selection. Both the initial selection and a lifted finger go
 * through setSelectedIndex, which sets frames, selected states and notifications in one pass over
 * the buttons.
 */
#include "Queries/SegmentedControl.h"

#include "Platform/UI/UIButton.h"
#include "Platform/UI/UITouch.h"

#include <cmath>

void SegmentedControl::initialize() {
    setBackgroundColor(UIColor::clearColor());
    buttons.clear();
    for (auto& view : subviews()) {
        if (auto button = std::dynamic_pointer_cast<UIButton>(view)) {
            button->setBackgroundColor(UIColor::clearColor());
            button->setUserInteractionEnabled(false);
            buttons.push_back(button);
        }
    }
    // Resetting to -1 gets the next call past the same-index check, so the new buttons are laid
    // out even when index 0 was already selected.
    m_selectedIndex = -1;
    setSelectedIndex(0);
}

void SegmentedControl::setSelectedIndex(long index) {
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    if (buttons.empty())
        return;
    CGFloat width = bounds().size.width / CGFloat(buttons.size());
    for (size_t k = 0; k < buttons.size(); ++k) {
        auto& button = buttons[k];
        button->setFrame(CGRectMake(CGFloat(k) * width, 0, width, bounds().size.height));
        button->setSelected(long(k) == index);
        if (onButtonStateChange)
            onButtonStateChange(button);
    }
}

void SegmentedControl::touchesEnded(const UITouchSet& touches, UIEvent* /*event*/) {
    if (touches.empty() || buttons.empty())
        return;
    CGFloat x = touches.front()->locationInView(self<UIView>()).x;
    CGFloat width = bounds().size.width / CGFloat(buttons.size());
    // With three buttons in a width of 300, x = 150 gives floor(150 / 100) = 1, the middle button.
    setSelectedIndex(long(std::floor(x / width)));
}
