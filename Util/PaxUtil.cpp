#include "Util/PaxUtil.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Core/Settings.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"

#include <atomic>
#include <regex>

namespace {

constexpr const char* PushSwitchKey = "kUserDefaultPushSwitch";
constexpr const char* UserAgentKey = "UserAgent";

std::atomic<bool> userAgentSet{false};

Value decodeOr(const Value& json, Value otherwise) {
    auto text = json.isString() ? json.str() : std::nullopt;
    if (!text)
        return otherwise;
    auto decoded = Value::parse(*text);
    return decoded ? *decoded : Value();
}

} // namespace

std::string PaxUtil::getModelKey(std::string_view key, bool uppercase) {
    std::string result(key);
    if (!result.empty()) {
        char& c = result[0];
        if (uppercase && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!uppercase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string PaxUtil::changeJsonStringToTrueJsonString(std::string_view text) {
    // The four replacements run in this order, each over the whole result of the one
    // before.
    static const std::pair<std::regex, const char*> steps[] = {
        {std::regex(R"((\w+)\s*:([^A-Za-z0-9_]))"), R"("$1":$2)"},
        {std::regex(R"(([:\[,\{])')"), R"($1")"},
        {std::regex(R"('([:\],\}]))"), R"("$1)"},
        {std::regex(R"(([:\[,\{])(\w+)\s*:)"), R"($1"$2":)"},
    };
    std::string result(text);
    for (const auto& [pattern, replacement] : steps)
        result = std::regex_replace(result, pattern, replacement);
    return result;
}

bool PaxUtil::checkCanGoOn(const UIView& view) {
    return !dynamic_cast<const UIButton*>(&view) && !dynamic_cast<const UIImageView*>(&view);
}

std::shared_ptr<UIView> PaxUtil::findFocusInputView(const std::shared_ptr<UIView>& view) {
    if (!view || !checkCanGoOn(*view))
        return nullptr;
    for (const auto& subview : view->subviews()) {
        if (dynamic_cast<UITextField*>(subview.get()) || dynamic_cast<UITextView*>(subview.get())) {
            if (subview->isFirstResponder())
                return subview;
            continue;
        }
        if (auto found = findFocusInputView(subview))
            return found;
    }
    return nullptr;
}

Value PaxUtil::changeJsonStringToDictionary(const Value& json) {
    return decodeOr(json, Value::object());
}

Value PaxUtil::changeJsonStringToArray(const Value& json) {
    return decodeOr(json, Value::array());
}

void PaxUtil::addUserDefault(std::string_view key, Value value) {
    Preferences::standard().setObject(std::move(value), key);
    Preferences::standard().synchronize();
}

void PaxUtil::removeUserDefault(std::string_view key) {
    Preferences::standard().removeObjectForKey(key);
    Preferences::standard().synchronize();
}

Value PaxUtil::getUserDefaultValue(std::string_view key) {
    return Preferences::standard().objectForKey(key);
}

bool PaxUtil::currentPushSwitch() {
    Value stored = getUserDefaultValue(PushSwitchKey);
    return stored.isNull() ? true : stored.boolValue();
}

void PaxUtil::changePushSwitch(bool on) {
    addUserDefault(PushSwitchKey, on ? "1" : "0");
}

std::shared_ptr<UIImage>
PaxUtil::compoundImageWithSize(CGSize size, const std::shared_ptr<UIImage>& mainImage, CGRect mainRect,
                               const std::shared_ptr<UIImage>& subImage, CGRect subRect) {
    BitmapContext canvas(size, Settings::shared().screenScale());
    if (!canvas.isValid())
        return nullptr;
    if (mainImage)
        canvas.drawImage(*mainImage, mainRect);
    if (subImage)
        canvas.drawImage(*subImage, subRect);
    return canvas.makeImage();
}

std::string PaxUtil::getAppstoreVersion() {
    return Bundle::main().shortVersionString();
}

void PaxUtil::callPhoneWithNumber(std::string_view number) {
    UIApplication::sharedApplication()->openURL("tel:" + std::string(number));
}

std::string PaxUtil::defaultWebViewUserAgent() {
    Value registered = Preferences::standard().objectForKey(UserAgentKey);
    if (auto agent = registered.isString() ? registered.str() : std::nullopt)
        return *agent;
    return "Mozilla/5.0 (X11; Linux x86_64) Korvane/" + Bundle::main().shortVersionString();
}

void PaxUtil::setWebViewUserAgent(std::string_view suffix) {
    if (userAgentSet.exchange(true))
        return;
    std::string agent = defaultWebViewUserAgent();
    std::string appended =
        suffix.empty() ? " mainApp/" + Bundle::main().shortVersionString() : std::string(suffix);
    if (agent.find(appended) != std::string::npos)
        return;
    Value defaults = Value::object();
    defaults.set(UserAgentKey, agent + appended);
    Preferences::standard().registerDefaults(defaults);
}

void PaxUtil::resetWebViewUserAgentForTesting() {
    userAgentSet = false;
}

ComparisonResult PaxUtil::compareCurrentVersion(std::string_view current, std::string_view latest) {
    // Stop at the first digit, or at the end: a text without digits must not keep the
    // loop going.
    size_t firstDigit = latest.find_first_of("1234567890");
    latest = firstDigit == std::string_view::npos ? std::string_view() : latest.substr(firstDigit);
    return compareNumerically(current, latest);
}
