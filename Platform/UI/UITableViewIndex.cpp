/*
 * Shows a vertical strip of titles and turns touches on it into title positions. Setting titles
 * rebuilds one label per title, and layout gives the labels equal bands of the height. Touch start
 * and movement both go through report(), which maps the finger with indexAtPoint() and passes the
 * position to the callback.
 */
#include "Platform/UI/UITableViewIndex.h"

#include "Platform/UI/UILabel.h"
#include "Platform/UI/UITouch.h"

#include <algorithm>
#include <cmath>

UITableViewIndex::UITableViewIndex() {
    setBackgroundColor(std::nullopt);
}

void UITableViewIndex::setTitles(std::vector<std::string> titles) {
    // The labels are rebuilt only when setDrawn answers true; otherwise the present ones stay.
    if (!setDrawn(m_titles, std::move(titles)))
        return;
    for (auto& label : m_labels)
        label->removeFromSuperview();
    m_labels.clear();
    for (auto& title : m_titles) {
        auto label = UILabel::create();
        label->setText(title);
        label->setFont(UIFont::boldSystemFontOfSize(11));
        label->setTextColor(m_titleColor);
        label->setTextAlignment(NSTextAlignmentCenter);
        addSubview(label);
        m_labels.push_back(label);
    }
    setNeedsLayout();
}

void UITableViewIndex::setTitleColor(const UIColor& color) {
    setDrawn(m_titleColor, color);
    for (auto& label : m_labels)
        label->setTextColor(color);
}

int UITableViewIndex::indexAtPoint(CGPoint point) const {
    if (m_titles.empty())
        return -1;
    // The empty case has returned by now, so this never divides by zero. With 4 titles in a height
    // of 200 a band is 50: y 120 gives 2, y -5 clamps to 0 and y 230 clamps to 3.
    CGFloat band = bounds().size.height / static_cast<CGFloat>(m_titles.size());
    if (band <= 0)
        return 0;
    int index = static_cast<int>(std::floor(point.y / band));
    return std::clamp(index, 0, static_cast<int>(m_titles.size()) - 1);
}

void UITableViewIndex::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect b = bounds();
    CGFloat band = m_labels.empty() ? 0 : b.size.height / static_cast<CGFloat>(m_labels.size());
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setFrame(CGRectMake(0, band * static_cast<CGFloat>(i), b.size.width, band));
}

void UITableViewIndex::report(const UITouchSet& touches) {
    if (touches.empty() || !m_onSelect)
        return;
    // A finger staying within one band reports the same position again on each move.
    int index = indexAtPoint(touches.front()->locationInView(sharedAs<UIView>()));
    if (index >= 0)
        m_onSelect(index);
}

void UITableViewIndex::touchesBegan(const UITouchSet& touches, UIEvent*) {
    report(touches);
}

void UITableViewIndex::touchesMoved(const UITouchSet& touches, UIEvent*) {
    report(touches);
}

void UITableViewIndex::touchesEnded(const UITouchSet&, UIEvent*) {}

void UITableViewIndex::touchesCancelled(const UITouchSet&, UIEvent*) {}
