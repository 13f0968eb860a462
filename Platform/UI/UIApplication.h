#pragma once

#include "Platform/Core/Value.h"
#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UIResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIApplication;
class UIView;
class UIWindow;

enum UIStatusBarStyle : int {
    UIStatusBarStyleDefault = 0,
    UIStatusBarStyleLightContent = 1,
};

enum UIInterfaceOrientation : int {
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeLeft = 4,
    UIInterfaceOrientationLandscapeRight = 3,
};

enum UIApplicationState : int {
    UIApplicationStateActive = 0,
    UIApplicationStateInactive,
    UIApplicationStateBackground,
};

// What a background-fetch remote notification's handler is told.
enum UIBackgroundFetchResult : int {
    UIBackgroundFetchResultNewData = 0,
    UIBackgroundFetchResultNoData = 1,
    UIBackgroundFetchResultFailed = 2,
};

// The application's life-cycle callbacks; every default does nothing (and the launch
// and URL callbacks answer yes). The application owns its delegate.
class UIApplicationDelegate {
  public:
    using FetchCompletionHandler = std::function<void(UIBackgroundFetchResult)>;

    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(UIApplication& /*application*/,
                                               const Value& /*launchOptions*/) {
        return true;
    }
    virtual bool openURL(UIApplication& /*application*/, const std::string& /*url*/,
                         const std::string& /*sourceApplication*/, const Value& /*annotation*/) {
        return true;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& /*application*/,
                                                                  const Value::Bytes& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication& /*application*/,
                                                                  const std::string& /*error*/) {}
    virtual void didReceiveRemoteNotification(UIApplication& /*application*/, const Value& /*userInfo*/) {}
    // A notification that may start a background fetch. A delegate that does not take
    // it gets the plain callback, and the handler hears that there was no new data.
    virtual void didReceiveRemoteNotification(UIApplication& application, const Value& userInfo,
                                              FetchCompletionHandler completionHandler) {
        didReceiveRemoteNotification(application, userInfo);
        if (completionHandler)
            completionHandler(UIBackgroundFetchResultNoData);
    }
    virtual void applicationWillResignActive(UIApplication& /*application*/) {}
    virtual void applicationDidEnterBackground(UIApplication& /*application*/) {}
    virtual void applicationWillEnterForeground(UIApplication& /*application*/) {}
    virtual void applicationDidBecomeActive(UIApplication& /*application*/) {}
    virtual void applicationWillTerminate(UIApplication& /*application*/) {}
    // The app's main window, when the delegate keeps one.
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
};

// UIApplication is the one application object: its delegate, its visible windows and
// the key window, the status bar, the badge, the network activity indicator, and the
// URLs it was asked to open (recorded, not opened; a "tel:" or "telprompt:" URL is a
// call the platform dials, recorded as such). It also hosts what floats over every
// screen: alerts and action sheets, kept alive while shown. Main thread only.
class UIApplication : public UIResponder {
  public:
    static std::shared_ptr<UIApplication> sharedApplication();
    // Tests: forgets the delegate, windows, first responder, keyboard, shown alerts,
    // opened URLs and status, as at start.
    static void reset();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    // Sets the delegate, tells it the app finished launching and became active.
    bool launch(std::shared_ptr<UIApplicationDelegate> delegate,
                const Value& launchOptions = Value::object());
    UIApplicationState applicationState() const { return m_state; }

    // Visible windows, back to front (by level, then in the order they were shown).
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const { return m_keyWindow.lock(); }
    // Lays out every visible window (the layout pass the run loop runs).
    void layoutWindows();

    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // What the desktop does with an opened URL after it has been recorded (a window
    // installs one; headless, URLs are only recorded).
    using URLHandler = std::function<void(const std::string& url)>;
    void setURLHandler(URLHandler handler) { m_urlHandler = std::move(handler); }
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    // The numbers of the calls the app asked the platform to dial.
    const std::vector<std::string>& dialledNumbers() const { return m_dialledNumbers; }

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int badge) { m_badge = badge; }
    UIStatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(UIStatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    // (0, 0, screen width, 20), or the zero rectangle while the status bar is hidden.
    CGRect statusBarFrame() const;
    UIInterfaceOrientation statusBarOrientation() const { return UIInterfaceOrientationPortrait; }
    // Shown while the app sets it, or while any URL transfer runs.
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible) { m_networkActivityIndicatorVisible = visible; }

    // Registers for remote notifications; the device token reaches the delegate on a
    // later run-loop turn, so the caller has finished its start-up before it is told.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemoteNotifications; }
    // This device's push token: 32 random bytes, made once per application object.
    const Value::Bytes& deviceToken();

    // What the platform delivers from outside the app. Each reaches the delegate on a
    // later run-loop turn, never inside the call, as it does when another application or
    // the push service hands it over.
    // A URL another application opened (a payment provider returning to the app);
    // `answered`, when given, hears the delegate's answer.
    void deliverOpenURL(const std::string& url, const std::string& sourceApplication = {},
                        const Value& annotation = Value(), std::function<void(bool)> answered = nullptr);
    // A remote notification, plain or with a background-fetch completion handler.
    void deliverRemoteNotification(const Value& userInfo,
                                   UIApplicationDelegate::FetchCompletionHandler completionHandler = nullptr);
    // Going to the background and coming back, with the delegate's callbacks in the
    // platform's order (will-resign-active, did-enter-background; will-enter-foreground,
    // did-become-active). Each does nothing when the app is already in that state.
    void enterBackground();
    void enterForeground();

    // Alerts and action sheets currently shown, oldest first; each is kept alive here
    // until it is dismissed.
    std::vector<std::shared_ptr<UIView>> shownAlerts() const;
    void presentAlert(const std::shared_ptr<UIView>& alert);
    void dismissAlert(const std::shared_ptr<UIView>& alert);

    // Windows: shown or hidden, and made key (called by UIWindow).
    void windowDidChangeVisibility(const std::shared_ptr<UIWindow>& window);
    void makeKey(const std::shared_ptr<UIWindow>& window);

  private:
    std::shared_ptr<UIApplicationDelegate> m_delegate;
    UIApplicationState m_state = UIApplicationStateInactive;
    std::vector<std::weak_ptr<UIWindow>> m_windows;
    std::weak_ptr<UIWindow> m_keyWindow;
    std::vector<std::string> m_openedURLs;
    URLHandler m_urlHandler;
    std::vector<std::string> m_dialledNumbers;
    int m_badge = 0;
    UIStatusBarStyle m_statusBarStyle = UIStatusBarStyleDefault;
    bool m_statusBarHidden = false;
    bool m_networkActivityIndicatorVisible = false;
    bool m_registeredForRemoteNotifications = false;
    Value::Bytes m_deviceToken;
    std::shared_ptr<UIWindow> m_alertWindow;
    std::vector<std::shared_ptr<UIView>> m_alerts;
};

// Creates the application with the delegate, launches it and runs the main run loop
// until it stops; answers the exit status. `launched`, when given, is called between
// the launch and the loop; when it answers false the app ends at once, through its
// terminate path, with status 1.
int UIApplicationMain(int argc, char** argv, std::shared_ptr<UIApplicationDelegate> delegate,
                      const std::function<bool()>& launched = {});
