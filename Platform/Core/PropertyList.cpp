/*
 * Turns the bytes of a property list into a Value tree in two steps: the plist library parses them
 * into its own nodes, then convert walks those depth first and copies each one. readFile only
 * loads the bytes and hands them to decode, which frees the node tree through an owning handle
 * once the copy is made. A failure at any level gives up the whole result, so callers get a full
 * tree or nothing.
 */
#include "Platform/Core/PropertyList.h"

#include "Platform/Core/PlistHandle.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch property-list dates count from.
constexpr double ReferenceDateOffset = 978307200.0;

// The root has depth 0 and each container adds one, so a node at depth 512 is still converted and
// one at 513 fails the whole decode. The limit bounds the recursion and with it the stack.
std::optional<Value> convert(plist_t node, int depth) {
    if (!node || depth > PropertyList::MaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        return Value(flag != 0);
    }
    case PLIST_UINT: {
        // Negative integers are kept in two's complement.
        uint64_t number = 0;
        plist_get_uint_val(node, &number);
        // The cast reads the stored bits as signed: 0xFFFFFFFFFFFFFFFF becomes -1.
        return Value(static_cast<long long>(number));
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        return Value(number);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        const auto* begin = reinterpret_cast<const uint8_t*>(bytes);
        // Without bytes both ends of the range are null, which gives an empty value.
        return Value::bytes(Value::Bytes(begin, begin + (bytes ? length : 0)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0, microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // For example, 86400 seconds and 500000 microseconds give 978307200 + 86400 + 0.5 =
        // 978393600.5.
        return Value(ReferenceDateOffset + seconds + microseconds / 1e6);
    }
    case PLIST_UID: {
        uint64_t index = 0;
        plist_get_uid_val(node, &index);
        Value reference = Value::object();
        reference.set("CF$UID", Value(static_cast<unsigned long long>(index)));
        return reference;
    }
    case PLIST_ARRAY: {
        Value array = Value::array();
        uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            auto element = convert(plist_array_get_item(node, i), depth + 1);
            if (!element)
                return std::nullopt;
            array.append(std::move(*element));
        }
        return array;
    }
    case PLIST_DICT: {
        Value dictionary = Value::object();
        plist_dict_iter made = nullptr;
        plist_dict_new_iter(node, &made);
        Plist::Iterator iterator(made);
        if (!iterator)
            return std::nullopt;
        std::optional<Value> result = dictionary;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator.get(), &key, &item);
            // Each key is allocated for the caller, so the handle frees it at the end of every
            // turn, also on a break. A null key marks the end of the dictionary. The item still
            // belongs to the tree and is not freed here.
            Plist::String owned(key);
            if (!owned)
                break;
            std::string name(owned.get());
            auto element = convert(item, depth + 1);
            if (!element) {
                result.reset();
                break;
            }
            result->set(std::move(name), std::move(*element));
        }
        return result;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Value> PropertyList::decode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > MaxFileBytes)
        return std::nullopt;
    plist_t root = nullptr;
    // The size check above keeps this cast exact: 64 MiB is 67108864, well within 32 bits.
    auto length = static_cast<uint32_t>(bytes.size());
    // Only the two forms written to files are accepted; a JSON or text file is not a
    // property list even where the library could read one.
    if (plist_is_binary(bytes.data(), length)) {
        plist_from_bin(bytes.data(), length, &root);
    } else {
        size_t start = bytes.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos || bytes[start] != '<')
            return std::nullopt;
        plist_from_xml(bytes.data(), length, &root);
    }
    // If parsing left root null, convert answers with nothing. Otherwise the nodes are freed on
    // return, which is fine because convert has copied everything out.
    Plist::Node owned(root);
    return convert(root, 0);
}

std::optional<Value> PropertyList::readFile(const std::filesystem::path& path) {
    std::error_code error;
    // The size is checked before reading, so an oversized file is not loaded into memory. A
    // missing path ends here through the error code.
    auto size = std::filesystem::file_size(path, error);
    if (error || size > MaxFileBytes || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes);
}
