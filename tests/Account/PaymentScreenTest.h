#pragma once

#include "Account/AlipayHelper.h"
#include "Account/PaymentURLRouter.h"
#include "Account/WXPayHelper.h"
#include "Api/RQBalance.h"
#include "Api/Session.h"
#include "Api/User.h"
#include "Platform/Services/AlipayClient.h"
#include "Platform/Services/WechatClient.h"
#include "Platform/UI/UIAlertView.h"
#include "StandInServer/StandInCrypto.h"
#include "Util/OVBaseViewController.h"
#include "Util/OVNavigationController.h"
#include "tests/Support/PaymentKeys.h"
#include "tests/Support/RecordingAppDelegate.h"
#include "tests/Support/ScreenServerTest.h"

#include <memory>
#include <string>
#include <utility>

// The screens of the wallet driven against the stand-in server and payment provider:
// the demo user logged in, merchant keys made for the test (the provider gets the public
// half and the merchant key), every provider address and the test authority taken from
// the server, and an application delegate that routes opened URLs the way the app's does.
class PaymentScreenTest : public ScreenServerTest {
  protected:
    static PaymentKeys& keys() {
        static PaymentKeys shared;
        return shared;
    }

    void configure(StandInOptions& options) override {
        merchantKey = StandInCrypto::randomHex(16);
        // The home is new by now, so these are the shipped settings.
        Settings& settings = Settings::shared();
        options.provider = {settings.alipayPartnerId(), settings.alipaySellerAccount(), keys().publicPem,
                            settings.wechatAppId(),     settings.wechatMerchantId(),    merchantKey};
    }

    void SetUp() override {
        ScreenServerTest::SetUp();
        Settings& settings = Settings::shared();
        settings.set("wechatUnifiedOrderURL", Value(server->unifiedOrderURL()));
        settings.set("alipayProviderURL", Value(server->paymentBaseURL() + "/provider/alipay/pay"));
        settings.set("wechatProviderURL", Value(server->paymentBaseURL() + "/provider/wxpay/pay"));
        settings.set("caBundlePath", Value(server->caCertificatePath().string()));
        settings.set(Settings::AlipayRSAPrivateKey, Value(keys().privateBase64));
        settings.set(Settings::WXPayMerchantKey, Value(merchantKey));
        appDelegate = std::make_shared<RecordingAppDelegate>();
        appDelegate->openURLHandler = [](const std::string& url) { return PaymentURLRouter::openURL(url); };
        UIApplication::sharedApplication()->setDelegate(appDelegate);
        Session::shared().setDelegate(appDelegate);
        auto demo = server->demoAccount();
        ASSERT_NO_FATAL_FAILURE(logInThroughRequest(demo.phoneNo, demo.password));
        root = OVBaseViewController::make<OVBaseViewController>();
        navigation = OVNavigationController::createWithRootViewController(root);
        driver.showRootViewController(navigation);
    }

    void TearDown() override {
        navigation.reset();
        root.reset();
        ScreenServerTest::TearDown();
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

    std::string merchantKey;
    std::shared_ptr<RecordingAppDelegate> appDelegate;
    std::shared_ptr<OVBaseViewController> root;
    std::shared_ptr<OVNavigationController> navigation;
};
