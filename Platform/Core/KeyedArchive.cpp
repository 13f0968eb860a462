/*
 * Turns a Value tree into a keyed archive and back. Writing walks the tree depth first: the Writer
 * appends each value to one flat array, and containers refer to their members by index. Reading
 * decodes the property list, finds the root's reference in "$top" and lets the Reader follow
 * references recursively until the tree is rebuilt. Both sides share the meaning of an index, with
 * 0 kept for null. Reading is all or nothing: one bad reference or class anywhere below the root
 * makes the whole result empty.
 */
#include "Platform/Core/KeyedArchive.h"

#include "Platform/Core/PlistHandle.h"
#include "Platform/Core/PropertyList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the "$objects" array: index 0 is the "$null" marker, every archived value
// and class description follows once.
class Writer {
  public:
    // The marker goes in before any value so that it takes index 0, which Reader::object answers
    // as null. The array is only borrowed here; archive() attaches it to the document.
    explicit Writer(plist_t objects) : m_objects(objects) {
        plist_array_append_item(m_objects, plist_new_string("$null"));
    }

    // Returns the index of the entry that stands for `json`. Members are added before their
    // container, because the container needs their indices. For ["a"] the marker is 0, "a" becomes
    // 1, the NSArray description 2 and the array itself 3, which is returned. Equal values are not
    // merged; each gets an entry of its own.
    uint64_t add(const Value::Json& json) {
        switch (json.type()) {
        case Value::Json::value_t::boolean:
            return append(plist_new_bool(json.get<bool>() ? 1 : 0));
        case Value::Json::value_t::number_integer:
            return append(plist_new_uint(static_cast<uint64_t>(json.get<int64_t>())));
        case Value::Json::value_t::number_unsigned:
            return append(plist_new_uint(json.get<uint64_t>()));
        case Value::Json::value_t::number_float:
            return append(plist_new_real(json.get<double>()));
        case Value::Json::value_t::string:
            return append(plist_new_string(json.get_ref<const std::string&>().c_str()));
        case Value::Json::value_t::binary: {
            const auto& bytes = json.get_binary();
            return append(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        case Value::Json::value_t::array: {
            plist_t members = plist_new_array();
            for (const auto& element : json)
                plist_array_append_item(members, plist_new_uid(add(element)));
            plist_t object = plist_new_dict();
            plist_dict_set_item(object, "NS.objects", members);
            plist_dict_set_item(object, "$class", plist_new_uid(classIndex("NSArray")));
            return append(object);
        }
        // Keys and members are parallel lists of references, paired by position, so both must grow
        // in the same pass. {"a": 1} as the root gives key 1, value 2, class description 3 and
        // dictionary 4.
        case Value::Json::value_t::object: {
            plist_t keys = plist_new_array();
            plist_t members = plist_new_array();
            for (auto it = json.begin(); it != json.end(); ++it) {
                plist_array_append_item(keys, plist_new_uid(append(plist_new_string(it.key().c_str()))));
                plist_array_append_item(members, plist_new_uid(add(it.value())));
            }
            plist_t object = plist_new_dict();
            plist_dict_set_item(object, "NS.keys", keys);
            plist_dict_set_item(object, "NS.objects", members);
            plist_dict_set_item(object, "$class", plist_new_uid(classIndex("NSDictionary")));
            return append(object);
        }
        // Null lands here and becomes an NSNull object instead of a reference to index 0. Each
        // null gets its own object, while the class description is shared.
        default: {
            plist_t object = plist_new_dict();
            plist_dict_set_item(object, "$class", plist_new_uid(classIndex("NSNull")));
            return append(object);
        }
        }
    }

  private:
    // The array takes over the item, and the new size less one is its index. Entries are only ever
    // added at the end, so indices already handed out stay valid.
    uint64_t append(plist_t item) {
        plist_array_append_item(m_objects, item);
        return plist_array_get_size(m_objects) - 1;
    }

    // The first use of a class appends its description; later uses find the index in m_classes, so
    // a thousand arrays still share one NSArray entry.
    uint64_t classIndex(const std::string& name) {
        auto found = m_classes.find(name);
        if (found != m_classes.end())
            return found->second;
        plist_t classes = plist_new_array();
        plist_array_append_item(classes, plist_new_string(name.c_str()));
        plist_array_append_item(classes, plist_new_string("NSObject"));
        plist_t description = plist_new_dict();
        plist_dict_set_item(description, "$classname", plist_new_string(name.c_str()));
        plist_dict_set_item(description, "$classes", classes);
        uint64_t index = append(description);
        m_classes.emplace(name, index);
        return index;
    }

    plist_t m_objects;
    std::map<std::string, uint64_t> m_classes;
};

// Reads objects back from the decoded "$objects" array, refusing unknown classes,
// references outside the array and references that loop.
class Reader {
  public:
    // Keeps a reference, not a copy, so `objects` must outlive the reader.
    explicit Reader(const Value& objects) : m_objects(objects) {}

    // Follows one reference and rebuilds what it points to, calling itself for members with depth
    // + 1. An empty optional means the archive is refused; a filled one holding Value() is a
    // genuine null. A reference loop has no check of its own: it ends when depth passes the limit
    // or the budget runs out.
    std::optional<Value> object(const Value& reference, int depth) {
        auto index = uid(reference);
        // Shared references are followed again each time they are met, so a budget
        // keeps an archive built to multiply itself from taking unbounded work.
        if (!index || *index >= m_objects.count() || depth > PropertyList::MaxDepth || m_budget == 0)
            return std::nullopt;
        // The budget is shared by the whole read and is not given back on return. A dictionary of
        // 1,000 plain entries costs 2,001: itself, its keys and its members.
        --m_budget;
        // Answered before the lookup, since the entry stored there is the text "$null" and would
        // otherwise come back as a string.
        if (*index == 0)
            return Value();
        Value stored = m_objects.at(*index);
        if (!stored.isObject())
            return stored; // a string, number or data stored as itself
        auto className = classNameOf(stored);
        if (!className)
            return std::nullopt;
        if (*className == "NSNull")
            return Value();
        if (*className == "NSString" || *className == "NSMutableString") {
            Value text = stored.get("NS.string");
            return text.isString() ? std::optional<Value>(text) : std::nullopt;
        }
        if (*className == "NSData" || *className == "NSMutableData") {
            Value data = stored.get("NS.data");
            return data.isBytes() ? std::optional<Value>(data) : std::nullopt;
        }
        if (*className == "NSArray" || *className == "NSMutableArray") {
            Value members = stored.get("NS.objects");
            if (!members.isArray())
                return std::nullopt;
            Value array = Value::array();
            for (size_t i = 0; i < members.count(); ++i) {
                auto element = object(members.at(i), depth + 1);
                if (!element)
                    return std::nullopt;
                array.append(std::move(*element));
            }
            return array;
        }
        if (*className == "NSDictionary" || *className == "NSMutableDictionary") {
            Value keys = stored.get("NS.keys");
            Value members = stored.get("NS.objects");
            // Position i of one list belongs to position i of the other, so lists of different
            // length cannot be paired.
            if (!keys.isArray() || !members.isArray() || keys.count() != members.count())
                return std::nullopt;
            Value dictionary = Value::object();
            for (size_t i = 0; i < keys.count(); ++i) {
                auto key = object(keys.at(i), depth + 1);
                auto element = object(members.at(i), depth + 1);
                // A key is itself a reference and could lead to any kind of value, but only a
                // string can name an entry.
                if (!key || !key->isString() || !element)
                    return std::nullopt;
                dictionary.set(*key->str(), std::move(*element));
            }
            return dictionary;
        }
        return std::nullopt;
    }

    // A reference appears in the decoded list as a dictionary with the single entry "CF$UID".
    // {"CF$UID": 3} gives 3; a second entry, a non-integer or -1 gives nothing. Negative numbers
    // are refused before the cast, which would turn them into huge indices. The upper bound is
    // left to the callers, who know the array.
    static std::optional<size_t> uid(const Value& reference) {
        if (!reference.isObject() || reference.count() != 1 || !reference.get("CF$UID").isInteger())
            return std::nullopt;
        int64_t index = reference.get("CF$UID").longLongValue();
        return index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index));
    }

  private:
    // Takes a single step to the class description without recursing, so it needs the range check
    // but neither depth nor budget.
    std::optional<std::string> classNameOf(const Value& stored) const {
        auto index = uid(stored.get("$class"));
        if (!index || *index >= m_objects.count())
            return std::nullopt;
        return m_objects.at(*index).get("$classname").str();
    }

    const Value& m_objects;
    size_t m_budget = 1'000'000;
};

} // namespace

Value::Bytes KeyedArchive::archive(const Value& root, std::string_view key) {
    Plist::Node document(plist_new_dict());
    plist_t objects = plist_new_array();
    Writer writer(objects);
    uint64_t rootIndex = writer.add(root.json());
    plist_t top = plist_new_dict();
    // The view need not end in a null character, which the C call relies on, hence the string
    // copy.
    plist_dict_set_item(top, std::string(key).c_str(), plist_new_uid(rootIndex));
    plist_dict_set_item(document.get(), "$version", plist_new_uint(100000));
    plist_dict_set_item(document.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(document.get(), "$top", top);
    plist_dict_set_item(document.get(), "$objects", objects);

    char* written = nullptr;
    uint32_t length = 0;
    plist_to_bin(document.get(), &written, &length);
    Plist::Binary bytes(written);
    Value::Bytes result;
    // When no binary was produced, the result stays empty; that is the only sign of failure a
    // caller gets.
    if (bytes) {
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes.get());
        result.assign(begin, begin + length);
    }
    return result;
}

std::optional<Value> KeyedArchive::unarchive(std::string_view bytes, std::string_view key) {
    auto document = PropertyList::decode(bytes);
    if (!document || document->get("$archiver") != Value("NSKeyedArchiver"))
        return std::nullopt;
    Value objects = document->get("$objects");
    Value top = document->get("$top");
    if (!objects.isArray() || !top.contains(key))
        return std::nullopt;
    // `objects` is a local that lives until the return, as the reader's reference requires.
    Reader reader(objects);
    return reader.object(top.get(key), 0);
}

std::optional<Value> KeyedArchive::unarchive(const Value::Bytes& bytes, std::string_view key) {
    return unarchive(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), key);
}
