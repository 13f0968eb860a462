#pragma once

#include "StandInServer/StandInCrypto.h"
#include "StandInServer/StandInServer.h"
#include "tests/Support/PaymentKeys.h"
#include "tests/Support/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// What the app's tour needs from its surroundings, made in this process the way
// scripts/lib/standin-session.sh makes it for the run command: a stand-in server whose
// payment provider knows the merchant the app pays as (keys made here), the app's
// settings file as the server writes it (the script has the server program write the
// same), and the environment the app and its tour read (the merchant keys, the demo
// account, the server's control secret). The environment is cleared again at the end.
// addAlbumPhoto puts a picture into a home's photo album for the maintenance query.
// `moreSettings` are set in the settings file over what the server writes.
class TourSession {
  public:
    explicit TourSession(const TestHome& home, const StandInJson& moreSettings = StandInJson::object()) {
        StandInOptions options;
        options.console = [](const std::string&) {};
        const std::string merchantKey = StandInCrypto::randomHex(16);
        options.provider.alipayPublicKeyPem = m_keys.publicPem;
        options.provider.wechatMerchantKey = merchantKey;
        server = std::make_unique<StandInServer>(options);
        auto written = StandInJson::parse(server->appSettingsJson());
        written.update(moreSettings);
        settings = home.writeFile("tour-session/settings.json", written.dump(2));
        setenv("KORVANE_SETTINGS", settings.c_str(), 1);
        setenv("KORVANE_ALIPAY_RSA_PRIVATE_KEY", m_keys.privateBase64.c_str(), 1);
        setenv("KORVANE_WXPAY_MERCHANT_KEY", merchantKey.c_str(), 1);
        setenv("KORVANE_TOUR_CONTROL_SECRET", server->controlSecret().c_str(), 1);
        auto demo = server->demoAccount();
        setenv("KORVANE_TOUR_PHONE", demo.phoneNo.c_str(), 1);
        setenv("KORVANE_TOUR_PASSWORD", demo.password.c_str(), 1);
    }
    ~TourSession() {
        for (const char* name :
             {"KORVANE_SETTINGS", "KORVANE_TOUR_PHONE", "KORVANE_TOUR_PASSWORD",
              "KORVANE_TOUR_CONTROL_SECRET", "KORVANE_ALIPAY_RSA_PRIVATE_KEY", "KORVANE_WXPAY_MERCHANT_KEY"})
            unsetenv(name);
    }
    TourSession(const TourSession&) = delete;
    TourSession& operator=(const TourSession&) = delete;

    // A picture in the album of the app's home `appHome` (what KORVANE_HOME names).
    static void addAlbumPhoto(const std::filesystem::path& appHome) {
        auto album = appHome / "Media" / "Photos";
        std::filesystem::create_directories(album);
        std::filesystem::copy_file(std::filesystem::path(KORVANE_SOURCE_DIR) / "Resources" / "Images" /
                                       "check_car_banner@2x.png",
                                   album / "IMG_0001.PNG", std::filesystem::copy_options::skip_existing);
    }

    std::unique_ptr<StandInServer> server;
    std::filesystem::path settings;

  private:
    PaymentKeys m_keys;
};
