#pragma once

#include "Platform/UI/UIDisplayChanges.h"
#include "Platform/UI/UIView.h"

#include <map>

class UIScreen;
class UIViewController;

using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

// UIWindow is the root of a view tree on the screen. It starts hidden; a visible
// window is listed by the application (by level, then in the order shown) and one
// window is the key window. A window holds its root view controller, whose view fills
// it. It delivers touches: hit-testing a point, feeding the gesture recognisers of the
// touched view and its ancestors, then the responder chain from the touched view.
class UIWindow : public UIView {
  public:
    static std::shared_ptr<UIWindow> create(CGRect frame) { return make<UIWindow>(frame); }
    UIWindow();
    ~UIWindow() override;

    std::shared_ptr<UIViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);
    UIWindowLevel windowLevel() const { return m_windowLevel; }
    void setWindowLevel(UIWindowLevel level) { setDrawn(m_windowLevel, level); }
    std::shared_ptr<UIScreen> screen() const;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() {}
    virtual void resignKeyWindow() {}
    void setHidden(bool hidden) override;

    std::shared_ptr<UIResponder> nextResponder() const override;

    // Touch delivery (window coordinates). A touch starts on the view hit at its
    // point; moving and ending it go to the same view and recognisers.
    std::shared_ptr<UITouch> beginTouch(CGPoint location, int tapCount = 1);
    void moveTouch(const std::shared_ptr<UITouch>& touch, CGPoint location);
    void endTouch(const std::shared_ptr<UITouch>& touch);
    void cancelTouch(const std::shared_ptr<UITouch>& touch);

  private:
    struct Tracking {
        std::shared_ptr<UIView> view;
        std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers;
    };

    void finishTouch(const std::shared_ptr<UITouch>& touch, bool cancelled);

    std::shared_ptr<UIViewController> m_rootViewController;
    UIWindowLevel m_windowLevel = UIWindowLevelNormal;
    std::map<UITouch*, Tracking> m_tracking;
};
