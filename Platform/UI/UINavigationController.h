#pragma once

#include "Platform/UI/UIViewController.h"

#include <memory>
#include <vector>

class UINavigationBar;
class UINavigationController;

// Told before and after a navigation controller shows a screen (push, pop, set).
// Every default does nothing. Held weakly.
class UINavigationControllerDelegate {
  public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShowViewController(UINavigationController& /*navigationController*/,
                                        const std::shared_ptr<UIViewController>& /*viewController*/,
                                        bool /*animated*/) {}
    virtual void didShowViewController(UINavigationController& /*navigationController*/,
                                       const std::shared_ptr<UIViewController>& /*viewController*/,
                                       bool /*animated*/) {}
};

// UINavigationController keeps a stack of screens, shows the top one under its
// navigation bar and owns them all (they are its children). Push, pop and set change
// the stack at once; the screens' appearance follows the platform's order: the new
// screen's view loads, the delegate hears will-show, the leaving screen gets
// will-disappear and the coming one will-appear; when the transition ends (at once,
// or after TransitionDuration when animated) the leaving one gets did-disappear, the
// coming one did-appear, and the delegate did-show. A screen popped off is let go when
// its transition ends. Screens in between (pop to root) get no appearance calls.
//
// The top screen's view fills the controller's view; its top edge lies under the bar
// (y = 0) when it extends its layout under the top bar, else just below it (y = 64),
// and at 0 while the bar is hidden.
class UINavigationController : public UIViewController {
  public:
    static std::shared_ptr<UINavigationController>
    createWithRootViewController(const std::shared_ptr<UIViewController>& root);
    UINavigationController();
    ~UINavigationController() override;

    std::shared_ptr<UINavigationBar> navigationBar();
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return m_stack; }
    std::shared_ptr<UIViewController> topViewController() const;
    // The top screen, or the screen it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>>
    popToViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);

    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<UINavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UINavigationControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // Where a screen's view goes in the controller's view.
    CGRect frameForViewController(const std::shared_ptr<UIViewController>& controller);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override;

  private:
    // Moves from the screen `from` to the top of the (already changed) stack.
    void transition(const std::shared_ptr<UIViewController>& from,
                    const std::vector<std::shared_ptr<UIViewController>>& removed, bool animated);
    void syncBarItems();
    bool isShowing() const;

    std::vector<std::shared_ptr<UIViewController>> m_stack;
    std::shared_ptr<UINavigationBar> m_navigationBar;
    bool m_navigationBarHidden = false;
    std::weak_ptr<UINavigationControllerDelegate> m_delegate;
};
