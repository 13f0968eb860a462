#include "Platform/UI/UIScrollView.h"

#include "Platform/Core/RunLoop.h"

#include <algorithm>

UIScrollView::UIScrollView() {
    setClipsToBounds(true);
}

void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    // NOTE: We keep ourselves: the delegate may let go of this view while it scrolls.
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    contentOffsetDidChange();
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    setContentOffset(offset);
    if (!animated)
        return;
    std::weak_ptr<UIScrollView> weak = std::static_pointer_cast<UIScrollView>(shared_from_this());
    RunLoop::main().postDelayed(ScrollAnimationDuration, [weak]() {
        if (auto self = weak.lock())
            if (auto delegate = self->delegate())
                delegate->scrollViewDidEndScrollingAnimation(*self);
    });
}

void UIScrollView::setContentSize(CGSize size) {
    m_contentSize = size;
}

void UIScrollView::setContentInset(UIEdgeInsets insets) {
    m_contentInset = insets;
}

CGPoint UIScrollView::minimumContentOffset() const {
    return CGPointMake(-m_contentInset.left, -m_contentInset.top);
}

CGPoint UIScrollView::maximumContentOffset() const {
    CGSize size = bounds().size;
    CGPoint minimum = minimumContentOffset();
    return CGPointMake(std::max(minimum.x, m_contentSize.width + m_contentInset.right - size.width),
                       std::max(minimum.y, m_contentSize.height + m_contentInset.bottom - size.height));
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + size.width)
        offset.x = rect.maxX() - size.width;
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + size.height)
        offset.y = rect.maxY() - size.height;
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    offset.x = std::clamp(offset.x, minimum.x, maximum.x);
    offset.y = std::clamp(offset.y, minimum.y, maximum.y);
    setContentOffset(offset, animated);
}
