#pragma once

#include "Api/AppNavigation.h"
#include "Api/User.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UINavigationController.h"
#include "Platform/UI/UIViewController.h"
#include "Platform/UI/UIWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The application delegate the tests install in place of the app's own. Like the app's,
// a log-out removes the stored user first (so a screen on its way back finds nobody) and
// then goes back to the root of the navigation stack, and the home page is pushed over
// that stack; unlike it, it records what it was asked to do. A test sets only what its
// screens need: without a navigation stack it offers none, without a home page a log-in
// pushes nothing, and without a URL handler every opened URL counts as handled.
class RecordingAppDelegate : public UIApplicationDelegate, public AppNavigation {
  public:
    void loginOut() override {
        ++loginOuts;
        User::loginOut();
        if (navigation)
            navigation->popToRootViewControllerAnimated(true);
    }
    void pushToHomePage() override {
        if (navigation && homePage)
            navigation->pushViewController(homePage(), false);
    }
    std::shared_ptr<UINavigationController> navi() const override { return navigation; }
    std::shared_ptr<UIWindow> window() const override { return shownWindow; }
    bool openURL(UIApplication&, const std::string& url, const std::string&, const Value&) override {
        openedURLs.push_back(url);
        return openURLHandler ? openURLHandler(url) : true;
    }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> shownWindow;
    std::function<std::shared_ptr<UIViewController>()> homePage;
    std::function<bool(const std::string&)> openURLHandler;
    int loginOuts = 0;
    std::vector<std::string> openedURLs;
};
