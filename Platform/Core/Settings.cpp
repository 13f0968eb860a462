/*
 * Builds one table of checked values and serves it through typed getters. A load fills a local
 * object in a fixed order, the defaults file, then the overlay, then secrets from the environment,
 * so a later source replaces an earlier one. The values read from files pass through check(),
 * which looks up the key's rule and tests the value against it. Only the finished table is swapped
 * in under the mutex. Getters lock once per call, so two calls in a row may see different tables
 * if a load falls between them.
 */
#include "Platform/Core/Settings.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/DecimalDigit.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/SharedState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// PositiveNumber and Boolean are settled by the value's type, the others are forms of text. A new
// kind needs its own case in problemWith(), because a value that falls out of the switch there
// counts as fine.
enum class Kind {
    Text,         // a non-empty line of text
    OptionalText, // text that may be empty
    WebAddress,   // an http or https address with a host
    DialNumber,   // digits, "+" and "-": safe inside a "telprompt://" address
    Digits,       // exactly `length` decimal digits
    LowerHex,     // exactly `length` lower-case hexadecimal digits
    AlphaNumeric, // exactly `length` letters and digits
    Email,
    Scheme, // a URL scheme
    PositiveNumber,
    Boolean,
    Secret,
};

// `length` counts only for Digits, LowerHex and AlphaNumeric and is ignored elsewhere. A Secret
// row must name its environment variable, since load() hands the pointer to getenv() without a
// null test.
struct Rule {
    std::string_view key;
    Kind kind;
    size_t length = 0;
    // The environment variable that supplies a secret.
    const char* environment = nullptr;
};

// A key without a row here is refused by check(), and a row that is not a secret must be supplied
// by a file. That holds for OptionalText too: the value may be empty, but the key must be present.
constexpr Rule Rules[] = {
    {"serverBaseURL", Kind::WebAddress},
    {"statisticsAppKey", Kind::LowerHex, 24},
    {"inspectionBookingNumber", Kind::DialNumber},
    {"hotlineDisplay", Kind::Text},
    {"hotlineDialling", Kind::DialNumber},
    {"operatorHomePage", Kind::WebAddress},
    {"alipayPartnerId", Kind::Digits, 16},
    {"alipaySellerAccount", Kind::Email},
    {"alipayShowURL", Kind::WebAddress},
    {"wechatAppId", Kind::AlphaNumeric, 18},
    {"wechatMerchantId", Kind::Digits, 10},
    {"wechatUnifiedOrderURL", Kind::WebAddress},
    {"alipayProviderURL", Kind::WebAddress},
    {"wechatProviderURL", Kind::WebAddress},
    {"urlScheme", Kind::Scheme},
    {"deviceModel", Kind::Text},
    {"systemVersion", Kind::Text},
    {"jailbroken", Kind::Boolean},
    {"screenWidth", Kind::PositiveNumber},
    {"screenHeight", Kind::PositiveNumber},
    {"screenScale", Kind::PositiveNumber},
    {"caBundlePath", Kind::OptionalText},
    {"maxResponseBodyBytes", Kind::PositiveNumber},
    {"appVersion", Kind::Text},
    {"appBuild", Kind::Text},
    {"homeRoot", Kind::OptionalText},
    {"cameraAvailable", Kind::Boolean},
    {"pushRelayURL", Kind::WebAddress},
    {"pushFetchInterval", Kind::PositiveNumber},
    {Settings::AlipayRSAPrivateKey, Kind::Secret, 0, "KORVANE_ALIPAY_RSA_PRIVATE_KEY"},
    {Settings::WXPayMerchantKey, Kind::Secret, 0, "KORVANE_WXPAY_MERCHANT_KEY"},
};

// The match is exact, case included. The pointer leads into the constant table, so it stays valid
// for the whole process; null means the key is unknown.
const Rule* ruleFor(std::string_view key) {
    auto it =
        std::find_if(std::begin(Rules), std::end(Rules), [&](const Rule& rule) { return rule.key == key; });
    return it == std::end(Rules) ? nullptr : it;
}

// An empty key stands for a fault of the whole file and leaves the key out of both the text and
// userInfo. With a key the text reads: settings file "a.json": key "appBuild": is missing.
Error settingsError(const std::string& file, std::string_view key, const std::string& problem) {
    std::string description = "settings file \"" + file + "\"";
    if (!key.empty())
        description += ": key \"" + std::string(key) + "\"";
    description += ": " + problem;
    Error error(Error::GeneralDomain, -1, description);
    error.userInfo.set("file", Value(file));
    if (!key.empty())
        error.userInfo.set("key", Value(key));
    return error;
}

// Answers true for an empty text, so kinds that refuse an empty value must test for that
// themselves.
bool allOf(std::string_view text, const std::function<bool(char)>& accepted) {
    return std::all_of(text.begin(), text.end(), accepted);
}
bool isLowerHex(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f');
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// The cast matters where char is signed: bytes of 0x80 and above would be negative there and fail
// the comparison, which would refuse UTF-8 text such as Chinese. Tabs and line breaks are below
// 0x20 and fail.
bool isPrintable(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
}

bool isWebAddress(std::string_view text) {
    std::string_view rest;
    if (text.starts_with("http://"))
        rest = text.substr(7);
    else if (text.starts_with("https://"))
        rest = text.substr(8);
    else
        return false;
    // A host must follow the scheme; blanks and control characters never belong in an address.
    return !rest.empty() && rest.front() != '/' &&
           allOf(text, [](char c) { return isPrintable(c) && c != ' '; });
}

// Answers what is wrong with a value of this kind, or nothing when it is fine.
std::optional<std::string> problemWith(const Rule& rule, const Value& value) {
    // Booleans are ruled out explicitly, so true cannot count as 1. The isfinite() test is needed
    // for NaN, which would slip past the comparison because NaN <= 0 is false.
    if (rule.kind == Kind::PositiveNumber) {
        if (!value.isNumber() || value.isBool() || !std::isfinite(value.doubleValue()) ||
            value.doubleValue() <= 0)
            return "expected a positive number";
        return std::nullopt;
    }
    if (rule.kind == Kind::Boolean)
        return value.isBool() ? std::nullopt : std::optional<std::string>("expected true or false");
    if (!value.isString())
        return "expected a text";
    // The isString() test above is what allows str() to be dereferenced here.
    const std::string text = *value.str();
    const std::string length = std::to_string(rule.length);
    switch (rule.kind) {
    case Kind::Text:
        if (text.empty() || !allOf(text, isPrintable))
            return "expected a non-empty line of text";
        break;
    // Line breaks are accepted here, as a key written over several lines needs them; a tab is
    // still refused. An empty text passes, and secret() later treats an empty secret as not
    // configured.
    case Kind::OptionalText:
    case Kind::Secret:
        if (!allOf(text, [](char c) { return isPrintable(c) || c == '\n' || c == '\r'; }))
            return "expected text without control characters";
        break;
    case Kind::WebAddress:
        if (!isWebAddress(text))
            return "expected an http or https address";
        break;
    case Kind::DialNumber:
        if (text.empty() || !allOf(text, [](char c) { return isDecimalDigit(c) || c == '+' || c == '-'; }))
            return "expected a telephone number of digits, \"+\" and \"-\"";
        break;
    case Kind::Digits:
        if (text.size() != rule.length || !allOf(text, isDecimalDigit))
            return "expected " + length + " decimal digits";
        break;
    case Kind::LowerHex:
        if (text.size() != rule.length || !allOf(text, isLowerHex))
            return "expected " + length + " lower-case hexadecimal digits";
        break;
    case Kind::AlphaNumeric:
        if (text.size() != rule.length ||
            !allOf(text, [](char c) { return isLetter(c) || isDecimalDigit(c); }))
            return "expected " + length + " letters and digits";
        break;
    case Kind::Email: {
        // Something must stand on both sides of the first "@". For "a@" the position is 1 and the
        // size 2, so at + 1 equals the size and the text is refused; "a@b" passes.
        auto at = text.find('@');
        if (at == std::string::npos || at == 0 || at + 1 == text.size() ||
            !allOf(text, [](char c) { return isPrintable(c) && c != ' '; }))
            return "expected an e-mail address";
        break;
    }
    case Kind::Scheme:
        // The first character must be a letter, so "a1" passes and "1a" does not.
        if (text.empty() || !isLetter(text.front()) || !allOf(text, [](char c) {
                return isLetter(c) || isDecimalDigit(c) || c == '+' || c == '-' || c == '.';
            }))
            return "expected a URL scheme";
        break;
    // Both kinds have returned above. Naming them instead of writing a default lets a compiler
    // warn when a kind added later has no case.
    case Kind::PositiveNumber:
    case Kind::Boolean:
        break;
    }
    return std::nullopt;
}

// Reads one settings file into `into`, checking each value. Secrets are refused in
// the shipped defaults, which live in the repository.
std::optional<Error> readFile(const fs::path& path, bool secretsAllowed, Value& into) {
    const std::string file = path.string();
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return settingsError(file, {}, "cannot be read");
    std::stringstream contents;
    contents << stream.rdbuf();
    Error parseError;
    auto parsed = Value::parse(contents.str(), &parseError);
    if (!parsed)
        return settingsError(file, {}, "is not valid JSON (" + parseError.localizedDescription() + ")");
    if (!parsed->isObject())
        return settingsError(file, {}, "must hold one JSON object");
    // A bad key does not end the reading: the good values around it are still stored, and only the
    // first error is kept for the caller.
    std::optional<Error> firstError;
    for (const std::string& key : parsed->keys()) {
        Value value = parsed->get(key);
        std::optional<Error> error = Settings::check(key, value, file);
        // The order of these tests matters. No error means that the key has a rule and that a
        // secret's value is a text, so neither ruleFor() nor str() can come back empty here. An
        // empty secret is allowed in the defaults as a placeholder.
        if (!error && !secretsAllowed && ruleFor(key)->kind == Kind::Secret && !value.str()->empty())
            error = settingsError(file, key,
                                  "secrets may not ship with the app; give it in the file named by " +
                                      std::string(Settings::OverlayEnvironmentVariable) +
                                      " or in the environment");
        if (error) {
            if (!firstError)
                firstError = std::move(error);
            continue;
        }
        // load() passes the same object for both files, so an overlay value replaces the default
        // here, while a refused overlay value leaves the default in place.
        into.set(key, std::move(value));
    }
    return firstError;
}

std::string withoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/' && !text.ends_with("//"))
        text.pop_back();
    return text;
}

} // namespace

// The instance is never deleted, so it can still be used while other statics are destroyed at
// exit. It is loaded inside the initializer, so no caller sees it unloaded; nothing that reset()
// calls may ask for shared() itself, since entering the initializer again is undefined behaviour.
Settings& Settings::shared() {
    static Settings* settings = [] {
        auto* instance = new Settings;
        instance->reset();
        return instance;
    }();
    static const SharedState::Reset reset([] { settings->reset(); }, SharedState::Scope::Home);
    return *settings;
}

std::optional<Error> Settings::check(std::string_view key, const Value& value, const std::string& file) {
    const Rule* rule = ruleFor(key);
    if (!rule)
        return settingsError(file, key, "is not a known setting");
    // The problem text tells the expected form and not the value found, so a malformed secret does
    // not reach the error or the log.
    if (auto problem = problemWith(*rule, value))
        return settingsError(file, key, *problem);
    return std::nullopt;
}

std::optional<Error> Settings::load(const fs::path& defaultsFile,
                                    const std::optional<fs::path>& overlayFile) {
    // Filled without the lock, so readers keep the old table while the files are read.
    Value values = Value::object();
    std::optional<Error> error = readFile(defaultsFile, false, values);
    if (overlayFile) {
        // The overlay is read even when the defaults failed, so its good values still count; its
        // error is reported only if the defaults gave none.
        std::optional<Error> overlayError = readFile(*overlayFile, true, values);
        if (!error)
            error = std::move(overlayError);
    }
    // Secrets are picked up even after an error. The search for missing keys stops at the first
    // error, so a refused value is reported as bad and not as missing.
    for (const Rule& rule : Rules) {
        if (rule.kind == Kind::Secret) {
            // A variable that is set but empty counts as unset and leaves the file's value alone.
            if (const char* fromEnvironment = std::getenv(rule.environment);
                fromEnvironment && *fromEnvironment)
                values.set(std::string(rule.key), Value(fromEnvironment));
        } else if (!values.contains(rule.key) && !error) {
            error = settingsError(defaultsFile.string(), rule.key, "is missing");
        }
    }
    // Logged before the lock is taken: m_mutex is not recursive, so reading a setting while
    // holding it would deadlock.
    if (error)
        Log::error(error->localizedDescription());

    std::lock_guard lock(m_mutex);
    // The table is replaced even when there was an error and then holds whatever passed. Callers
    // must look at the answer or at loadError() to learn that it may be incomplete.
    m_values = std::move(values);
    m_loadError = error;
    return error;
}

void Settings::reset() {
    std::optional<fs::path> overlay;
    if (const char* path = std::getenv(OverlayEnvironmentVariable); path && *path)
        overlay = fs::path(path);
    // If the bundle does not find the resource, the path where it would be expected is used, so
    // that the error can name a file.
    const fs::path defaults = Bundle::main()
                                  .pathForResource("Settings", "json")
                                  .value_or(Bundle::main().resourcePath() / "Settings.json");
    // The answer can be dropped because load() has already logged the error and kept it for
    // loadError().
    load(defaults, overlay);
}

// The new value lasts until the next load() or reset() replaces the table. loadError() is left as
// it was.
std::optional<Error> Settings::set(std::string_view key, Value value) {
    if (auto error = check(key, value, "(set by a test)")) {
        Log::error(error->localizedDescription());
        return error;
    }
    std::lock_guard lock(m_mutex);
    m_values.set(std::string(key), std::move(value));
    return std::nullopt;
}

Value Settings::value(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_values.get(key);
}

std::optional<Error> Settings::loadError() const {
    std::lock_guard lock(m_mutex);
    return m_loadError;
}

// Answers nothing for a known key that is not a secret, such as "appVersion", even when it has a
// value.
std::optional<std::string> Settings::secret(std::string_view key) const {
    const Rule* rule = ruleFor(key);
    if (!rule || rule->kind != Kind::Secret)
        return std::nullopt;
    auto text = value(key).str();
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

Error Settings::missingSecretError(std::string_view key) {
    const Rule* rule = ruleFor(key);
    std::string description = "the secret setting \"" + std::string(key) + "\" is not configured";
    // An unknown key has no rule and so no variable to name; the hint is then left out.
    if (rule && rule->environment)
        description += ": set it in the file named by " + std::string(OverlayEnvironmentVariable) +
                       " or in the environment variable " + rule->environment;
    Error error(Error::GeneralDomain, -1, description);
    error.userInfo.set("key", Value(key));
    return error;
}

// An unset key gives an empty text and no error, so after a failed load a getter may answer "".
std::string Settings::text(std::string_view key) const {
    return value(key).str().value_or(std::string());
}

double Settings::number(std::string_view key) const {
    return value(key).doubleValue();
}

// Trimmed on reading, not on loading: value("serverBaseURL") still gives the address as it was
// written.
std::string Settings::serverBaseURL() const {
    return withoutTrailingSlashes(text("serverBaseURL"));
}
std::string Settings::statisticsAppKey() const {
    return text("statisticsAppKey");
}
std::string Settings::inspectionBookingNumber() const {
    return text("inspectionBookingNumber");
}
std::string Settings::hotlineDisplay() const {
    return text("hotlineDisplay");
}
std::string Settings::hotlineDialling() const {
    return text("hotlineDialling");
}
std::string Settings::operatorHomePage() const {
    return text("operatorHomePage");
}
std::string Settings::alipayPartnerId() const {
    return text("alipayPartnerId");
}
std::string Settings::alipaySellerAccount() const {
    return text("alipaySellerAccount");
}
std::string Settings::alipayShowURL() const {
    return text("alipayShowURL");
}
std::string Settings::wechatAppId() const {
    return text("wechatAppId");
}
std::string Settings::wechatMerchantId() const {
    return text("wechatMerchantId");
}
std::string Settings::wechatUnifiedOrderURL() const {
    return text("wechatUnifiedOrderURL");
}
std::string Settings::alipayProviderURL() const {
    return text("alipayProviderURL");
}
std::string Settings::wechatProviderURL() const {
    return text("wechatProviderURL");
}
std::string Settings::urlScheme() const {
    return text("urlScheme");
}
std::string Settings::deviceModel() const {
    return text("deviceModel");
}
std::string Settings::systemVersion() const {
    return text("systemVersion");
}
bool Settings::jailbroken() const {
    return value("jailbroken").boolValue();
}
double Settings::screenWidth() const {
    return number("screenWidth");
}
double Settings::screenHeight() const {
    return number("screenHeight");
}
double Settings::screenScale() const {
    return number("screenScale");
}
// The cast cuts off a fraction, so 1024.9 gives 1024.
int64_t Settings::maxResponseBodyBytes() const {
    return static_cast<int64_t>(number("maxResponseBodyBytes"));
}
std::string Settings::pushRelayURL() const {
    return withoutTrailingSlashes(text("pushRelayURL"));
}
double Settings::pushFetchInterval() const {
    return number("pushFetchInterval");
}
std::string Settings::caBundlePath() const {
    return text("caBundlePath");
}
std::string Settings::appVersion() const {
    return text("appVersion");
}
std::string Settings::appBuild() const {
    return text("appBuild");
}
bool Settings::cameraAvailable() const {
    return value("cameraAvailable").boolValue();
}

// An empty text is a valid value here and also what an unset key gives, so both mean the default.
std::string Settings::homeRoot() const {
    return text("homeRoot");
}
