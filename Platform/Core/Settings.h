#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Core/Value.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// Settings holds every build setting of the app in one place: the server's base
// address, the statistics key, telephone numbers, the payment providers' ids and
// addresses, the URL scheme, the push relay, the device facts the app reports, the screen size and
// whether the device has a camera.
//
// The values come from one JSON settings file whose defaults ship as
// Resources/Settings.json; a second file named by the environment variable
// KORVANE_SETTINGS (outside the repository) is laid over them. Every value is
// checked when it is read from a file: an unknown key, a value of the wrong kind or
// form, a missing or malformed file gives an Error that names the file and the key.
// The first such error is logged once and kept in loadError(); the start-up refuses
// to go on when there is one.
//
// Secrets (the merchant's RSA private key for Alipay, the WeChat Pay merchant key)
// are never in the repository: the shipped defaults may not hold them. They come
// from the overlay file or from the environment (KORVANE_ALIPAY_RSA_PRIVATE_KEY,
// KORVANE_WXPAY_MERCHANT_KEY, which win over the file). A missing secret is not an
// error at start: secret() answers nothing and the feature that needs it reports
// missingSecretError(). Secrets are never logged.
//
// Thread-safe: workers may read settings.
class Settings {
  public:
    // Keys of the secrets, for secret().
    static constexpr std::string_view AlipayRSAPrivateKey = "alipayRSAPrivateKey";
    static constexpr std::string_view WXPayMerchantKey = "wxPayMerchantKey";
    // The environment variable that names the overlay file.
    static constexpr const char* OverlayEnvironmentVariable = "KORVANE_SETTINGS";

    static Settings& shared();

    // The application server's base address, http or https, without a trailing "/".
    std::string serverBaseURL() const;
    // The usage-statistics application key: 24 lower-case hexadecimal characters.
    std::string statisticsAppKey() const;
    // The on-site inspection booking number, in dialling form.
    std::string inspectionBookingNumber() const;
    // The customer-service hotline as shown and as dialled.
    std::string hotlineDisplay() const;
    std::string hotlineDialling() const;
    // The operator's home page.
    std::string operatorHomePage() const;
    // Alipay: partner id (16 digits), seller account (an e-mail address), show address.
    std::string alipayPartnerId() const;
    std::string alipaySellerAccount() const;
    std::string alipayShowURL() const;
    // WeChat: application id (18 characters), WeChat Pay merchant id (10 digits) and the
    // merchant API's unified-order address.
    std::string wechatAppId() const;
    std::string wechatMerchantId() const;
    std::string wechatUnifiedOrderURL() const;
    // Where the two payment clients reach their provider: the address the Alipay client
    // posts an order string to, and the one the WeChat client posts a pay request to.
    std::string alipayProviderURL() const;
    std::string wechatProviderURL() const;
    // The app's own URL scheme ("korvane").
    std::string urlScheme() const;
    // The hardware model identifier and system version the app reports to the server.
    std::string deviceModel() const;
    std::string systemVersion() const;
    // Whether the device is taken to run a modified operating system.
    bool jailbroken() const;
    // The main screen in points, and its scale (pixels per point).
    double screenWidth() const;
    double screenHeight() const;
    double screenScale() const;
    // A PEM file of trusted certificate authorities; empty means the system's.
    std::string caBundlePath() const;
    // The largest reply body a transfer takes; a longer one fails.
    int64_t maxResponseBodyBytes() const;
    // The app's short version string and build number.
    std::string appVersion() const;
    std::string appBuild() const;
    // Whether the device has a camera the image picker can take photos with.
    bool cameraAvailable() const;
    // The push service's message relay (without a trailing "/"), and the seconds between
    // two fetches of the push client.
    std::string pushRelayURL() const;
    double pushFetchInterval() const;
    // The home root for the app's files; empty means the platform's default.
    std::string homeRoot() const;

    // Any setting by key; null when unknown or unset.
    Value value(std::string_view key) const;
    // A secret by key (see above); nothing when it is not configured or empty.
    std::optional<std::string> secret(std::string_view key) const;
    // The error a feature reports when the secret it needs is missing. It names the
    // setting and the environment variable, never a value.
    static Error missingSecretError(std::string_view key);

    // The first error met while loading, if any.
    std::optional<Error> loadError() const;

    // Tests: replaces one value after checking it like a file's value; answers the
    // error and changes nothing when the key is unknown or the value is bad.
    std::optional<Error> set(std::string_view key, Value value);
    // Tests: forgets every set() and loads the files and the environment again.
    void reset();
    // Loads from the given defaults file and optional overlay file (plus the
    // environment's secrets); answers the first error. reset() uses it with the
    // shipped defaults and KORVANE_SETTINGS.
    std::optional<Error> load(const std::filesystem::path& defaultsFile,
                              const std::optional<std::filesystem::path>& overlayFile);

    // Checks one value without storing it; `file` is named in the error.
    static std::optional<Error> check(std::string_view key, const Value& value, const std::string& file);

  private:
    Settings() = default;
    std::string text(std::string_view key) const;
    double number(std::string_view key) const;

    mutable std::mutex m_mutex;
    Value m_values = Value::object();
    std::optional<Error> m_loadError;
};
