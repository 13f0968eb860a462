#pragma once

#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UINavigationController;
class UINavigationItem;
class UIView;

enum UIRectEdge : unsigned {
    UIRectEdgeNone = 0,
    UIRectEdgeTop = 1 << 0,
    UIRectEdgeLeft = 1 << 1,
    UIRectEdgeBottom = 1 << 2,
    UIRectEdgeRight = 1 << 3,
    UIRectEdgeAll = 0xF,
};

// UIViewController manages one screen: its root view (made on first use by loadView:
// from the interface builder registered under nibName(), by default the class's
// name, else a plain view the size of the screen; then viewDidLoad), its life cycle,
// its navigation item, its child screens and the screen it presents modally.
//
// Appearance follows the platform's order: viewWillAppear / viewWillDisappear when a
// transition begins, viewDidAppear / viewDidDisappear when it ends, each at most once
// per transition and forwarded to the child screens that show. An animated transition
// ends TransitionDuration seconds later on the run loop (the manual clock moves it); a
// transition without animation ends at once. A presented screen is owned by its
// presenter; a presenter that already presents one refuses another, so no presented
// screen is ever hidden and lost under a second one. Main thread only.
class UIViewController : public UIResponder {
  public:
    static constexpr double TransitionDuration = 0.35;
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    UIViewController();
    ~UIViewController() override;
    static std::shared_ptr<UIViewController> create() { return std::make_shared<UIViewController>(); }

    // The root view, loaded on first use.
    std::shared_ptr<UIView> view();
    std::shared_ptr<UIView> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(std::shared_ptr<UIView> view);
    virtual void loadView();
    const std::string& nibName() const;
    void setNibName(std::string name) { m_nibName = std::move(name); }

    // Life cycle hooks; every default does nothing.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    AppearanceState appearanceState() const { return m_appearanceState; }
    bool isVisible() const { return m_appearanceState == AppearanceState::Appeared; }

    // Starts / ends an appearance transition (containers call these for their
    // children; each is forwarded to the children that show).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The children that take part in this screen's appearance transitions: by default
    // every child whose view lies in this screen's view.
    virtual std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const;

    const std::string& title() const { return m_title; }
    virtual void setTitle(std::string title);
    std::shared_ptr<UINavigationItem> navigationItem();
    // The nearest navigation controller above this screen.
    std::shared_ptr<UINavigationController> navigationController() const;

    std::shared_ptr<UIViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>& /*parent*/) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& /*parent*/) {}
    bool isMovingToParentViewController() const { return m_movingToParent; }
    bool isMovingFromParentViewController() const { return m_movingFromParent; }

    // Modal presentation over the whole window.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses the screen this one presents, or, when it presents none, itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }

    unsigned edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(unsigned edges) { m_edgesForExtendedLayout = edges; }
    bool automaticallyAdjustsScrollViewInsets() const { return m_automaticallyAdjustsScrollViewInsets; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) {
        m_automaticallyAdjustsScrollViewInsets = adjusts;
    }
    bool extendedLayoutIncludesOpaqueBars() const { return m_extendedLayoutIncludesOpaqueBars; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes) { m_extendedLayoutIncludesOpaqueBars = includes; }
    bool hidesBottomBarWhenPushed() const { return m_hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { m_hidesBottomBarWhenPushed = hides; }
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyleDefault; }
    void setNeedsStatusBarAppearanceUpdate() {}

    std::shared_ptr<UIResponder> nextResponder() const override;

    // Ends a running animated transition of this screen at once (presentation, or, in a
    // navigation controller, a push or pop).
    virtual void finishPendingTransitions();

  protected:
    // Runs `finish` after TransitionDuration when animated, else at once; a later
    // transition first ends this one (finishPendingTransitions).
    void runTransition(bool animated, std::function<void()> finish);

  private:
    friend class UINavigationController;
    friend class UIView;
    void setParent(const std::shared_ptr<UIViewController>& parent);

    std::shared_ptr<UIView> m_view;
    bool m_loadingView = false;
    std::string m_nibName;
    mutable std::string m_defaultNibName;
    std::string m_title;
    std::shared_ptr<UINavigationItem> m_navigationItem;
    std::weak_ptr<UIViewController> m_parent;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    bool m_movingToParent = false;
    bool m_movingFromParent = false;
    std::shared_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    AppearanceState m_appearanceState = AppearanceState::Disappeared;
    bool m_appearanceAnimated = false;
    std::vector<std::weak_ptr<UIViewController>> m_appearanceForwarded;
    unsigned m_edgesForExtendedLayout = UIRectEdgeAll;
    bool m_automaticallyAdjustsScrollViewInsets = true;
    bool m_extendedLayoutIncludesOpaqueBars = false;
    bool m_hidesBottomBarWhenPushed = false;
    std::shared_ptr<std::function<void()>> m_pendingTransition;
};
