/*
 * Keeps a tree of views with their geometry, and carries layout, hit testing, coordinate
 * conversion and animation blocks through it. A view owns its subviews and refers to its parent
 * weakly; the tree edits keep both sides in step and tell views about changes of parent and
 * window. Position is stored without the transform, and frame and centre are derived from it. Size
 * and tree changes mark views for layout and schedule one shared pass for the application's
 * windows. Animation blocks take effect at once, and just their completions wait.
 */
#include "Platform/UI/UIView.h"

#include "Platform/Core/MainThread.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/ScopedRestore.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Core/Timer.h"
#include "Platform/UI/CALayer.h"
#include "Platform/UI/ConstraintLayout.h"
#include "Platform/UI/NSLayoutConstraint.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIGestureRecognizer.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// The one pending layout pass of the application's windows.
std::unique_ptr<Timer>& layoutPass() {
    // The loop is made first, so that at exit it is destroyed after the timer.
    RunLoop::main();
    static std::unique_ptr<Timer> timer;
    return timer;
}

void scheduleLayoutPass() {
    KORVANE_MAIN_THREAD_ONLY();
    auto& pass = layoutPass();
    // A pending pass also covers later requests, so a burst of setNeedsLayout calls shares one
    // timer.
    if (pass && pass->isValid())
        return;
    pass = Timer::once(0, []() { UIApplication::sharedApplication()->layoutWindows(); });
}

struct AnimationContext {
    double duration;
};

// Blocks can nest, so the durations form a stack with the innermost block at the back.
std::vector<AnimationContext>& animationStack() {
    static std::vector<AnimationContext> stack;
    return stack;
}

bool& animationsEnabled() {
    static bool enabled = true;
    return enabled;
}

// Even without a wait the completion goes through the run loop instead of being called here, so
// the caller's code after the animate call is not interrupted by it. It is told true in both
// cases.
void finishLater(double after, UIView::Completion completion) {
    if (!completion)
        return;
    if (after > 0)
        RunLoop::main().postDelayed(after, [completion = std::move(completion)]() { completion(true); });
    else
        RunLoop::main().post([completion = std::move(completion)]() { completion(true); });
}

// The block changes the views immediately, even when there is a delay. The duration is published
// on the stack while the block runs and then times the completion: duration 0.3 and delay 0.1 put
// it 0.4 later. With animations disabled both become 0.
void runAnimation(double duration, double delay, const UIView::Animations& animations,
                  UIView::Completion completion) {
    if (!animationsEnabled()) {
        duration = 0;
        delay = 0;
    }
    {
        // The block may throw (a table update that fails its check does): the frame
        // is popped all the same.
        struct AnimationFrame {
            explicit AnimationFrame(double duration) { animationStack().push_back({duration}); }
            ~AnimationFrame() { animationStack().pop_back(); }
        } frame(duration);
        if (animations)
            animations();
    }
    finishLater(delay + duration, std::move(completion));
}

} // namespace

UIView::UIView() : m_layer(std::make_shared<CALayer>()) {
    m_layer->m_view = this;
}

UIView::~UIView() {
    // The layer is shared and may outlive this view, so its raw back pointer must not be left
    // dangling.
    m_layer->m_view = nullptr;
    for (auto& subview : m_subviews)
        subview->m_superview.reset();
}

void UIView::initWithFrame(CGRect frame) {
    setFrame(frame);
}

// Geometry

CGRect UIView::frame() const {
    CGRect untransformed{m_origin, m_bounds.size};
    if (m_transform.isIdentity())
        return untransformed;
    CGPoint c = center();
    // The transform turns about the centre, so the rectangle is laid around zero, transformed and
    // moved back. A 100 by 50 view centred at (50, 25) and turned a quarter has the frame (25,
    // -25, 50, 100).
    CGRect local = CGRectMake(-m_bounds.size.width / 2, -m_bounds.size.height / 2, m_bounds.size.width,
                              m_bounds.size.height);
    CGRect turned = CGRectApplyAffineTransform(local, m_transform);
    return CGRectOffset(turned, c.x, c.y);
}

void UIView::setFrame(CGRect frame) {
    // Kept because applyAutoresizing needs the size from before the change to work out the
    // margins.
    CGSize oldSize = m_bounds.size;
    if (m_transform.isIdentity()) {
        setDrawn(m_origin, frame.origin);
        setDrawn(m_bounds.size, frame.size);
    } else {
        // With a transform the frame is only a bounding box; keep the size and move the
        // centre.
        setDrawn(m_origin, CGPointMake(frame.midX() - m_bounds.size.width / 2,
                                       frame.midY() - m_bounds.size.height / 2));
    }
    // A mere move leaves the subviews alone, since their frames are relative to this view.
    if (oldSize != m_bounds.size) {
        applyAutoresizing(oldSize);
        setNeedsLayout();
    }
}

void UIView::setBounds(CGRect bounds) {
    // Read first, because the centre is derived from the bounds about to change. Resizing keeps it
    // fixed: a view at (0, 0, 100, 100) given a 60 by 40 size ends up with its origin at (20, 30).
    CGPoint c = center();
    CGSize oldSize = m_bounds.size;
    setDrawn(m_bounds, bounds);
    setDrawn(m_origin, CGPointMake(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2));
    if (oldSize != bounds.size) {
        applyAutoresizing(oldSize);
        setNeedsLayout();
    }
}

CGPoint UIView::center() const {
    return CGPointMake(m_origin.x + m_bounds.size.width / 2, m_origin.y + m_bounds.size.height / 2);
}

void UIView::setCenter(CGPoint center) {
    setDrawn(m_origin, CGPointMake(center.x - m_bounds.size.width / 2, center.y - m_bounds.size.height / 2));
}

// Tree

std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* view = this;
    while (true) {
        auto parent = view->superview();
        if (!parent)
            break;
        view = parent.get();
    }
    // The climb ends at the root, and just a root that is a window puts the tree in one. Otherwise
    // the answer is null.
    if (!dynamic_cast<const UIWindow*>(view))
        return nullptr;
    // weak_from_this yields null where shared_from_this would throw, so a root not owned by a
    // shared pointer, such as one being built or destroyed, gives no window.
    auto root = std::const_pointer_cast<UIResponder>(view->weak_from_this().lock());
    return std::static_pointer_cast<UIWindow>(root);
}

void UIView::notifyWindowChange(const std::shared_ptr<UIWindow>& oldWindow,
                                const std::shared_ptr<UIWindow>& newWindow, bool before) {
    // A move inside one window, or between two trees without a window, is no window change and
    // calls nobody.
    if (oldWindow == newWindow)
        return;
    if (before)
        willMoveToWindow(newWindow);
    else
        didMoveToWindow();
    // Iterates over a copy, as a callback may add or remove subviews. A parent hears of the change
    // before its children do.
    auto children = m_subviews;
    for (auto& child : children)
        child->notifyWindowChange(oldWindow, newWindow, before);
}

// Adds a view, or moves it from wherever it is. The callbacks about what will happen run while the
// old tree is intact, and those about what did happen run once both lists and the parent pointer
// agree. Placing a view again in the same parent just changes its position and calls none of them.
void UIView::attachSubview(const std::shared_ptr<UIView>& viewArgument, size_t index) {
    UIDisplayChanges::note();
    // NOTE: The argument may be a reference into a list this call edits (a caller can
    // pass subviews()[i]), so everything below works on a copy that keeps the view alive.
    const std::shared_ptr<UIView> view = viewArgument;
    if (!view || view.get() == this)
        return;
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    // Both windows are read before the lists change; afterwards the view would already report the
    // new one.
    auto oldWindow = view->window();
    auto newWindow = window();
    bool sameParent = view->superview() == self;
    if (!sameParent) {
        view->willMoveToSuperview(self);
        view->notifyWindowChange(oldWindow, newWindow, true);
    }
    // Asked again instead of remembered, since the callbacks above may have taken the view out of
    // its parent.
    if (auto old = view->superview()) {
        auto& siblings = old->m_subviews;
        auto it = std::find(siblings.begin(), siblings.end(), view);
        if (it != siblings.end()) {
            if (old != self)
                old->willRemoveSubview(view);
            size_t oldIndex = static_cast<size_t>(it - siblings.begin());
            siblings.erase(it);
            // Erasing an earlier sibling moves the rest down by one. Moving a in [a, b, c] to
            // index 2 leaves [b, c] and inserts at 1, giving [b, a, c], still just before c.
            if (old == self && oldIndex < index)
                --index;
        }
        if (old != self)
            old->setNeedsLayout();
    }
    // An index past the end means the end; without the clamp the insert iterator would be invalid.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->m_superview = self;
    if (!sameParent) {
        view->setNeedsLayout();
        didAddSubview(view);
        view->didMoveToSuperview();
        view->notifyWindowChange(oldWindow, newWindow, false);
    }
    setNeedsLayout();
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    // For a view that is already a subview this moves it to the front.
    attachSubview(view, m_subviews.size());
}

// Swaps the view held in the caller's slot and updates the slot itself. A null view simply empties
// it.
void UIView::replaceBackgroundSubview(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view) {
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) {
        // Index 0 is the back of the stack, so the background stays behind the subviews present
        // now.
        insertSubview(slot, 0);
        slot->setFrame(bounds());
    }
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t index) {
    attachSubview(view, index);
}

// An unknown sibling puts the view at the front. The index is taken while the view may still be in
// the list; attachSubview corrects for its removal.
void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    attachSubview(view,
                  it == m_subviews.end() ? m_subviews.size() : static_cast<size_t>(it - m_subviews.begin()));
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    attachSubview(view, it == m_subviews.end() ? m_subviews.size()
                                               : static_cast<size_t>(it - m_subviews.begin()) + 1);
}

// Follows the order of attachSubview: announce with the tree intact, unlink both sides, then
// report. A view without a parent is left alone and nothing is called.
void UIView::removeFromSuperview() {
    auto parent = superview();
    if (!parent)
        return;
    UIDisplayChanges::note();
    // NOTE: We protect ourselves: the superview's list may hold the last reference.
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    auto oldWindow = window();
    // A first responder in the departing subtree gives up its status while it is still attached.
    // The resign is forced, so a delegate is not given the chance to keep it.
    if (auto responder = UIResponder::currentFirstResponder()) {
        auto view = std::dynamic_pointer_cast<UIView>(responder);
        if (view && (view.get() == this || view->isDescendantOfView(this)))
            UIResponder::resignForced(responder);
    }
    willMoveToSuperview(nullptr);
    notifyWindowChange(oldWindow, nullptr, true);
    parent->willRemoveSubview(self);
    auto& siblings = parent->m_subviews;
    // Searches by value after the callbacks, so it still works if one of them has reordered the
    // list or already removed this view.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_superview.reset();
    didMoveToSuperview();
    notifyWindowChange(oldWindow, nullptr, false);
    parent->setNeedsLayout();
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    restackSubview(view, true);
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    restackSubview(view, false);
}

void UIView::restackSubview(const std::shared_ptr<UIView>& viewArgument, bool toFront) {
    const std::shared_ptr<UIView> view = viewArgument; // may refer into m_subviews
    auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (it == m_subviews.end())
        return;
    UIDisplayChanges::note();
    m_subviews.erase(it);
    // Later entries are in front, which is why hitTest walks the list backwards. No layout is
    // requested, as the order does not alter the frames.
    m_subviews.insert(toFront ? m_subviews.end() : m_subviews.begin(), view);
}

void UIView::exchangeSubviewAtIndex(size_t index1, size_t index2) {
    UIDisplayChanges::note();
    // If either index is out of range the order stays as it is.
    if (index1 < m_subviews.size() && index2 < m_subviews.size())
        std::swap(m_subviews[index1], m_subviews[index2]);
}

// A view counts as its own descendant, which endEditing relies on when the first responder is the
// view itself.
bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* current = this; current;) {
        if (current == view)
            return true;
        auto parent = current->superview();
        current = parent.get();
    }
    return false;
}

// Searches depth first and starts with this view, so among duplicate tags a parent wins over its
// children and an earlier sibling over a later one.
std::shared_ptr<UIView> UIView::viewWithTag(int tag) {
    if (m_tag == tag)
        return std::static_pointer_cast<UIView>(shared_from_this());
    for (auto& child : m_subviews)
        if (auto found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

// Look

bool UIView::clipsToBounds() const {
    return m_layer->masksToBounds();
}
void UIView::setClipsToBounds(bool clips) {
    m_layer->setMasksToBounds(clips);
}

// The nearest view up the tree with a tint of its own decides, so setting one on a container
// reaches the descendants that have none.
UIColor UIView::tintColor() const {
    if (m_tintColor)
        return *m_tintColor;
    if (auto parent = superview())
        return parent->tintColor();
    return UIColor::systemBlueColor();
}

void UIView::drawRect(cairo_t*, CGRect) const {}

// Touches

bool UIView::pointInside(CGPoint point) const {
    // The left and top edges belong to the view and the right and bottom ones do not, so a point
    // on the edge shared by two neighbours hits one of them. With x from 0 and width 100, 100 is
    // outside.
    return point.x >= m_bounds.origin.x && point.x < m_bounds.origin.x + m_bounds.size.width &&
           point.y >= m_bounds.origin.y && point.y < m_bounds.origin.y + m_bounds.size.height;
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    // Rules out the whole subtree as well, since the children are not visited.
    if (m_hidden || !m_userInteractionEnabled || m_alpha <= 0.01)
        return nullptr;
    // Checked before the children, so a part of a subview that sticks out of this view cannot be
    // hit.
    if (!pointInside(point))
        return nullptr;
    auto children = m_subviews;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CGPoint inChild = (*it)->pointFromSuperview(point);
        if (auto hit = (*it)->hitTest(inChild))
            return hit;
    }
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIResponder> UIView::nextResponder() const {
    // A view tied to a controller passes events to the controller first instead of straight to its
    // superview.
    if (auto controller = m_viewController.lock())
        return controller;
    return superview();
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time. Adding it again to the same view moves it to the
    // end of the list instead of listing it twice.
    if (auto old = recognizer->view())
        old->removeGestureRecognizer(recognizer);
    recognizer->m_view = std::static_pointer_cast<UIView>(shared_from_this());
    m_gestureRecognizers.push_back(recognizer);
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto it = std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer);
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->m_view.reset();
    m_gestureRecognizers.erase(it);
}

// Coordinates

CGPoint UIView::pointToSuperview(CGPoint point) const {
    // Taking off the bounds origin is what scrolls content. With bounds (0, 100, 200, 200) and
    // centre (100, 100), the point (0, 100) is (-100, -100) from the middle and lands at (0, 0) in
    // the superview.
    CGPoint fromCentre = CGPointMake(point.x - m_bounds.origin.x - m_bounds.size.width / 2,
                                     point.y - m_bounds.origin.y - m_bounds.size.height / 2);
    CGPoint turned = CGPointApplyAffineTransform(fromCentre, m_transform);
    CGPoint c = center();
    return CGPointMake(c.x + turned.x, c.y + turned.y);
}

CGPoint UIView::pointFromSuperview(CGPoint point) const {
    CGPoint c = center();
    CGPoint fromCentre = CGPointMake(point.x - c.x, point.y - c.y);
    // Undoes pointToSuperview in reverse order. The inverse is computed just for a real transform.
    CGPoint local = m_transform.isIdentity()
                        ? fromCentre
                        : CGPointApplyAffineTransform(fromCentre, CGAffineTransformInvert(m_transform));
    return CGPointMake(local.x + m_bounds.origin.x + m_bounds.size.width / 2,
                       local.y + m_bounds.origin.y + m_bounds.size.height / 2);
}

// The screen's coordinates: every tree ends in a window placed on the screen by its
// frame; a tree outside a window uses its root's own coordinates instead.
CGPoint UIView::pointToScreen(CGPoint point) const {
    const UIView* view = this;
    while (true) {
        auto parent = view->superview();
        if (!parent) {
            if (dynamic_cast<const UIWindow*>(view))
                point = view->pointToSuperview(point);
            return point;
        }
        point = view->pointToSuperview(point);
        view = parent.get();
    }
}

CGPoint UIView::pointFromScreen(CGPoint point) const {
    std::vector<const UIView*> chain;
    for (const UIView* view = this; view;) {
        chain.push_back(view);
        auto parent = view->superview();
        view = parent.get();
    }
    // The chain was collected from this view up to the root, but the conversion has to start at
    // the root, hence the backward walk.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        bool root = it == chain.rbegin();
        // Skips the same step that pointToScreen skips for a root that is not a window, so the two
        // stay inverse to each other.
        if (root && !dynamic_cast<const UIWindow*>(*it))
            continue;
        point = (*it)->pointFromSuperview(point);
    }
    return point;
}

CGPoint UIView::convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    // Going by way of the screen lets the two views sit in different windows. A null view means
    // this view's window, or the root's coordinates when there is no window.
    CGPoint onScreen = pointToScreen(point);
    if (view)
        return view->pointFromScreen(onScreen);
    auto win = window();
    return win ? win->pointFromScreen(onScreen) : onScreen;
}

CGPoint UIView::convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    CGPoint onScreen;
    if (view) {
        onScreen = view->pointToScreen(point);
    } else {
        auto win = window();
        onScreen = win ? win->pointToScreen(point) : point;
    }
    return pointFromScreen(onScreen);
}

CGRect UIView::convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const {
    // The corners are mapped one by one because a transform may turn the rectangle; the result is
    // the box around them and can be larger than the original.
    return CGRectBoundingMappedCorners(rect, [&](CGPoint p) { return convertPointToView(p, view); });
}

CGRect UIView::convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const {
    return CGRectBoundingMappedCorners(rect, [&](CGPoint p) { return convertPointFromView(p, view); });
}

// Layout

void UIView::setNeedsLayout() {
    m_needsLayout = true;
    scheduleLayoutPass();
}

void UIView::setNeedsLayoutOfSuperview() {
    setNeedsLayout();
    if (auto parent = superview())
        parent->setNeedsLayout();
}

void UIView::layoutIfNeeded() {
    // NOTE: We protect ourselves: a layout may remove this view from its superview.
    auto self = shared_from_this();
    // The second flag stops a call made from inside layoutSubviews from starting the same layout
    // again.
    if (m_needsLayout && !m_inLayout) {
        // Cleared before the work, so that a request made during the layout is kept for the next
        // pass instead of being wiped out at the end.
        m_needsLayout = false;
        ScopedRestore inLayout(m_inLayout, true);
        auto controller = m_viewController.lock();
        if (controller)
            controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller)
            controller->viewDidLayoutSubviews();
    }
    // Children come after their parent, whose layout may have just resized them, and are visited
    // even when this view needed nothing. The copy allows for a layout that edits the list.
    auto children = m_subviews;
    for (auto& child : children)
        child->layoutIfNeeded();
}

void UIView::layoutSubviews() {
    ConstraintLayout::layOutSubviews(*this);
}

CGSize UIView::sizeThatFits(CGSize) const {
    return m_bounds.size;
}

void UIView::sizeToFit() {
    CGSize fitting = sizeThatFits(m_bounds.size);
    // Passing the frame's origin back keeps the top left corner in place while the size changes,
    // as long as there is no transform.
    CGRect f = frame();
    setFrame(CGRectMake(f.origin.x, f.origin.y, fitting.width, fitting.height));
}

CGFloat UIView::intrinsicHeightForWidth(CGFloat) const {
    return intrinsicContentSize().height;
}

void UIView::applyAutoresizing(CGSize oldSize) {
    // A view growing from nothing has no old margins to keep in proportion, so its subviews stay
    // as they were set.
    if (!m_autoresizesSubviews || oldSize == CGSizeZero)
        return;
    CGSize newSize = m_bounds.size;
    for (auto& child : m_subviews) {
        unsigned mask = child->m_autoresizingMask;
        // Children that have opted out of mask translation are skipped here, so the mask does not
        // compete with their constraints.
        if (mask == UIViewAutoresizingNone || !child->m_translatesAutoresizingMask)
            continue;
        CGRect f = child->frame();
        // Shares the change among the flexible parts by their size. A parent growing from 100 to
        // 150 around a child at 20 with length 60, all parts flexible, adds 50 * 20 / 100 = 10 to
        // the start and 30 to the length, leaving 30, 90 and 30.
        auto resize = [](CGFloat oldTotal, CGFloat newTotal, CGFloat& start, CGFloat& length, bool flexStart,
                         bool flexLength, bool flexEnd) {
            CGFloat delta = newTotal - oldTotal;
            CGFloat endMargin = oldTotal - start - length;
            CGFloat flexible =
                (flexStart ? start : 0) + (flexLength ? length : 0) + (flexEnd ? endMargin : 0);
            if (flexible <= 0) {
                // Only equal shares are possible when every flexible part is empty.
                int parts = (flexStart ? 1 : 0) + (flexLength ? 1 : 0) + (flexEnd ? 1 : 0);
                // If just the two margins are flexible and both are 0, growing from 100 to 150
                // moves the start by 25, which centres the child.
                if (parts == 0)
                    return;
                if (flexStart)
                    start += delta / parts;
                if (flexLength)
                    length += delta / parts;
                return;
            }
            if (flexStart)
                start += delta * start / flexible;
            if (flexLength)
                length += delta * length / flexible;
        };
        CGFloat x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
        resize(oldSize.width, newSize.width, x, w, mask & UIViewAutoresizingFlexibleLeftMargin,
               mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin);
        resize(oldSize.height, newSize.height, y, h, mask & UIViewAutoresizingFlexibleTopMargin,
               mask & UIViewAutoresizingFlexibleHeight, mask & UIViewAutoresizingFlexibleBottomMargin);
        // Goes through setFrame so that a child whose size changes resizes its own subviews in
        // turn.
        child->setFrame(CGRectMake(x, y, w, h));
    }
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint)
        return;
    constraint->m_holder = std::static_pointer_cast<UIView>(shared_from_this());
    m_constraints.push_back(constraint);
    setNeedsLayout();
    // The superview lays out this view's own frame, and a constraint held here may affect it, so
    // both levels are laid out again.
    if (auto parent = superview())
        parent->setNeedsLayout();
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (auto& constraint : constraints)
        addConstraint(constraint);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    m_constraints.erase(std::remove(m_constraints.begin(), m_constraints.end(), constraint),
                        m_constraints.end());
    setNeedsLayout();
}

// Returns true when no view in this subtree is first responder, as there is nothing to end.
// Without force a delegate can refuse, and the result is then false.
bool UIView::endEditing(bool force) {
    auto responder = UIResponder::currentFirstResponder();
    auto view = std::dynamic_pointer_cast<UIView>(responder);
    if (!view || !view->isDescendantOfView(this))
        return true;
    if (force)
        return UIResponder::resignForced(responder);
    return responder->resignFirstResponder();
}

// Animations

void UIView::animateWithDuration(double duration, const Animations& animations, Completion completion) {
    runAnimation(duration, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned, const Animations& animations,
                                 Completion completion) {
    runAnimation(duration, delay, animations, std::move(completion));
}

// The two unnamed numbers and the options are not used, so the call behaves like the plain form
// with a delay.
void UIView::animateWithDuration(double duration, double delay, CGFloat, CGFloat, unsigned,
                                 const Animations& animations, Completion completion) {
    runAnimation(duration, delay, animations, std::move(completion));
}

void UIView::animateKeyframesWithDuration(double duration, double delay, unsigned,
                                          const Animations& animations, Completion completion) {
    runAnimation(duration, delay, animations, std::move(completion));
}

// The relative times are ignored and the block runs at once. Keyframes therefore apply in the
// order they are added, and the last one to set a value wins.
void UIView::addKeyframeWithRelativeStartTime(double, double, const Animations& animations) {
    if (animations)
        animations();
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&, double duration, unsigned,
                                const Animations& animations, Completion completion) {
    runAnimation(duration, 0, animations, std::move(completion));
}

void UIView::transitionFromView(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
                                double duration, unsigned, Completion completion) {
    runAnimation(
        duration, 0,
        [&]() {
            if (auto parent = from ? from->superview() : nullptr) {
                // The old view has to leave last, because its place in the list decides where the
                // new one goes. If it is null or has no superview nothing moves, yet the
                // completion still runs.
                parent->insertSubviewAbove(to, from);
                from->removeFromSuperview();
            }
        },
        std::move(completion));
}

void UIView::performWithoutAnimation(const Animations& actions) {
    // Puts back the earlier value instead of plain true, so a call nested in another leaves
    // animations disabled for the outer one.
    ScopedRestore disabled(animationsEnabled(), false);
    if (actions)
        actions();
}

void UIView::setAnimationsEnabled(bool enabled) {
    // Created on the first call and kept; its callback turns animations back on.
    static const SharedState::Reset reset([] { setAnimationsEnabled(true); });
    animationsEnabled() = enabled;
}
bool UIView::areAnimationsEnabled() {
    return animationsEnabled();
}
bool UIView::isInsideAnimationBlock() {
    return !animationStack().empty();
}
// The innermost block's duration. It is 0 outside a block, and also inside one that started while
// animations were disabled.
double UIView::inheritedAnimationDuration() {
    return animationStack().empty() ? 0 : animationStack().back().duration;
}
