#pragma once

#include "Account/AlipayHelper.h"
#include "Account/PaymentURLRouter.h"
#include "Account/WXPayHelper.h"
#include "Api/RQBalance.h"
#include "Api/RQLogin.h"
#include "Api/RequestOverlays.h"
#include "Api/SessionDelegate.h"
#include "Api/User.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Core/Settings.h"
#include "Platform/Services/AlipayClient.h"
#include "Platform/Services/WechatClient.h"
#include "Platform/UI/UIAlertView.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UILabel.h"
#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInServer.h"
#include "Util/HUDView.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "tests/Account/PaymentKeys.h"
#include "tests/Support/TestHome.h"
#include "tests/Support/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The screens of the wallet driven against the stand-in server and payment provider:
// a test home, the demo user logged in, merchant keys made for the test (the provider
// gets the public half and the merchant key), every provider address and the test
// authority taken from the server, and an application delegate that routes opened URLs
// the way the app's does. Real fonts, so screenshots look like the app.
class PaymentScreenTest : public ::testing::Test {
  protected:
    class TestAppDelegate : public UIApplicationDelegate, public SessionDelegate {
      public:
        bool openURL(UIApplication&, const std::string& url, const std::string&, const Value&) override {
            openedURLs.push_back(url);
            return PaymentURLRouter::openURL(url);
        }
        void loginOut() override { User::loginOut(); }
        std::vector<std::string> openedURLs;
    };

    PaymentScreenTest() : driver(UITestDriver::Options{false}) {}

    static PaymentKeys& keys() {
        static PaymentKeys shared;
        return shared;
    }

    void SetUp() override {
        home = std::make_unique<TestHome>();
        merchantKey = StandInCrypto::randomHex(16);
        Settings& settings = Settings::shared();
        StandInOptions options;
        options.console = [](const std::string&) {};
        options.recordRequests = true;
        options.provider = {settings.alipayPartnerId(), settings.alipaySellerAccount(), keys().publicPem,
                            settings.wechatAppId(),     settings.wechatMerchantId(),    merchantKey};
        server = std::make_unique<StandInServer>(options);
        settings.set("serverBaseURL", Value(server->baseURL()));
        settings.set("wechatUnifiedOrderURL", Value(server->unifiedOrderURL()));
        settings.set("alipayProviderURL", Value(server->paymentBaseURL() + "/provider/alipay/pay"));
        settings.set("wechatProviderURL", Value(server->paymentBaseURL() + "/provider/wxpay/pay"));
        settings.set("caBundlePath", Value(server->caCertificatePath().string()));
        settings.set(Settings::AlipayRSAPrivateKey, Value(keys().privateBase64));
        settings.set(Settings::WXPayMerchantKey, Value(merchantKey));
        appDelegate = std::make_shared<TestAppDelegate>();
        UIApplication::sharedApplication()->setDelegate(appDelegate);
        resetShared();
        logIn();
        root = OVBaseViewController::make<OVBaseViewController>();
        navigation = OVNavigationController::createWithRootViewController(root);
        driver.showRootViewController(navigation);
    }

    void TearDown() override {
        HUDView::dismissAllHud();
        resetShared();
        UIApplication::sharedApplication()->setDelegate(nullptr);
        navigation.reset();
        root.reset();
        server.reset();
        home.reset();
    }

    static void resetShared() {
        RQBalance::resetSharedInstance();
        AlipayHelper::resetSharedInstance();
        WXPayHelper::resetSharedInstance();
        AlipayClient::reset();
        WechatClient::reset();
    }

    void logIn() {
        auto login = std::make_shared<RQLogin>();
        auto demo = server->demoAccount();
        login->phoneNo = demo.phoneNo;
        login->password = demo.password;
        bool done = false;
        login->startPostWithBlock([&done](const std::shared_ptr<RQBase>&, const std::optional<Error>&,
                                          const std::shared_ptr<void>&) { done = true; });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
        ASSERT_TRUE(login->isRequestSuccess) << login->msg.value_or("");
    }

    // Runs the loop (the network and the posted work) until the condition holds.
    static bool waitFor(const std::function<bool()>& condition, double timeout = 10) {
        return RunLoop::main().runUntil(condition, timeout);
    }

    // The newest alert's title and message, or empty texts when none shows.
    std::pair<std::string, std::string> topAlert() const {
        auto alert = std::dynamic_pointer_cast<UIAlertView>(driver.topAlert());
        if (!alert)
            return {};
        return {alert->title(), alert->message()};
    }

    // The text of the newest overlay's message, or empty.
    static std::string overlayText() {
        auto overlays = HUDView::liveOverlays();
        if (overlays.empty() || !overlays.back()->textLbl())
            return {};
        return overlays.back()->textLbl()->text();
    }

    static float storedBalance() {
        auto user = User::currentUser();
        return user ? user->remainMoney : -1;
    }

    std::filesystem::path screenshotPath(const std::string& name) const {
        auto directory = std::filesystem::path(KORVANE_SOURCE_DIR) / "build" / "screenshots";
        std::filesystem::create_directories(directory);
        return directory / (name + ".png");
    }

    UITestDriver driver;
    std::unique_ptr<TestHome> home;
    std::unique_ptr<StandInServer> server;
    std::string merchantKey;
    std::shared_ptr<TestAppDelegate> appDelegate;
    std::shared_ptr<OVBaseViewController> root;
    std::shared_ptr<OVNavigationController> navigation;
};
