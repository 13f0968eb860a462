/*
 * Stores each pasteboard as one JSON object with a "persistent" flag and an "items" object keyed
 * by type. A handle holds only the name, from which the file's path is worked out on each access.
 * Getters load the whole file and pick one entry; setters load it, change one entry and save the
 * whole again, so the other entries survive.
 */
#include "Platform/Services/UIPasteboard.h"

#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Paths.h"
#include "Platform/Net/URLEncoding.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr size_t MaxFileBytes = 4 * 1024 * 1024;

// Encoding turns a slash in the name into %2F, so "a/b" stays a single file in the folder.
fs::path pasteboardFile(std::string_view name) {
    return Paths::libraryDirectory() / "Pasteboards" / (formURLEncode(name) + ".json");
}

} // namespace

std::shared_ptr<UIPasteboard> UIPasteboard::pasteboardWithName(std::string_view name, bool create) {
    if (name.empty())
        return nullptr;
    std::shared_ptr<UIPasteboard> pasteboard(new UIPasteboard(std::string(name)));
    std::error_code error;
    // An existing file is returned untouched even with `create` set, so asking again does not wipe
    // what is stored.
    if (fs::exists(pasteboard->filePath(), error))
        return pasteboard;
    if (!create)
        return nullptr;
    // Written at once, so that a later lookup without `create` finds the pasteboard before any
    // value is set.
    Value contents = Value::object();
    contents.set("persistent", false);
    contents.set("items", Value::object());
    pasteboard->save(contents);
    return pasteboard;
}

fs::path UIPasteboard::filePath() const {
    return pasteboardFile(m_name);
}

Value UIPasteboard::load() const {
    fs::path file = filePath();
    std::error_code error;
    auto size = fs::file_size(file, error);
    // A missing file ends here through the error code. The size is checked before reading: exactly
    // 4194304 bytes is still read, one more counts as empty.
    if (error || size > MaxFileBytes)
        return Value::object();
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto contents = Value::parse(text);
    return contents && contents->isObject() ? *contents : Value::object();
}

void UIPasteboard::save(const Value& contents) const {
    fs::path file = filePath();
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    if (auto error = AtomicFile::write(file, contents.dump(), 0600))
        Log::error("pasteboard file " + file.string() + " not written: " + error->localizedDescription());
}

bool UIPasteboard::persistent() const {
    return load().get("persistent").boolValue();
}

void UIPasteboard::setPersistent(bool persistent) {
    Value contents = load();
    contents.set("persistent", persistent);
    save(contents);
}

Value UIPasteboard::valueForPasteboardType(std::string_view type) const {
    return load().get("items").get(type);
}

void UIPasteboard::setValue(Value value, std::string_view type) {
    Value contents = load();
    Value items = contents.get("items");
    // "items" may be absent, as when load() gave an empty object, or hold something other than an
    // object.
    if (!items.isObject())
        items = Value::object();
    items.set(std::string(type), std::move(value));
    contents.set("items", std::move(items));
    save(contents);
}

std::optional<std::string> UIPasteboard::string() const {
    Value text = valueForPasteboardType(PlainTextType);
    return text.isString() ? text.str() : std::nullopt;
}

void UIPasteboard::setString(std::string text) {
    setValue(Value(std::move(text)), PlainTextType);
}
