#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/Graphics/UIColor.h"
#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIResponder.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CALayer;
class NSLayoutConstraint;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

enum UIViewContentMode : int {
    UIViewContentModeScaleToFill = 0,
    UIViewContentModeScaleAspectFit,
    UIViewContentModeScaleAspectFill,
    UIViewContentModeRedraw,
    UIViewContentModeCenter,
    UIViewContentModeTop,
    UIViewContentModeBottom,
    UIViewContentModeLeft,
    UIViewContentModeRight,
    UIViewContentModeTopLeft,
    UIViewContentModeTopRight,
    UIViewContentModeBottomLeft,
    UIViewContentModeBottomRight,
};

enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum UIViewAnimationOptions : unsigned {
    UIViewAnimationOptionLayoutSubviews = 1 << 0,
    UIViewAnimationOptionAllowUserInteraction = 1 << 1,
    UIViewAnimationOptionBeginFromCurrentState = 1 << 2,
    UIViewAnimationOptionCurveEaseInOut = 0 << 16,
    UIViewAnimationOptionCurveEaseIn = 1 << 16,
    UIViewAnimationOptionCurveEaseOut = 2 << 16,
    UIViewAnimationOptionCurveLinear = 3 << 16,
    UIViewAnimationOptionTransitionNone = 0 << 20,
    UIViewAnimationOptionTransitionFlipFromLeft = 1 << 20,
    UIViewAnimationOptionTransitionFlipFromRight = 2 << 20,
    UIViewAnimationOptionTransitionCurlUp = 3 << 20,
    UIViewAnimationOptionTransitionCurlDown = 4 << 20,
    UIViewAnimationOptionTransitionCrossDissolve = 5 << 20,
    UIViewAnimationOptionTransitionFlipFromTop = 6 << 20,
    UIViewAnimationOptionTransitionFlipFromBottom = 7 << 20,
};

// The intrinsic size a view reports along an axis where it has none.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

// UIView is a rectangle on screen with its subviews. A view owns its subviews, in back-
// to-front order, and knows its superview weakly. Its frame is its place in the
// superview; its bounds are its own coordinates (a bounds origin other than zero is a
// scroll offset); its transform scales or turns it about its centre.
//
// Layout: a change of size, of the subviews or of a layout constraint marks the view as
// needing layout; the main run loop then lays out every window (layoutIfNeeded), which
// runs layoutSubviews top-down. The base layoutSubviews places the subviews that layout
// constraints describe and resizes the others by their autoresizing mask.
//
// Views are made with create() (or make<T>()), which runs the initWithFrame hook after
// construction, when the view can already hand out shared pointers to itself; a
// class's own defaults are set by its constructor, so a view made with
// std::make_shared and given a frame behaves the same. Main thread only.
class UIView : public UIResponder {
  public:
    UIView();
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    template <class T = UIView> static std::shared_ptr<T> make(CGRect frame = CGRectZero) {
        auto view = std::make_shared<T>();
        view->initWithFrame(frame);
        return view;
    }
    static std::shared_ptr<UIView> create(CGRect frame = CGRectZero) { return make<UIView>(frame); }
    // Called once by make() right after construction; subclasses that override it call
    // the base first.
    virtual void initWithFrame(CGRect frame);
    // Called by the interface builders once every view of a layout exists and its
    // outlets and actions are connected.
    virtual void awakeFromNib() {}

    // Geometry.
    CGRect frame() const;
    void setFrame(CGRect frame);
    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds);
    CGPoint center() const;
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_transform; }
    void setTransform(const CGAffineTransform& transform) { setDrawn(m_transform, transform); }

    // Tree.
    std::shared_ptr<UIView> superview() const { return m_superview.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_subviews; }
    std::shared_ptr<UIWindow> window() const;
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void exchangeSubviewAtIndex(size_t index1, size_t index2);
    bool isDescendantOfView(const UIView* view) const;
    // Depth-first, the receiver first; null when no view has the tag.
    std::shared_ptr<UIView> viewWithTag(int tag);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Hooks around tree changes.
    virtual void didAddSubview(const std::shared_ptr<UIView>& /*subview*/) {}
    virtual void willRemoveSubview(const std::shared_ptr<UIView>& /*subview*/) {}
    virtual void willMoveToSuperview(const std::shared_ptr<UIView>& /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<UIWindow>& /*newWindow*/) {}
    virtual void didMoveToWindow() {}

    // Look.
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden) { setDrawn(m_hidden, hidden); }
    CGFloat alpha() const { return m_alpha; }
    void setAlpha(CGFloat alpha) { setDrawn(m_alpha, alpha); }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    // Unset (nil) draws nothing behind the view's contents.
    const std::optional<UIColor>& backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(std::optional<UIColor> color) {
        setDrawn(m_backgroundColor, std::move(color));
    }
    UIViewContentMode contentMode() const { return m_contentMode; }
    void setContentMode(UIViewContentMode mode) { setDrawn(m_contentMode, mode); }
    // The tint set on this view, or else its superview's, or else the system blue.
    UIColor tintColor() const;
    void setTintColor(std::optional<UIColor> color) { setDrawn(m_tintColor, std::move(color)); }
    CALayer& layer() const { return *m_layer; }
    const std::shared_ptr<CALayer>& layerPointer() const { return m_layer; }

    // Touch handling.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    // The deepest visible, interactive view under the point (in this view's
    // coordinates), or null.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);
    virtual bool pointInside(CGPoint point) const;
    std::shared_ptr<UIResponder> nextResponder() const override;

    // Gesture recognisers, in the order added.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
        return m_gestureRecognizers;
    }

    // Coordinates. A null view means the window's coordinates.
    CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const;

    // Layout.
    virtual void layoutSubviews();
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    virtual CGSize intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }
    // The intrinsic height at a given width, for views whose text wraps; the base answers
    // intrinsicContentSize().height.
    virtual CGFloat intrinsicHeightForWidth(CGFloat width) const;
    void invalidateIntrinsicContentSize() { setNeedsLayoutOfSuperview(); }
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { m_autoresizesSubviews = value; }
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { m_translatesAutoresizingMask = value; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return m_constraints; }

    // Ends editing in this view's tree: the first responder inside it resigns (forced:
    // even when it would refuse). Answers whether none is left inside.
    bool endEditing(bool force);

    // Drawing: the view's own contents in its bounds' coordinates, after its background
    // and before its sublayers and subviews. The base draws nothing.
    virtual void drawRect(cairo_t* cr, CGRect rect) const;
    void setNeedsDisplay() { UIDisplayChanges::note(); }

    // The name of the outlet that an interface builder connected to this view, so
    // tests can find it; empty for views made in code.
    const std::string& outletName() const { return m_outletName; }
    void setOutletName(std::string name) { m_outletName = std::move(name); }
    const std::string& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }

    // The view controller whose root view this is (the next responder), if any.
    std::shared_ptr<UIViewController> viewController() const { return m_viewController.lock(); }

    // Animations. The stand-in applies the animations' end state at once and runs the
    // completion (with finished = true) after delay + duration on the main run loop, so
    // a manual clock moves them; a zero duration runs it on the next turn of the loop.
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animateWithDuration(double duration, const Animations& animations,
                                    Completion completion = {});
    static void animateWithDuration(double duration, double delay, unsigned options,
                                    const Animations& animations, Completion completion);
    static void animateWithDuration(double duration, double delay, CGFloat dampingRatio, CGFloat velocity,
                                    unsigned options, const Animations& animations, Completion completion);
    static void animateKeyframesWithDuration(double duration, double delay, unsigned options,
                                             const Animations& animations, Completion completion);
    // Inside animateKeyframesWithDuration: one key frame, applied at once.
    static void addKeyframeWithRelativeStartTime(double start, double relativeDuration,
                                                 const Animations& animations);
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, unsigned options,
                                   const Animations& animations, Completion completion);
    // Replaces `from` by `to` in from's superview, then completes after the duration.
    static void transitionFromView(const std::shared_ptr<UIView>& from, const std::shared_ptr<UIView>& to,
                                   double duration, unsigned options, Completion completion);
    static void performWithoutAnimation(const Animations& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // True while the animations block of an animation runs.
    static bool isInsideAnimationBlock();
    // The duration of the innermost running animation block (0 outside one).
    static double inheritedAnimationDuration();

    template <class T> std::shared_ptr<T> self() { return std::static_pointer_cast<T>(shared_from_this()); }

  protected:
    void setNeedsLayoutOfSuperview();
    // Swaps the view held in `slot` for `view`, placed behind every other subview and
    // filling the bounds: the background views of lists and cells.
    void replaceBackgroundSubview(std::shared_ptr<UIView>& slot, std::shared_ptr<UIView> view);

  private:
    friend class UIViewController;
    friend class NSLayoutConstraint;
    void attachSubview(const std::shared_ptr<UIView>& view, size_t index);
    // Moves a subview in front of (or behind) all the others.
    void restackSubview(const std::shared_ptr<UIView>& view, bool toFront);
    void notifyWindowChange(const std::shared_ptr<UIWindow>& oldWindow,
                            const std::shared_ptr<UIWindow>& newWindow, bool before);
    void applyAutoresizing(CGSize oldSize);
    CGPoint pointToSuperview(CGPoint point) const;
    CGPoint pointFromSuperview(CGPoint point) const;
    CGPoint pointToScreen(CGPoint point) const;
    CGPoint pointFromScreen(CGPoint point) const;

    CGPoint m_origin;
    CGRect m_bounds;
    CGAffineTransform m_transform;
    std::weak_ptr<UIView> m_superview;
    std::vector<std::shared_ptr<UIView>> m_subviews;
    int m_tag = 0;
    bool m_hidden = false;
    CGFloat m_alpha = 1;
    bool m_opaque = true;
    std::optional<UIColor> m_backgroundColor;
    std::optional<UIColor> m_tintColor;
    UIViewContentMode m_contentMode = UIViewContentModeScaleToFill;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    std::shared_ptr<CALayer> m_layer;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizers;
    bool m_needsLayout = true;
    bool m_inLayout = false;
    unsigned m_autoresizingMask = UIViewAutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_translatesAutoresizingMask = true;
    std::vector<std::shared_ptr<NSLayoutConstraint>> m_constraints;
    std::string m_outletName;
    std::string m_accessibilityLabel;
    std::weak_ptr<UIViewController> m_viewController;
};
