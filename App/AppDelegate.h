#pragma once

#include "Api/AppNavigation.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"

#include <memory>
#include <string>

class UIWindow;

// AppDelegate is the application's delegate: at launch it makes the one window with
// the root navigation stack (the log-in screen at its root), configures the push
// client and starts the statistics client. It routes URLs that other applications
// open back into the app, hands the platform's push events to the push client, clears
// the badge when the app comes to the front, and moves between the logged-in state
// (the home screen over the log-in screen) and the logged-out one (the log-in screen
// alone, no stored user). It lives as long as the application, which owns it.
// Main thread only.
class AppDelegate : public UIApplicationDelegate,
                    public AppNavigation,
                    public UINavigationControllerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    // UIApplicationDelegate.
    bool didFinishLaunchingWithOptions(UIApplication& application, const Value& launchOptions) override;
    bool openURL(UIApplication& application, const std::string& url, const std::string& sourceApplication,
                 const Value& annotation) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                          const Value::Bytes& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                          const std::string& error) override;
    void didReceiveRemoteNotification(UIApplication& application, const Value& userInfo) override;
    void didReceiveRemoteNotification(UIApplication& application, const Value& userInfo,
                                      FetchCompletionHandler completionHandler) override;
    void applicationWillResignActive(UIApplication& application) override;
    void applicationDidEnterBackground(UIApplication& application) override;
    void applicationWillEnterForeground(UIApplication& application) override;
    void applicationDidBecomeActive(UIApplication& application) override;
    void applicationWillTerminate(UIApplication& application) override;
    std::shared_ptr<UIWindow> window() const override { return m_window; }

    // AppNavigation.
    void pushToHomePage() override;
    void loginOut() override;
    std::shared_ptr<UINavigationController> navi() const override { return m_navi.lock(); }

  private:
    std::shared_ptr<UIWindow> m_window;
    // The window holds the stack as its root.
    std::weak_ptr<UINavigationController> m_navi;
};
