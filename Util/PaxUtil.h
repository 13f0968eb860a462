#pragma once

#include "Platform/Core/Value.h"
#include "Platform/Graphics/CGGeometry.h"
#include "Platform/UI/UITapGestureRecognizer.h"
#include "Platform/UI/UIView.h"
#include "Platform/Core/Log.h"
#include "Util/NumericCompare.h"
#include "Util/PropertyTable.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class CIImage;
class UIImage;

// A class whose objects take properties added at run time declares the dictionary that
// holds them: `Value dictCustomerProperty;` (null until the first one is added).
template <class T>
concept HasCustomerProperties = std::is_same_v<decltype(T::dictCustomerProperty), Value>;

// PaxUtil gathers small class operations over texts, JSON, preferences and images. It
// has no instances and keeps no state of its own, except the once-only flag of
// setWebViewUserAgent; everything runs on the calling thread.
class PaxUtil {
  public:
    PaxUtil() = delete;

    // The key with its first character raised to upper case (uppercase) or lowered, the
    // rest unchanged: "id" gives "Id", "Name" with lower case gives "name". Only ASCII
    // letters change case; an empty key stays empty.
    static std::string getModelKey(std::string_view key, bool uppercase);

    // Turns a script-style object literal such as {a:1,b:'x'} into JSON text: bare keys
    // are quoted and single quotes around values become double quotes.
    static std::string changeJsonStringToTrueJsonString(std::string_view text);
    // A string decoded as JSON, whatever its top level is (null when it is not JSON);
    // anything else gives an empty dictionary or an empty array.
    static Value changeJsonStringToDictionary(const Value& json);
    static Value changeJsonStringToArray(const Value& json);

    // A new tap recogniser on the view that needs `tapCount` taps, sends the action to
    // the target while the target lives, has the target as its delegate when the target
    // is a recogniser delegate, and lets the view's touches through.
    template <class T>
    static std::shared_ptr<UITapGestureRecognizer>
    addTagGesture(const std::shared_ptr<T>& target, void (T::*action)(UIGestureRecognizer&),
                  const std::shared_ptr<UIView>& view, int tapCount = 1);
    // The first text field or text view below the view that is first responder, depth
    // first through the subviews in order. Text inputs are tested, never searched into;
    // buttons and image views are never searched into. Nothing when none is found.
    static std::shared_ptr<UIView> findFocusInputView(const std::shared_ptr<UIView>& view);
    // NO for a button or an image view, YES for any other view.
    static bool checkCanGoOn(const UIView& view);

    // The standard preferences, written through at once.
    static void addUserDefault(std::string_view key, Value value);
    static void removeUserDefault(std::string_view key);
    static Value getUserDefaultValue(std::string_view key);

    // Whether push messages are wanted: the flag under "kUserDefaultPushSwitch", on
    // when nothing was stored. Stored as the text "0" or "1".
    static bool currentPushSwitch();
    static void changePushSwitch(bool on);

    // The main image drawn into its rectangle, then the second image into its own, on a
    // transparent canvas of the given size at the main screen's scale. Either image may
    // be missing; nothing when the size is empty.
    static std::shared_ptr<UIImage>
    compoundImageWithSize(CGSize size, const std::shared_ptr<UIImage>& mainImage, CGRect mainRect,
                          const std::shared_ptr<UIImage>& subImage, CGRect subRect);

    // The QR code of the text's UTF-8 bytes at correction level L, one pixel per module;
    // nothing for an empty text or one too long for any code.
    static std::shared_ptr<CIImage> createQRForString(std::string_view text);
    // The filter image drawn without interpolation onto a square canvas of scale 1 whose
    // side is the image's width times `scale`, so every module stays a sharp square.
    // Nothing for no image or a scale that gives no pixel.
    static std::shared_ptr<UIImage>
    createNonInterpolatedUIImageFromCIImage(const std::shared_ptr<CIImage>& image, double scale);

    static std::string getAppstoreVersion();
    // Asks the platform to dial the number ("tel:<number>").
    static void callPhoneWithNumber(std::string_view number);

    // Once per process: registers the web view's default agent with the suffix (or
    // " mainApp/<version>" when the suffix is empty) appended as the preferences default
    // "UserAgent", unless the agent already carries it. Later calls do nothing.
    static void setWebViewUserAgent(std::string_view suffix);
    // The agent the app's web views send when nothing is registered.
    static std::string defaultWebViewUserAgent();
    // Tests: allows setWebViewUserAgent to run once more.
    static void resetWebViewUserAgentForTesting();

    // The provinces list would be mapped onto a class that the app does not have, so
    // there is never such a list.
    static Value getProvinceArray() { return Value(); }

    // The data properties the class itself declares (not inherited ones), by name, with
    // the kind of each: "Value", "int32_t", "int64_t", "float" or "bool".
    template <class T> static Value getPropertyNameList(const T& object);
    // The names of the replaceable operations T itself lists (its OperationTable, with
    // entries an exchange copied in); their number is written through `count` when given.
    template <class T> static std::vector<std::string> geMethodNameList(int* count) {
        auto names = T::operationTable().names();
        if (count)
            *count = static_cast<int>(names.size());
        return names;
    }
    // Empties every data property the object's own class declares: null for object
    // properties, zero or false for scalars.
    template <class T> static void clearAllProperty(T& object);

    // The size in bytes of the keyed archive that holds the value under the key
    // "kSerializeGetAllBytes".
    static uint32_t getAllBytesWithObject(const Value& object);

    // Associated values: any value kept beside an object under a name, in a side table
    // that drops an object's values at its next visit once the object itself is gone,
    // and never hands them to a new object. A name that already holds a value keeps it.
    // Thread-safe.
    template <class T>
    static void addAssociatedWithtarget(const std::shared_ptr<T>& target, std::string_view name,
                                        std::any value) {
        addAssociated(std::static_pointer_cast<const void>(std::shared_ptr<const T>(target)), name,
                      std::move(value));
    }
    // The value kept under the name, or an empty any.
    template <class T>
    static std::any getAssociatedValueWithTarget(const std::shared_ptr<T>& target, std::string_view name) {
        return associatedValue(std::static_pointer_cast<const void>(std::shared_ptr<const T>(target)), name);
    }
    // Objects that still have associated values (tests).
    static size_t associatedObjectCount();

    // Classes are complete once built, so no variable can be added to one: the call
    // stores nothing and logs nothing, as there is never a class under construction to
    // take the variable.
    template <class T> static void addIvarWithtarget(const T&, std::string_view, const Value&) {}
    // The data property whose variable is named exactly `name` (the property's name with
    // a leading "_", "_phoneNo"), scalars as numbers; null when there is none.
    template <class T> static Value getIvarValueWithTarget(const T& object, std::string_view name);
    // The data property of that name ("phoneNo"); else, for a class with
    // HasCustomerProperties, the property of that name added at run time; null when
    // there is none.
    template <class T> static Value getPropertyValueWithTarget(const T& object, std::string_view name);
    // Adds a property at run time: the value is kept under the name in the object's
    // dictCustomerProperty. Nothing happens when the class has a data property of that
    // name (or the name is empty). A name new to the object writes the value and
    // "创建属性Property成功" to the log; adding it again replaces the value. Only a class
    // with HasCustomerProperties takes added properties.
    template <HasCustomerProperties T>
    static void addPropertyWithtarget(T& object, std::string_view name, Value value);

    // Compares a current version with the latest one, which may carry a prefix such as
    // "ver": the prefix up to its first digit is dropped, then digit runs compare by
    // value. A latest version without any digit counts as the empty text.
    static ComparisonResult compareCurrentVersion(std::string_view current, std::string_view latest);

  private:
    static void addAssociated(std::shared_ptr<const void> target, std::string_view name, std::any value);
    static std::any associatedValue(const std::shared_ptr<const void>& target, std::string_view name);
};

template <class T>
std::shared_ptr<UITapGestureRecognizer>
PaxUtil::addTagGesture(const std::shared_ptr<T>& target, void (T::*action)(UIGestureRecognizer&),
                       const std::shared_ptr<UIView>& view, int tapCount) {
    auto recognizer = UITapGestureRecognizer::create();
    recognizer->addTarget(target, action);
    recognizer->setNumberOfTapsRequired(tapCount);
    if constexpr (std::is_base_of_v<UIGestureRecognizerDelegate, T>)
        recognizer->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(target));
    recognizer->setCancelsTouchesInView(false);
    if (view)
        view->addGestureRecognizer(recognizer);
    return recognizer;
}

template <class T> Value PaxUtil::getPropertyNameList(const T& object) {
    Value names = Value::object();
    const auto& table = object.propertyTable();
    for (size_t i = 0; i < table.ownCount(); ++i) {
        const auto& property = table.properties()[i];
        std::visit(
            [&](auto member) {
                using Field = std::decay_t<decltype(object.*member)>;
                const char* kind = std::is_same_v<Field, Value>     ? "Value"
                                   : std::is_same_v<Field, int32_t> ? "int32_t"
                                   : std::is_same_v<Field, int64_t> ? "int64_t"
                                   : std::is_same_v<Field, float>   ? "float"
                                                                    : "bool";
                names.set(std::string(property.name), kind);
            },
            property.member);
    }
    return names;
}

template <class T> Value PaxUtil::getPropertyValueWithTarget(const T& object, std::string_view name) {
    for (const auto& property : object.propertyTable().properties()) {
        if (property.name != name)
            continue;
        return std::visit([&](auto member) { return Value(object.*member); }, property.member);
    }
    if constexpr (HasCustomerProperties<T>) {
        if (!name.empty())
            return object.dictCustomerProperty.get(name);
    }
    return Value();
}

template <HasCustomerProperties T>
void PaxUtil::addPropertyWithtarget(T& object, std::string_view name, Value value) {
    if (name.empty())
        return;
    for (const auto& property : object.propertyTable().properties())
        if (property.name == name)
            return;
    Value& added = object.dictCustomerProperty;
    if (!added.isObject())
        added = Value::object();
    bool isNew = !added.contains(name);
    added.set(std::string(name), std::move(value));
    if (isNew) {
        Log::debug(added.get(name).description());
        Log::debug("创建属性Property成功");
    }
}

template <class T> Value PaxUtil::getIvarValueWithTarget(const T& object, std::string_view name) {
    if (!name.starts_with('_'))
        return Value();
    return getPropertyValueWithTarget(object, name.substr(1));
}

template <class T> void PaxUtil::clearAllProperty(T& object) {
    const auto& table = object.propertyTable();
    for (size_t i = 0; i < table.ownCount(); ++i)
        std::visit([&](auto member) { object.*member = {}; }, table.properties()[i].member);
}
