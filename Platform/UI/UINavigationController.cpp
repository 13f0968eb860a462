/*
 * Keeps a stack of child controllers and shows the view of the last one beneath a navigation bar
 * it creates on demand. Push, pop and set share one path: finish a running transition, change the
 * stack, then let transition() bring the bar's items, the views and the appearance calls in line
 * with it. The back button comes in by the same path, through the bar's back action. The bar's
 * hidden flag and frame decide where the top view goes.
 */
#include "Platform/UI/UINavigationController.h"

#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationBar.h"
#include "Platform/UI/UINavigationItem.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIView.h"

#include <algorithm>

std::shared_ptr<UINavigationController>
UINavigationController::createWithRootViewController(const std::shared_ptr<UIViewController>& root) {
    // The controller must be owned by a shared_ptr before the stack is set, because transition()
    // calls shared_from_this().
    auto navigation = std::make_shared<UINavigationController>();
    if (root)
        navigation->setViewControllers({root}, false);
    return navigation;
}

UINavigationController::UINavigationController() = default;
UINavigationController::~UINavigationController() = default;

// Created on first use, not in the constructor, where shared_from_this() does not work yet. The
// action holds the controller weakly, since the controller owns the bar and the bar owns the
// action.
std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    if (!m_navigationBar) {
        CGFloat width = UIScreen::mainScreen()->bounds().size.width;
        m_navigationBar = UINavigationBar::create(CGRectMake(0, 20, width, UINavigationBar::Height));
        std::weak_ptr<UINavigationController> weak =
            std::static_pointer_cast<UINavigationController>(shared_from_this());
        m_navigationBar->setBackAction([weak]() {
            if (auto self = weak.lock())
                self->popViewControllerAnimated(true);
        });
        // Catches up with screens pushed before the bar existed, which syncBarItems had skipped.
        syncBarItems();
    }
    return m_navigationBar;
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

void UINavigationController::loadView() {
    setView(UIView::create(UIScreen::mainScreen()->bounds()));
    view()->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(navigationBar());
    // The bar may have been created just now, after the hidden flag was set.
    navigationBar()->setHidden(m_navigationBarHidden);
    if (auto top = topViewController()) {
        auto topView = top->view();
        topView->setFrame(frameForViewController(top));
        // Index 0 puts the screen behind the bar.
        view()->insertSubview(topView, 0);
    }
}

bool UINavigationController::isShowing() const {
    return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

CGRect UINavigationController::frameForViewController(const std::shared_ptr<UIViewController>& controller) {
    // Falls back to the screen's bounds so that asking for a frame does not load the view.
    CGRect b = isViewLoaded() ? view()->bounds() : UIScreen::mainScreen()->bounds();
    bool underBar = m_navigationBarHidden || (controller->edgesForExtendedLayout() & UIRectEdgeTop);
    if (underBar)
        return CGRectMake(0, 0, b.size.width, b.size.height);
    // Measured from the bar's current frame, so the bar must be placed first. With the bar at y =
    // 20 and 44 high, a 480 high view leaves the screen 416, starting at 64.
    CGRect bar = navigationBar()->frame();
    CGFloat top = bar.maxY();
    return CGRectMake(0, top, b.size.width, b.size.height - top);
}

void UINavigationController::viewWillLayoutSubviews() {
    CGRect b = view()->bounds();
    CGFloat statusBar = UIApplication::sharedApplication()->statusBarFrame().size.height;
    navigationBar()->setFrame(CGRectMake(0, statusBar, b.size.width, UINavigationBar::Height));
    // isViewLoaded() is asked before view() so that layout loads nothing, and a top view that sits
    // elsewhere is left alone.
    if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view()) {
        top->view()->setFrame(frameForViewController(top));
    }
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::childViewControllersForAppearance() const {
    if (auto top = topViewController())
        return {top};
    return {};
}

void UINavigationController::syncBarItems() {
    if (!m_navigationBar)
        return;
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (auto& controller : m_stack)
        items.push_back(controller->navigationItem());
    m_navigationBar->setItems(items);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    // Set before the frame is worked out below, because frameForViewController reads it.
    m_navigationBarHidden = hidden;
    if (m_navigationBar)
        m_navigationBar->setHidden(hidden);
    if (isViewLoaded()) {
        if (auto top = topViewController(); top && top->isViewLoaded() && top->view()->superview() == view())
            top->view()->setFrame(frameForViewController(top));
        view()->setNeedsLayout();
    }
}

// Expects the stack already changed, with `from` taken before the change. `removed` lists the
// screens that left the stack; on a push it is empty and `from` stays a child.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::vector<std::shared_ptr<UIViewController>>& removed,
                                        bool animated) {
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    auto to = topViewController();
    syncBarItems();
    // The top screen stays, as when a set changes only the screens beneath it, so no view moves
    // and no appearance call is made.
    if (from == to) {
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        return;
    }
    if (!isViewLoaded() || !isShowing()) {
        // Not on screen: only the views move; appearance waits for the controller's own.
        if (isViewLoaded()) {
            // With no view loaded yet there is nothing to move; loadView inserts the top screen
            // later.
            if (from && from->isViewLoaded() && from->view()->superview() == view())
                from->view()->removeFromSuperview();
            if (to) {
                auto toView = to->view();
                toView->setFrame(frameForViewController(to));
                view()->insertSubview(toView, 0);
            }
        }
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        if (to)
            to->didMoveToParentViewController(self);
        return;
    }
    // Called for its effect: the view is loaded before the delegate hears that it will show.
    if (to)
        to->view();
    if (auto delegate = m_delegate.lock(); delegate && to)
        delegate->willShowViewController(*this, to, animated);
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to) {
        to->beginAppearanceTransition(true, animated);
        auto toView = to->view();
        toView->setFrame(frameForViewController(to));
        // The coming view covers the leaving one, on a pop as well as on a push. Without a leaving
        // view in place it goes to the bottom.
        if (from && from->isViewLoaded() && from->view()->superview() == view())
            view()->insertSubviewAbove(toView, from->view());
        else
            view()->insertSubview(toView, 0);
    }
    // The insertions above are relative to other views, so the bar is raised again to stay over
    // the screens.
    view()->bringSubviewToFront(navigationBar());
    for (auto& controller : removed)
        controller->willMoveToParentViewController(nullptr);
    // The transition owns the leaving screens until it ends; it holds the controller
    // weakly, since the controller keeps the transition.
    std::weak_ptr<UINavigationController> weak = self;
    runTransition(animated, [weak, from, to, removed, animated]() {
        auto self = weak.lock();
        if (!self)
            return;
        // A screen that has become the top again by the time this runs keeps its view in place.
        if (from && from->isViewLoaded() && from != self->topViewController())
            from->view()->removeFromSuperview();
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        if (to)
            to->didMoveToParentViewController(self);
        if (auto delegate = self->m_delegate.lock(); delegate && to)
            delegate->didShowViewController(*self, to, animated);
    });
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated) {
    // A controller may stand in the stack only once; pushing it again does nothing.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    // Comes before the stack changes, because the closing code of a transition asks for the top
    // screen and should find the stack that transition was started with.
    finishPendingTransitions();
    auto from = topViewController();
    addChildViewController(controller);
    m_stack.push_back(controller);
    transition(from, {}, animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    // The root screen cannot be popped, so a lone screen gives null and stays.
    if (m_stack.size() < 2)
        return nullptr;
    finishPendingTransitions();
    auto from = m_stack.back();
    m_stack.pop_back();
    transition(from, {from}, animated);
    return from;
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToViewController(const std::shared_ptr<UIViewController>& controller,
                                            bool animated) {
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    // A controller that is not in the stack, or is already on top, changes nothing and gives an
    // empty list.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    finishPendingTransitions();
    // Copied before the erase, which would otherwise drop them. Going to B in A, B, C, D removes C
    // and D; only D, as `from`, gets the disappear calls.
    std::vector<std::shared_ptr<UIViewController>> removed(it + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    transition(from, removed, animated);
    return removed;
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    finishPendingTransitions();
    auto from = topViewController();
    // Compared with the new list before the stack is cleared: going from A, B, C to A, D removes B
    // and C and moves from C to D.
    std::vector<std::shared_ptr<UIViewController>> removed;
    for (auto& old : m_stack)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    m_stack.clear();
    for (auto& controller : controllers) {
        // Nulls and repeats are skipped, so A, null, A, B becomes A, B.
        if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
            continue;
        addChildViewController(controller);
        m_stack.push_back(controller);
    }
    transition(from, removed, animated);
}
