/*
 * Gathers independent helpers for text and JSON, input focus, stored settings, image drawing,
 * values attached to foreign objects, and the web view's user agent. Most keep no state of their
 * own. The settings helpers share the standard Preferences, the user agent is set up at most once
 * until its flag is reset, and attached values live in one mutex-guarded table that drops the
 * entries of dead objects whenever it is used.
 */
#include "Util/PaxUtil.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/KeyedArchive.h"
#include "Platform/Core/Preferences.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/SharedState.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/CIImage.h"
#include "Platform/Graphics/QRCodeGenerator.h"
#include "Platform/Graphics/UIImage.h"
#include "Platform/UI/UIApplication.h"
#include "Platform/UI/UIButton.h"
#include "Platform/UI/UIImageView.h"
#include "Platform/UI/UITextField.h"
#include "Platform/UI/UITextView.h"
#include "Platform/UI/UIView.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <regex>
#include <vector>

namespace {

constexpr const char* PushSwitchKey = "kUserDefaultPushSwitch";
constexpr const char* UserAgentKey = "UserAgent";

// Atomic, so that of several threads setting the user agent at once only one gets past the check.
std::atomic<bool> userAgentSet{false};

// Two failures give different results: a value that is not a string yields the fallback, while a
// string that does not parse yields a null Value. The kind of the decoded value is not checked, so
// "[1]" comes back as an array even through changeJsonStringToDictionary.
Value decodeOr(const Value& json, Value otherwise) {
    auto text = json.isString() ? json.str() : std::nullopt;
    if (!text)
        return otherwise;
    auto decoded = Value::parse(*text);
    return decoded ? *decoded : Value();
}

} // namespace

// Changes only an ASCII letter in first place: "userName" with uppercase set gives "UserName". An
// empty key, a digit or a non-ASCII first byte passes through unchanged.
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
    // For {name:'Bob',age:5}, the first step quotes name, as a non-word character follows its
    // colon; the second and third turn the opening and closing single quotes into double ones; the
    // fourth quotes age, which the first left alone because a digit follows its colon. The result
    // is {"name":"Bob","age":5}.
    std::string result(text);
    for (const auto& [pattern, replacement] : steps)
        result = std::regex_replace(result, pattern, replacement);
    return result;
}

// The casts match subclasses too, so the search for the focused input never descends into any kind
// of button or image view.
bool PaxUtil::checkCanGoOn(const UIView& view) {
    return !dynamic_cast<const UIButton*>(&view) && !dynamic_cast<const UIImageView*>(&view);
}

// Searches depth first and returns the first match. The view passed in is never tested itself, so
// a focused field given as the root is not returned.
std::shared_ptr<UIView> PaxUtil::findFocusInputView(const std::shared_ptr<UIView>& view) {
    if (!view || !checkCanGoOn(*view))
        return nullptr;
    for (const auto& subview : view->subviews()) {
        if (dynamic_cast<UITextField*>(subview.get()) || dynamic_cast<UITextView*>(subview.get())) {
            if (subview->isFirstResponder())
                return subview;
            // An unfocused text input is passed over whole; its own subviews are not searched.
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

// The switch counts as on until a choice has been stored; changePushSwitch then stores the text
// "1" or "0", which is read back through boolValue.
bool PaxUtil::currentPushSwitch() {
    Value stored = getUserDefaultValue(PushSwitchKey);
    return stored.isNull() ? true : stored.boolValue();
}

void PaxUtil::changePushSwitch(bool on) {
    addUserDefault(PushSwitchKey, on ? "1" : "0");
}

// The sub image is drawn last and so covers the main one where they overlap. Either image may be
// null and is then left out; only an unusable canvas gives null.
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

// Level L is the lowest error correction, which keeps the code small but tolerates the least
// damage.
std::shared_ptr<CIImage> PaxUtil::createQRForString(std::string_view text) {
    return QRCodeGenerator::generate(text, QRCodeGenerator::CorrectionLevel::L);
}

std::shared_ptr<UIImage>
PaxUtil::createNonInterpolatedUIImageFromCIImage(const std::shared_ptr<CIImage>& image, double scale) {
    // Writing the test as !(scale > 0) also turns away NaN, for which every comparison is false;
    // isfinite then stops infinity.
    if (!image || image->width() <= 0 || image->height() <= 0 || !(scale > 0) || !std::isfinite(scale))
        return nullptr;
    // The filter image is rendered to a bitmap of its own extent first, then that bitmap
    // is scaled onto the canvas with nearest-neighbour sampling.
    BitmapContext rendered(CGSize{double(image->width()), double(image->height())});
    if (!rendered.isValid())
        return nullptr;
    cairo_surface_t* surface = rendered.surface();
    // Cairo needs a flush before its pixels are touched directly and mark_dirty afterwards, or it
    // may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image->height(); ++y) {
        // The stride is in bytes and may exceed four times the width, so each row is found from
        // the byte pointer before the cast.
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * stride);
        for (int x = 0; x < image->width(); ++x) {
            uint32_t grey = image->greyAt(x, y);
            // Opaque alpha on top, then the same grey in red, green and blue: 0x80 becomes
            // 0xFF808080.
            row[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
        }
    }
    cairo_surface_mark_dirty(surface);
    auto bitmap = rendered.makeImage();

    // The canvas is square, sized from the width alone and rounded down: a width of 25 at scale
    // 10.5 gives 262 pixels. An image that is not square is stretched to fit.
    double side = std::floor(image->extent().size.width * scale);
    BitmapContext canvas(CGSize{side, side}, 1.0);
    if (!bitmap || !canvas.isValid())
        return nullptr;
    canvas.drawImage(*bitmap, CGRectMake(0, 0, side, side), CAIRO_OPERATOR_OVER, CAIRO_FILTER_NEAREST);
    return canvas.makeImage();
}

// The size is that of the keyed archive, with its overhead, not of the object in memory. The cast
// keeps only the low 32 bits.
uint32_t PaxUtil::getAllBytesWithObject(const Value& object) {
    return static_cast<uint32_t>(KeyedArchive::archive(object, "kSerializeGetAllBytes").size());
}

namespace {

// The side table of associated values. An entry is keyed by the object's control
// block, which outlives the object only while this weak reference does, so a new
// object can never inherit a dead one's values; entries of dead objects are dropped
// on every visit.
struct AssociatedTable {
    using Values = std::map<std::string, std::any, std::less<>>;
    std::mutex mutex;
    // owner_less orders by control block, so a key keeps its place in the map after its object has
    // died, and pointers sharing ownership reach the same entry.
    std::map<std::weak_ptr<const void>, Values, std::owner_less<>> entries;

    // Takes out the values of objects that are gone. The caller destroys them after
    // unlocking, since a value's destructor may come back here.
    std::vector<Values> prune() {
        // The caller must hold the mutex, since this walks and erases entries.
        std::vector<Values> dead;
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->first.expired()) {
                dead.push_back(std::move(it->second));
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        return dead;
    }
};

AssociatedTable& associatedTable() {
    static AssociatedTable table;
    return table;
}

} // namespace

void PaxUtil::addAssociated(std::shared_ptr<const void> target, std::string_view name, std::any value) {
    if (!target)
        return;
    auto& table = associatedTable();
    // Declared before the lock because locals are destroyed in reverse order: the mutex is
    // released first, then the dead values go. Swapping the two lines could deadlock on a
    // destructor that returns here.
    std::vector<AssociatedTable::Values> dead;
    std::lock_guard lock(table.mutex);
    dead = table.prune();
    auto& values = table.entries[std::weak_ptr<const void>(target)];
    // try_emplace keeps a value already stored under the name, so the first one added stays and a
    // later one is dropped.
    values.try_emplace(std::string(name), std::move(value));
}

std::any PaxUtil::associatedValue(const std::shared_ptr<const void>& target, std::string_view name) {
    if (!target)
        return {};
    auto& table = associatedTable();
    std::vector<AssociatedTable::Values> dead;
    std::lock_guard lock(table.mutex);
    dead = table.prune();
    auto entry = table.entries.find(std::weak_ptr<const void>(target));
    if (entry == table.entries.end())
        return {};
    auto found = entry->second.find(name);
    // Returns a copy of the std::any, made while the lock is held; an unknown object or name gives
    // an empty one.
    return found == entry->second.end() ? std::any() : found->second;
}

size_t PaxUtil::associatedObjectCount() {
    auto& table = associatedTable();
    std::vector<AssociatedTable::Values> dead;
    std::lock_guard lock(table.mutex);
    dead = table.prune();
    // Counted after pruning, so objects already gone are not included.
    return table.entries.size();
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
    static const SharedState::Reset reset(resetWebViewUserAgentForTesting);
    // The flag is raised before any work, so later calls do nothing, even with another suffix,
    // until it is reset.
    if (userAgentSet.exchange(true))
        return;
    std::string agent = defaultWebViewUserAgent();
    // The suffix is joined on without a separator, so a caller's own text must bring its leading
    // space, as the built-in one does.
    std::string appended =
        suffix.empty() ? " mainApp/" + Bundle::main().shortVersionString() : std::string(suffix);
    // Keeps the suffix from being added twice when the agent read back already contains it, as can
    // happen after the flag was reset.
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
    // Only the latest version is trimmed: "v2.1" becomes "2.1", and a text without digits becomes
    // empty. The current version is compared as given.
    latest = firstDigit == std::string_view::npos ? std::string_view() : latest.substr(firstDigit);
    return compareNumerically(current, latest);
}
