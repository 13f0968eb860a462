/*
 * Loads settings files and overlays into the one shared Settings object and checks what its
 * getters, its secrets and the load errors then say. Defaults are read first and an overlay is
 * laid over them; a fault comes back as an optional error, while the values that passed stay
 * readable. An error in hand therefore doesn't mean an empty object. Several tests open a
 * LogCapture before loading, since it has to be there when the load writes its log lines.
 */
#include "Platform/Core/Settings.h"

#include "tests/Support/LogCapture.h"
#include "tests/Support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the home exists before the fixture asks for
    // Settings::shared().
    TestHome home;
    Settings& settings = Settings::shared();
};

TEST_F(SettingsTest, ShippedDefaultsLoadCleanlyAndHoldNoSecret) {
    EXPECT_FALSE(settings.loadError().has_value());
    EXPECT_EQ(settings.serverBaseURL(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.urlScheme(), "korvane");
    EXPECT_EQ(settings.screenWidth(), 320);
    EXPECT_EQ(settings.screenHeight(), 568);
    // Only the lengths of these identifiers are compared, so one can be exchanged for another of
    // the same length without touching this test.
    EXPECT_EQ(settings.statisticsAppKey().size(), 24u);
    EXPECT_EQ(settings.alipayPartnerId().size(), 16u);
    EXPECT_EQ(settings.wechatAppId().size(), 18u);
    EXPECT_EQ(settings.wechatMerchantId().size(), 10u);
    EXPECT_EQ(settings.caBundlePath(), "");
    EXPECT_FALSE(settings.appVersion().empty());
    EXPECT_FALSE(settings.secret(Settings::AlipayRSAPrivateKey));
    EXPECT_FALSE(settings.secret(Settings::WXPayMerchantKey));
}

TEST_F(SettingsTest, ABadValueInTheOverlayNamesTheFileAndTheKey) {
    struct Case {
        const char* key;
        Value value;
    };
    const Case cases[] = {
        {"screenWidth", Value("wide")},
        {"screenHeight", Value(0)},
        {"screenScale", Value(true)},
        {"serverBaseURL", Value("ftp://127.0.0.1")},
        {"serverBaseURL", Value("http://")},
        {"operatorHomePage", Value("javascript:alert(1)")},
        {"alipayProviderURL", Value("file:///etc/passwd")},
        {"wechatProviderURL", Value("https://")},
        {"statisticsAppKey", Value("5A2B7502085E931229766289")},
        {"alipayPartnerId", Value("12345")},
        {"wechatMerchantId", Value(1000000000)},
        {"wechatAppId", Value("wx-short")},
        {"hotlineDialling", Value("400;reboot")},
        {"alipaySellerAccount", Value("nobody")},
        {"urlScheme", Value("9bad")},
        {"deviceModel", Value("")},
        {"pushRelayURL", Value("127.0.0.1:8080")},
        {"pushFetchInterval", Value(0)},
        {"noSuchSetting", Value("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        // With one key in each overlay, the error can only be about that key.
        Value overlay = Value::object();
        overlay.set(c.key, c.value);
        LogCapture log;
        auto error = home.useSettingsOverlay(overlay);
        ASSERT_TRUE(error.has_value());
        // This must match the name under which useSettingsOverlay() writes its file.
        const std::string file = (home.root() / "test-settings.json").string();
        EXPECT_NE(error->localizedDescription().find(file), std::string::npos)
            << error->localizedDescription();
        // The quotes make the search match the whole key rather than part of a longer word.
        EXPECT_NE(error->localizedDescription().find("\"" + std::string(c.key) + "\""), std::string::npos)
            << error->localizedDescription();
        EXPECT_EQ(error->userInfo.get("key").str(), c.key);
        EXPECT_TRUE(log.contains(c.key)) << "the load error is logged";
    }
}

TEST_F(SettingsTest, TheOverlayReplacesDefaultsAndGoodValuesPass) {
    Value overlay = Value::object();
    overlay.set("serverBaseURL", "https://api.example.com/");
    overlay.set("screenWidth", 375);
    overlay.set("screenScale", 2.5);
    overlay.set("caBundlePath", "/etc/korvane/ca.pem");
    // An empty result means success; an error would turn this into a failure.
    EXPECT_FALSE(home.useSettingsOverlay(overlay));
    EXPECT_EQ(settings.serverBaseURL(), "https://api.example.com") << "a trailing slash is dropped";
    EXPECT_EQ(settings.screenWidth(), 375);
    EXPECT_EQ(settings.screenScale(), 2.5);
    EXPECT_EQ(settings.screenHeight(), 568) << "keys the overlay leaves out keep their defaults";
    EXPECT_EQ(settings.caBundlePath(), "/etc/korvane/ca.pem");
}

TEST_F(SettingsTest, AMissingOrMalformedFileIsNamed) {
    LogCapture log;
    const auto missing = home.root() / "absent.json";
    // The second argument is the overlay, and std::nullopt means there is none, so the only file
    // at fault is the defaults file.
    auto error = settings.load(home.root() / "no-defaults.json", std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("no-defaults.json"), std::string::npos);

    // These defaults also lack required keys, which is a fault of its own. Finding the overlay's
    // path in the message shows that an overlay which was asked for but is absent gets reported
    // all the same.
    const auto defaults = home.writeFile("defaults.json", R"({"urlScheme": "korvane"})");
    error = settings.load(defaults, missing);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find(missing.string()), std::string::npos)
        << error->localizedDescription();

    // The comma before the closing brace is what makes this invalid JSON.
    const auto malformed = home.writeFile("malformed.json", R"({"urlScheme": "korvane",})");
    error = settings.load(malformed, std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find(malformed.string()), std::string::npos);

    // This is valid JSON, but the top level has to be an object because settings are looked up by
    // key.
    const auto notAnObject = home.writeFile("list.json", "[1, 2]");
    error = settings.load(notAnObject, std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find(notAnObject.string()), std::string::npos);
}

// A malformed overlay is reported by file, line, column and kind of fault; the text
// around the fault never reaches the message or the log, since it may be a secret.
TEST_F(SettingsTest, AMalformedOverlayIsReportedWithoutItsText) {
    struct Case {
        const char* name;
        const char* text;
    };
    // In each text the secret sits right at the fault or just before it, where a parser message
    // that quotes what it last read would carry it along.
    const Case cases[] = {
        {"missing comma", "{\n  \"wxPayMerchantKey\": \"0123456789abcdef0123456789abcdef\"\n  \"urlScheme\": 1}"},
        {"unquoted value", "{\"wxPayMerchantKey\": 0123456789abcdef0123456789abcdef}"},
        {"line break in a string", "{\"alipayRSAPrivateKey\": \"placeholder 0123456789abcdef\n\"}"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const auto defaults = home.writeFile("defaults.json", R"({"urlScheme": "korvane"})");
        const auto overlay = home.writeFile("overlay.json", c.text);
        auto error = settings.load(defaults, overlay);
        ASSERT_TRUE(error) << c.name;
        const std::string message = error->localizedDescription();
        EXPECT_NE(message.find(overlay.string()), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find("line "), std::string::npos) << c.name << ": " << message;
        // The merchant key is this run of 16 characters twice over, so a leak of only half the key
        // is caught as well.
        EXPECT_EQ(message.find("0123456789abcdef"), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(log.text().find("0123456789abcdef"), std::string::npos) << c.name;
    }
}

TEST_F(SettingsTest, AKeyMissingFromTheDefaultsIsNamed) {
    const auto defaults = home.writeFile("defaults.json", R"({"urlScheme": "korvane"})");
    LogCapture log;
    auto error = settings.load(defaults, std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find(defaults.string()), std::string::npos);
    EXPECT_NE(error->localizedDescription().find("\"serverBaseURL\""), std::string::npos);
    // Loading isn't all or nothing: the missing key is reported, yet urlScheme from the same file
    // is in force.
    EXPECT_EQ(settings.urlScheme(), "korvane") << "the good values are still there";
}

TEST_F(SettingsTest, SecretsComeFromTheOverlayOrTheEnvironmentAndAreNeverLogged) {
    Value overlay = Value::object();
    overlay.set(std::string(Settings::WXPayMerchantKey), "0123456789abcdef0123456789abcdef");
    overlay.set(std::string(Settings::AlipayRSAPrivateKey), "MIIC-file-key");
    // This bad value is there to force an error, so that the reporting and logging code runs while
    // secrets are loaded.
    overlay.set("screenWidth", "not a number");
    LogCapture log;
    ASSERT_TRUE(home.useSettingsOverlay(overlay)) << "the bad screen width is reported";
    EXPECT_EQ(settings.secret(Settings::WXPayMerchantKey), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.secret(Settings::AlipayRSAPrivateKey), "MIIC-file-key");

    ::setenv("KORVANE_ALIPAY_RSA_PRIVATE_KEY", "MIIC-environment-key", 1);
    // The variable is read during reset(), so it must be set before this call. It can be removed
    // straight afterwards, because the value read is kept.
    settings.reset();
    ::unsetenv("KORVANE_ALIPAY_RSA_PRIVATE_KEY");
    EXPECT_EQ(settings.secret(Settings::AlipayRSAPrivateKey), "MIIC-environment-key")
        << "the environment wins";
    EXPECT_FALSE(settings.secret("screenWidth")) << "only secrets are answered as secrets";

    // Checked last, so the capture covers both the overlay load and the reset. "MIIC" begins the
    // key from the file and the one from the environment, so one search finds either.
    EXPECT_FALSE(log.contains("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(log.contains("MIIC"));
}

// An absent secret leaves loadError() empty. The caller that needs the secret finds it missing and
// builds the error itself, which names both the setting and the environment variable that can
// supply it.
TEST_F(SettingsTest, AMissingSecretIsReportedWhenAskedForNotAtStart) {
    EXPECT_FALSE(settings.loadError());
    EXPECT_FALSE(settings.secret(Settings::AlipayRSAPrivateKey));
    Error error = Settings::missingSecretError(Settings::AlipayRSAPrivateKey);
    EXPECT_NE(error.localizedDescription().find("alipayRSAPrivateKey"), std::string::npos);
    EXPECT_NE(error.localizedDescription().find("KORVANE_ALIPAY_RSA_PRIVATE_KEY"), std::string::npos);
}

// A secret in the defaults file is an error and is also dropped, so secret() stays empty. The file
// lacks other keys too, which is why the message is searched for this key in particular.
TEST_F(SettingsTest, TheShippedDefaultsMayNotHoldASecret) {
    const auto defaults = home.writeFile("defaults.json", R"({"wxPayMerchantKey": "0123456789abcdef"})");
    LogCapture log;
    auto error = settings.load(defaults, std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("\"wxPayMerchantKey\""), std::string::npos);
    EXPECT_FALSE(settings.secret(Settings::WXPayMerchantKey));
    EXPECT_FALSE(log.contains("0123456789abcdef"));
}

TEST_F(SettingsTest, SetChecksTheValueAndResetForgetsIt) {
    LogCapture log;
    // set() returns an error when it refuses, so true means refused here and false means accepted
    // below. A refused value leaves the old one in place, hence the width of 320.
    EXPECT_TRUE(settings.set("screenWidth", Value(-1)));
    EXPECT_TRUE(settings.set("noSuchSetting", Value(1)));
    EXPECT_EQ(settings.screenWidth(), 320);
    EXPECT_FALSE(settings.set("serverBaseURL", Value("http://127.0.0.1:41234")));
    EXPECT_EQ(settings.serverBaseURL(), "http://127.0.0.1:41234");
    // reset() forgets what set() stored, so the port goes from 41234 back to the default 8080.
    settings.reset();
    EXPECT_EQ(settings.serverBaseURL(), "http://127.0.0.1:8080");
}

} // namespace
