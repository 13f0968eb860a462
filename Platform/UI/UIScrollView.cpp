/*
 * Turns finger movement, zooming and requests from code into changes of the bounds' origin, which
 * go through the one-argument setContentOffset and from there to the subclass hook, the
 * accessories and the delegate, in that order. The touch handlers share m_fingers: one finger
 * drags, two pinch, and a drag this view cannot follow is passed to an enclosing scroll view.
 * Animated changes and deceleration apply their final value immediately; only the closing delegate
 * call waits for the run loop. Since callbacks may drop the last outside reference, the view must
 * be owned by a shared_ptr before it scrolls.
 */
#include "Platform/UI/UIScrollView.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/UI/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a drag must carry a page, as a share of its size, to turn it.
constexpr CGFloat PageTurnShare = 0.25;
// How far a pinch may take the scale past its limits while the zoom bounces.
constexpr CGFloat ZoomOvershoot = 1.25;

CGFloat distance(CGPoint a, CGPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

UIScrollView::UIScrollView() {
    setClipsToBounds(true);
}

UIScrollView::~UIScrollView() = default;

void UIScrollView::setContentOffset(CGPoint offset) {
    CGRect b = bounds();
    // An unchanged offset notifies nobody, which also stops the recursion when a delegate sets the
    // same offset again from scrollViewDidScroll.
    if (b.origin == offset)
        return;
    b.origin = offset;
    setBounds(b);
    // NOTE: We keep ourselves: the delegate may let go of this view while it scrolls.
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    contentOffsetDidChange();
    forEachAccessory([&](UIScrollViewAccessory& accessory) { accessory.scrollViewDidScroll(*this); });
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    setContentOffset(offset);
    if (!animated)
        return;
    // The weak reference lets the view die before the delay is over, and then nothing is reported.
    // The callback is posted even when the offset did not change.
    std::weak_ptr<UIScrollView> weak = std::static_pointer_cast<UIScrollView>(shared_from_this());
    RunLoop::main().postDelayed(ScrollAnimationDuration, [weak]() {
        if (auto self = weak.lock())
            if (auto delegate = self->delegate())
                delegate->scrollViewDidEndScrollingAnimation(*self);
    });
}

void UIScrollView::setContentSize(CGSize size) {
    setDrawn(m_contentSize, size);
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    forEachAccessory(
        [&](UIScrollViewAccessory& accessory) { accessory.scrollViewDidChangeContentSize(*this); });
    // Iterates over a copy, because a block may start another observation and so grow the member
    // vector. Locking keeps the block alive while it runs, even if its handle is dropped
    // meanwhile.
    auto observers = m_contentSizeObservers;
    for (auto& weak : observers)
        if (auto block = weak.lock())
            (*block)(*this, size);
    // Dropping a handle only expires its entry; the entry itself is removed here.
    std::erase_if(m_contentSizeObservers, [](const auto& weak) { return weak.expired(); });
}

void UIScrollView::setContentInset(UIEdgeInsets insets) {
    setDrawn(m_contentInset, insets);
}

CGPoint UIScrollView::minimumContentOffset() const {
    return CGPointMake(-m_contentInset.left, -m_contentInset.top);
}

// The lower bound keeps the range valid when the content is smaller than the view, as the
// std::clamp calls need. Without insets, content 1000 high in a view of 480 gives 520, and content
// 100 high gives 0, not -380.
CGPoint UIScrollView::maximumContentOffset() const {
    CGSize size = bounds().size;
    CGPoint minimum = minimumContentOffset();
    return CGPointMake(std::max(minimum.x, m_contentSize.width + m_contentInset.right - size.width),
                       std::max(minimum.y, m_contentSize.height + m_contentInset.bottom - size.height));
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated) {
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    // Each axis moves only if the rectangle sticks out. With a view 480 high at offset 0, a
    // rectangle from y 500 to 600 gives 600 - 480 = 120.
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

std::unique_ptr<UIScrollView::ContentSizeObservation>
UIScrollView::observeContentSize(ContentSizeObservation::Block block) {
    auto observation = std::make_unique<ContentSizeObservation>(std::move(block));
    // The list holds the block weakly, so the returned handle is its owner and decides how long
    // the observation lasts.
    m_contentSizeObservers.push_back(observation->m_block);
    return observation;
}

void UIScrollView::addAccessory(const std::shared_ptr<UIScrollViewAccessory>& accessory) {
    m_accessories.push_back(accessory);
}

void UIScrollView::removeAccessory(const UIScrollViewAccessory* accessory) {
    std::erase_if(m_accessories, [accessory](const auto& weak) {
        auto strong = weak.lock();
        // Expired entries go too, which covers an accessory that removes itself from its own
        // destructor, when its weak reference can no longer be locked.
        return !strong || strong.get() == accessory;
    });
}

template <class Call> void UIScrollView::forEachAccessory(Call call) {
    // The copy lets an accessory add or remove accessories during the pass; one removed meanwhile
    // is still called in this pass if it is alive.
    auto accessories = m_accessories;
    for (auto& weak : accessories)
        if (auto accessory = weak.lock())
            call(*accessory);
}

// Dragging

bool UIScrollView::canScrollHorizontally() const {
    if (!m_scrollEnabled)
        return false;
    // Insets count as content: 480 points of width with a left inset of 10 can scroll in a view
    // 480 wide, while an exact fit cannot.
    return m_alwaysBounceHorizontal ||
           m_contentSize.width + m_contentInset.left + m_contentInset.right > bounds().size.width;
}

bool UIScrollView::canScrollVertically() const {
    if (!m_scrollEnabled)
        return false;
    return m_alwaysBounceVertical ||
           m_contentSize.height + m_contentInset.top + m_contentInset.bottom > bounds().size.height;
}

namespace {

std::shared_ptr<UIScrollView> enclosingScrollView(const UIView& view) {
    for (auto parent = view.superview(); parent; parent = parent->superview())
        if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(parent))
            return scroll;
    return nullptr;
}

// The offset along one axis while a finger pulls the content past an edge: half the
// overshoot while bouncing, none otherwise.
CGFloat resist(CGFloat offset, CGFloat minimum, CGFloat maximum, bool bounces) {
    // With a minimum of 0, an offset of -40 becomes -20 while bouncing and 0 otherwise.
    if (offset < minimum)
        return bounces ? minimum + (offset - minimum) / 2 : minimum;
    if (offset > maximum)
        return bounces ? maximum + (offset - maximum) / 2 : maximum;
    return offset;
}

} // namespace

void UIScrollView::touchesBegan(const UITouchSet& touches, UIEvent*) {
    for (auto& touch : touches) {
        // Window coordinates are used because the view's own coordinates shift with its bounds'
        // origin, so scrolling would itself look like finger movement.
        CGPoint location = touch->locationInView(nullptr);
        m_fingers[touch.get()] = {location, location};
    }
    if (m_fingers.size() == 1 && !m_tracking) {
        m_tracking = true;
        m_touchDragged = false;
        m_forwarding = false;
        m_dragStartOffset = contentOffset();
        m_lastMove = CGPointZero;
    } else if (m_fingers.size() == 2 && !m_pinching && !m_forwarding) {
        beginPinch();
    }
}

void UIScrollView::touchesMoved(const UITouchSet& touches, UIEvent* event) {
    // Once handed over, the gesture stays with the outer view until the last finger lifts, and
    // this view's own finger records are no longer updated.
    if (m_forwarding) {
        if (auto outer = enclosingScrollView(*this))
            outer->touchesMoved(touches, event);
        return;
    }
    for (auto& touch : touches) {
        auto it = m_fingers.find(touch.get());
        if (it == m_fingers.end())
            continue;
        CGPoint location = touch->locationInView(nullptr);
        // Only the latest step is kept; fingersLifted reads it to tell a flick from a finger that
        // came to rest.
        m_lastMove = CGPointMake(location.x - it->second.last.x, location.y - it->second.last.y);
        it->second.last = location;
    }
    if (m_pinching) {
        movePinch();
        return;
    }
    // Two fingers with no view to zoom leave the offset alone.
    if (m_fingers.size() != 1 || touches.empty())
        return;
    const Finger& finger = m_fingers.begin()->second;
    CGPoint delta = CGPointMake(finger.last.x - finger.start.x, finger.last.y - finger.start.y);
    if (!m_dragging) {
        if (delta == CGPointZero)
            return;
        // The larger component decides the direction, and a tie counts as sideways: (12, 5) asks
        // for horizontal scrolling.
        bool sideways = std::fabs(delta.x) >= std::fabs(delta.y);
        bool canFollow = sideways ? canScrollHorizontally() : canScrollVertically();
        if (!canFollow) {
            // Hand the drag to an enclosing scroll view, from where the finger started.
            if (auto outer = enclosingScrollView(*this)) {
                m_forwarding = true;
                outer->touchesBegan(touches, event);
                // touchesBegan recorded the current location as the start. Putting the original
                // start back gives the outer view the distance already covered; otherwise its
                // delta would be zero and this move would be lost.
                for (auto& touch : touches)
                    outer->m_fingers[touch.get()] = {finger.start, finger.start};
                outer->touchesMoved(touches, event);
                return;
            }
            // With no outer view, a drag mostly along a fixed axis still starts if the other axis
            // can scroll; dragTo then follows that axis alone.
            if (!canScrollHorizontally() && !canScrollVertically())
                return;
        }
        m_dragging = true;
        // Unlike m_dragging, this stays set after the finger lifts, until a new gesture starts.
        m_touchDragged = true;
        // Makes an end-of-deceleration callback still waiting on the run loop return without
        // telling the delegate.
        m_decelerating = false;
        auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewWillBeginDragging(*this);
    }
    dragTo(finger.last);
}

void UIScrollView::dragTo(CGPoint finger) {
    const Finger& first = m_fingers.begin()->second;
    // Computed from the offset at the start of the drag, not the current one, so the halving past
    // an edge does not compound from move to move. From offset 100, a finger moving up 30 points
    // gives 130.
    CGPoint offset = m_dragStartOffset;
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    if (canScrollHorizontally())
        offset.x = resist(m_dragStartOffset.x - (finger.x - first.start.x), minimum.x, maximum.x, m_bounces);
    if (canScrollVertically())
        offset.y = resist(m_dragStartOffset.y - (finger.y - first.start.y), minimum.y, maximum.y, m_bounces);
    setContentOffset(offset);
}

void UIScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event) {
    fingersLifted(touches, event, false);
}

void UIScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event) {
    fingersLifted(touches, event, true);
}

void UIScrollView::fingersLifted(const UITouchSet& touches, UIEvent* event, bool cancelled) {
    if (m_forwarding) {
        if (auto outer = enclosingScrollView(*this)) {
            if (cancelled)
                outer->touchesCancelled(touches, event);
            else
                outer->touchesEnded(touches, event);
        }
    }
    // Fingers are removed before the count is tested, so a pinch goes on while two remain.
    for (auto& touch : touches)
        m_fingers.erase(touch.get());
    if (m_pinching) {
        if (m_fingers.size() < 2)
            endPinch();
    } else if (m_dragging) {
        // A cancelled touch settles where it is; a lifted finger that still moved flicks.
        endDrag(!cancelled && m_lastMove != CGPointZero);
    }
    if (m_fingers.empty()) {
        m_tracking = false;
        m_forwarding = false;
    }
}

CGPoint UIScrollView::settledOffset(CGPoint offset) const {
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    CGSize page = bounds().size;
    auto settle = [&](CGFloat value, CGFloat start, CGFloat pageSize, CGFloat low, CGFloat high) {
        if (m_pagingEnabled && pageSize > 0) {
            // With pages of 320 and a drag begun at 320, the start page is 1. Ending at 410 moves
            // 90, more than a quarter page (80), and settles on 640; ending at 390 goes back to
            // 320.
            CGFloat startPage = std::round(start / pageSize);
            CGFloat moved = value - start;
            CGFloat turn = moved > pageSize * PageTurnShare ? 1 : moved < -pageSize * PageTurnShare ? -1 : 0;
            value = (startPage + turn) * pageSize;
        }
        return std::clamp(value, low, high);
    };
    return CGPointMake(settle(offset.x, m_dragStartOffset.x, page.width, minimum.x, maximum.x),
                       settle(offset.y, m_dragStartOffset.y, page.height, minimum.y, maximum.y));
}

void UIScrollView::endDrag(bool fingerStillMoving) {
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    m_dragging = false;
    // Accessories run before the target is computed, so an inset they change here counts in where
    // the content settles.
    forEachAccessory([&](UIScrollViewAccessory& accessory) { accessory.scrollViewWillEndDragging(*this); });
    CGPoint offset = contentOffset();
    CGPoint target = settledOffset(offset);
    bool decelerate = fingerStillMoving || target != offset;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate)
        return;
    m_decelerating = true;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDecelerating(*this);
    setContentOffset(target);
    std::weak_ptr<UIScrollView> weak = self;
    // Posting the end keeps isDecelerating true until the run loop gets to it, although the offset
    // has already arrived.
    RunLoop::main().post([weak]() {
        auto strong = weak.lock();
        if (!strong || !strong->m_decelerating)
            return;
        strong->m_decelerating = false;
        if (auto delegate = strong->delegate())
            delegate->scrollViewDidEndDecelerating(*strong);
    });
}

// Zooming

std::shared_ptr<UIView> UIScrollView::zoomingView() {
    auto delegate = m_delegate.lock();
    return delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
}

void UIScrollView::applyZoom(const std::shared_ptr<UIView>& view, CGFloat scale, CGPoint focus) {
    // Guards the division below against a zero scale.
    CGFloat old = m_zoomScale > 0 ? m_zoomScale : 1;
    setDrawn(m_zoomScale, scale);
    // The base size comes from the view's bounds, which the transform does not change, so repeated
    // zooms do not multiply up.
    CGSize base = view->bounds().size;
    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    // The zoomed view starts at the content's origin and the content is as large as it.
    view->setCenter(CGPointMake(base.width * scale / 2, base.height * scale / 2));
    CGPoint offset = contentOffset();
    CGPoint focusOnScreen = CGPointMake(focus.x - offset.x, focus.y - offset.y);
    setContentSize(CGSizeMake(base.width * scale, base.height * scale));
    // Keeps the focus at the same place on screen. A focus at 200 with offset 100 sits 100 points
    // in; going from scale 1 to 2 gives 200 × 2 - 100 = 300.
    CGPoint moved =
        CGPointMake(focus.x * scale / old - focusOnScreen.x, focus.y * scale / old - focusOnScreen.y);
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    setContentOffset(
        CGPointMake(std::clamp(moved.x, minimum.x, maximum.x), std::clamp(moved.y, minimum.y, maximum.y)));
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidZoom(*this);
}

void UIScrollView::setZoomScale(CGFloat scale, bool animated) {
    auto view = zoomingView();
    if (!view)
        return;
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires: with minimum 2 and maximum 1 the scale is 2.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    CGRect visible = bounds();
    applyZoom(view, scale, CGPointMake(visible.midX(), visible.midY()));
    if (!animated)
        return;
    std::weak_ptr<UIScrollView> weak = self;
    std::weak_ptr<UIView> weakView = view;
    RunLoop::main().postDelayed(ScrollAnimationDuration, [weak, weakView, scale]() {
        auto strong = weak.lock();
        auto zoomed = weakView.lock();
        if (!strong || !zoomed)
            return;
        if (auto delegate = strong->delegate())
            delegate->scrollViewDidEndZooming(*strong, zoomed, scale);
    });
}

void UIScrollView::zoomToRect(CGRect rect, bool animated) {
    if (rect.isEmpty())
        return;
    CGSize size = bounds().size;
    // The smaller ratio lets the whole rectangle fit: 100 × 100 in a view of 320 × 480 asks for
    // 3.2, not 4.8.
    setZoomScale(std::min(size.width / rect.size.width, size.height / rect.size.height), animated);
    // Uses the scale actually reached, since the limits may have reduced the one asked for.
    CGPoint centre = CGPointMake(rect.midX() * m_zoomScale, rect.midY() * m_zoomScale);
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    setContentOffset(CGPointMake(std::clamp(centre.x - size.width / 2, minimum.x, maximum.x),
                                 std::clamp(centre.y - size.height / 2, minimum.y, maximum.y)));
}

void UIScrollView::beginPinch() {
    auto view = zoomingView();
    if (!view)
        return;
    // A drag in progress is closed first, without a flick, so the delegate hears it end before
    // zooming begins.
    if (m_dragging)
        endDrag(false);
    auto first = m_fingers.begin()->second, second = std::next(m_fingers.begin())->second;
    m_pinching = true;
    m_zooming = true;
    // At least 1, because movePinch divides by it.
    m_pinchStartDistance = std::max<CGFloat>(1, distance(first.last, second.last));
    m_pinchStartScale = m_zoomScale;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginZooming(*this, view);
}

void UIScrollView::movePinch() {
    auto view = zoomingView();
    if (!view || m_fingers.size() < 2)
        return;
    auto first = m_fingers.begin()->second, second = std::next(m_fingers.begin())->second;
    // Measured against the start of the pinch, so limiting one step does not distort the next:
    // fingers going from 100 to 150 apart turn scale 1 into 1.5.
    CGFloat scale = m_pinchStartScale * distance(first.last, second.last) / m_pinchStartDistance;
    CGFloat maximum = std::max(m_minimumZoomScale, m_maximumZoomScale);
    // Limits of 1 and 3 stretch to 0.8 and 3.75 while the zoom bounces.
    if (m_bouncesZoom)
        scale = std::clamp(scale, m_minimumZoomScale / ZoomOvershoot, maximum * ZoomOvershoot);
    else
        scale = std::clamp(scale, m_minimumZoomScale, maximum);
    CGPoint middle = CGPointMake((first.last.x + second.last.x) / 2, (first.last.y + second.last.y) / 2);
    // applyZoom expects the focus in content coordinates, so the fingers' midpoint is converted
    // from the window.
    applyZoom(view, scale, convertPointFromView(middle, nullptr));
}

void UIScrollView::endPinch() {
    m_pinching = false;
    auto view = zoomingView();
    auto self = std::static_pointer_cast<UIScrollView>(shared_from_this());
    if (view) {
        CGFloat settled =
            std::clamp(m_zoomScale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
        // Only a scale beyond the limits is brought back, around the centre of the visible part.
        // m_zooming is still set meanwhile, so scrollViewDidZoom sees isZooming as true.
        if (settled != m_zoomScale) {
            CGRect visible = bounds();
            applyZoom(view, settled, CGPointMake(visible.midX(), visible.midY()));
        }
    }
    m_zooming = false;
    if (view)
        if (auto delegate = m_delegate.lock())
            delegate->scrollViewDidEndZooming(*this, view, m_zoomScale);
}
