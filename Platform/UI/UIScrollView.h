#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class UIScrollView;
class UITouch;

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
    virtual void scrollViewWillBeginZooming(UIScrollView& /*scrollView*/,
                                            const std::shared_ptr<UIView>& /*view*/) {}
    virtual void scrollViewDidZoom(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndZooming(UIScrollView& /*scrollView*/,
                                         const std::shared_ptr<UIView>& /*view*/, CGFloat /*scale*/) {}
};

// A view that rides along with a scroll view and follows its scrolling and dragging,
// such as a pull-to-refresh control. The scroll view holds it weakly and tells it
// before its delegate hears of the same change.
class UIScrollViewAccessory {
  public:
    virtual ~UIScrollViewAccessory() = default;
    virtual void scrollViewDidScroll(UIScrollView& /*scrollView*/) {}
    virtual void scrollViewDidChangeContentSize(UIScrollView& /*scrollView*/) {}
    // The finger lifts after a drag, before the scroll view settles its offset.
    virtual void scrollViewWillEndDragging(UIScrollView& /*scrollView*/) {}
};

// UIScrollView shows a part of a larger content: its content offset is its bounds'
// origin, so subviews are drawn and hit shifted by it. Setting the offset tells the
// delegate that the view scrolled; an animated change completes after 0.3 seconds on
// the run loop. Clips to its bounds.
//
// A finger drags the content on the axes where it is larger than the view (or that
// always bounce); a drag that this view cannot follow goes to the next responder, so
// a scroll view inside another hands sideways drags to the outer one. Past the edges
// the content follows at half the finger's speed while the view bounces, and not at
// all otherwise. When the finger lifts while still moving, or outside the edges, the
// view decelerates: it settles on the nearest edge (with paging, on a whole page, at
// most one page from where the drag began), and tells its delegate that deceleration
// ended on the next turn of the run loop.
//
// Zooming: the delegate names the view that zooms; zoomScale scales it about the
// content's origin, and the content size follows the scaled view. A pinch of two
// fingers zooms around its centre, past the limits only while bouncesZoom is on and
// back within them when the fingers lift; setZoomScale keeps the scale within the
// limits. The content size can be observed.
class UIScrollView : public UIView {
  public:
    static std::shared_ptr<UIScrollView> create(CGRect frame = CGRectZero) {
        return make<UIScrollView>(frame);
    }
    UIScrollView();
    ~UIScrollView() override;

    static constexpr double ScrollAnimationDuration = 0.3;

    CGPoint contentOffset() const { return bounds().origin; }
    virtual void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return m_contentSize; }
    virtual void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    virtual void setContentInset(UIEdgeInsets insets);
    UIEdgeInsets scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(UIEdgeInsets insets) { setDrawn(m_scrollIndicatorInsets, insets); }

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
    void setShowsVerticalScrollIndicator(bool shows) { setDrawn(m_showsVerticalScrollIndicator, shows); }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { setDrawn(m_showsHorizontalScrollIndicator, shows); }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // Scrolls just enough to show the rectangle (content coordinates).
    void scrollRectToVisible(CGRect rect, bool animated);

    // Zooming.
    CGFloat zoomScale() const { return m_zoomScale; }
    void setZoomScale(CGFloat scale) { setZoomScale(scale, false); }
    void setZoomScale(CGFloat scale, bool animated);
    CGFloat minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(CGFloat scale) { m_minimumZoomScale = scale; }
    CGFloat maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(CGFloat scale) { m_maximumZoomScale = scale; }
    bool bouncesZoom() const { return m_bouncesZoom; }
    void setBouncesZoom(bool bounces) { m_bouncesZoom = bounces; }
    bool isZooming() const { return m_zooming; }
    // Zooms so that the rectangle (in the zooming view's own coordinates) fills the
    // view as far as the limits allow, centred.
    void zoomToRect(CGRect rect, bool animated);

    // Observing the content size: the block runs after every setContentSize, also with
    // the same size, as long as the handle is kept.
    class ContentSizeObservation {
      public:
        using Block = std::function<void(UIScrollView&, CGSize)>;
        explicit ContentSizeObservation(Block block) : m_block(std::make_shared<Block>(std::move(block))) {}

      private:
        friend class UIScrollView;
        std::shared_ptr<Block> m_block;
    };
    [[nodiscard]] std::unique_ptr<ContentSizeObservation>
    observeContentSize(ContentSizeObservation::Block block);

    void addAccessory(const std::shared_ptr<UIScrollViewAccessory>& accessory);
    void removeAccessory(const UIScrollViewAccessory* accessory);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

  protected:
    // Called after every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() {}
    // Whether the finger that went down has moved the content (a drag, not a tap).
    bool touchDidDrag() const { return m_touchDragged; }
    bool m_dragging = false;
    bool m_decelerating = false;

  private:
    struct Finger {
        CGPoint start;
        CGPoint last;
    };
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void dragTo(CGPoint fingerInWindow);
    void endDrag(bool fingerStillMoving);
    void fingersLifted(const UITouchSet& touches, UIEvent* event, bool cancelled);
    CGPoint settledOffset(CGPoint offset) const;
    std::shared_ptr<UIView> zoomingView();
    void applyZoom(const std::shared_ptr<UIView>& view, CGFloat scale, CGPoint focusInView);
    void beginPinch();
    void movePinch();
    void endPinch();
    template <class Call> void forEachAccessory(Call call);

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

    CGFloat m_zoomScale = 1;
    CGFloat m_minimumZoomScale = 1;
    CGFloat m_maximumZoomScale = 1;
    bool m_bouncesZoom = true;
    bool m_zooming = false;

    // Touch tracking: the fingers down on this view (window coordinates).
    std::map<const UITouch*, Finger> m_fingers;
    bool m_tracking = false;
    bool m_touchDragged = false;
    // The touches went to the next responder because this view cannot follow them.
    bool m_forwarding = false;
    CGPoint m_dragStartOffset;
    CGPoint m_lastMove;
    // Pinch state.
    bool m_pinching = false;
    CGFloat m_pinchStartDistance = 0;
    CGFloat m_pinchStartScale = 1;

    std::vector<std::weak_ptr<ContentSizeObservation::Block>> m_contentSizeObservers;
    std::vector<std::weak_ptr<UIScrollViewAccessory>> m_accessories;
};
