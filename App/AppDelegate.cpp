#include "App/AppDelegate.h"

#include "Account/JPushHelper.h"
#include "Account/LoginVC.h"
#include "Account/PaymentURLRouter.h"
#include "Api/Session.h"
#include "Api/User.h"
#include "App/UMAnalyticsHelper.h"
#include "Platform/Services/PushClient.h"
#include "Platform/UI/UIScreen.h"
#include "Platform/UI/UIWindow.h"
#include "Queries/HomePageVC.h"
#include "Util/OVNavigationController.h"

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication&, const Value& launchOptions) {
    m_window = UIWindow::create(UIScreen::mainScreen()->bounds());
    m_window->makeKeyAndVisible();

    auto navigation =
        OVNavigationController::createWithRootViewController(OVBaseViewController::make<LoginVC>());
    navigation->setDelegate(std::static_pointer_cast<UINavigationControllerDelegate>(shared_from_this()));
    m_navi = navigation;
    m_window->setRootViewController(navigation);
    Session::shared().setDelegate(weak_from_this());

    JPushHelper::sharedInstance()->configue(launchOptions);
    UMAnalyticsHelper::sharedInstance()->configue();
    return true;
}

bool AppDelegate::openURL(UIApplication&, const std::string& url, const std::string&, const Value&) {
    return PaymentURLRouter::openURL(url);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&,
                                                                   const Value::Bytes& deviceToken) {
    PushClient::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const std::string&) {}

void AppDelegate::didReceiveRemoteNotification(UIApplication&, const Value& userInfo) {
    PushClient::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(UIApplication& application, const Value& userInfo,
                                               FetchCompletionHandler completionHandler) {
    didReceiveRemoteNotification(application, userInfo);
    if (completionHandler)
        completionHandler(UIBackgroundFetchResultNewData);
}

void AppDelegate::applicationWillResignActive(UIApplication&) {}

void AppDelegate::applicationDidEnterBackground(UIApplication&) {}

void AppDelegate::applicationWillEnterForeground(UIApplication&) {
    JPushHelper::sharedInstance()->resetBadge();
}

void AppDelegate::applicationDidBecomeActive(UIApplication&) {
    JPushHelper::sharedInstance()->resetBadge();
}

void AppDelegate::applicationWillTerminate(UIApplication&) {}

void AppDelegate::pushToHomePage() {
    if (auto navigation = navi())
        navigation->pushViewController(OVBaseViewController::make<HomePageVC>(), true);
}

void AppDelegate::loginOut() {
    // NOTE: Popping tells the log-in screen at once that it appears, and an appearing
    // log-in screen logs in again when it finds a stored token. The stored user goes
    // first, so that this way back never starts an automatic log-in.
    User::loginOut();
    auto navigation = navi();
    if (!navigation)
        return;
    navigation->popToRootViewControllerAnimated(true);
    // When the log-in screen is already showing (a failed or expired automatic log-in)
    // it does not appear again, and its password field still holds the stand-in text
    // of the automatic log-in, which a press of the log-in button would send. The
    // logged-out fields keep the number and nothing else.
    auto stack = navigation->viewControllers();
    if (auto login = stack.empty() ? nullptr : std::dynamic_pointer_cast<LoginVC>(stack.front()))
        login->clearUIData();
}
