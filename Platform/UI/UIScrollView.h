#pragma once

#include "Platform/UI/UIView.h"

class UIScrollView;

// What a scroll view tells its delegate; every operation defaults to nothing. Held
// weakly.
class UIScrollViewDelegate {
  public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDragging(UIScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView& /*scrollView*/) {}
    // The view that zooms; none (no zooming) by default.
    virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView& /*scrollView*/) {
        return nullptr;
    }
    virtual void scrollViewDidZoom(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(UIScrollView& /*scrollView*/,
                                         const std::shared_ptr<UIView>& /*view*/, CGFloat /*scale*/) {}
};

// UIScrollView shows a part of a larger content: its content offset is its bounds'
// origin, so subviews are drawn and hit shifted by it. Setting the offset tells the
// delegate that the view scrolled; an animated change completes after 0.3 seconds on
// the run loop. Clips to its bounds.
class UIScrollView : public UIView {
  public:
    static std::shared_ptr<UIScrollView> create(CGRect frame = CGRectZero) {
        return make<UIScrollView>(frame);
    }
    UIScrollView();

    static constexpr double ScrollAnimationDuration = 0.3;

    CGPoint contentOffset() const { return bounds().origin; }
    virtual void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    virtual void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets insets);
    UIEdgeInsets scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { m_scrollIndicatorInsets = insets; }

    // The smallest and largest offsets the content and insets allow.
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounces) { m_alwaysBounceVertical = bounces; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounces) { m_alwaysBounceHorizontal = bounces; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalScrollIndicator = shows; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalScrollIndicator = shows; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Scrolls just enough to show the rectangle (content coordinates).
    void scrollRectToVisible(CGRect rect, bool animated);

  protected:
    // Called after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}
    bool m_dragging = false;
    bool m_decelerating = false;

  private:
    CGSize m_contentSize;
    UIEdgeInsets m_contentInset;
    UIEdgeInsets m_scrollIndicatorInsets;
    std::weak_ptr<UIScrollViewDelegate> m_delegate;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsVerticalScrollIndicator = true;
    bool m_showsHorizontalScrollIndicator = true;
    bool m_scrollsToTop = true;
};
