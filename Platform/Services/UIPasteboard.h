#pragma once

#include "Platform/Core/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// UIPasteboard stands in for the platform's named application pasteboards, which
// keep small values that outlive the app. Each pasteboard is one file under the home
// root, "Library/Pasteboards/<name>.json" with the name percent-encoded, holding its
// persistent flag and one value per type. Every read goes to the file, so two
// handles on one name (or two processes) see each other's writes; every write
// replaces the file atomically, readable by the user only.
//
// A file that cannot be decoded reads as an empty pasteboard; a write that fails is
// logged with the file's path and otherwise ignored: no caller could do more, and a
// value that was not stored is made anew by its reader next time. Main thread only.
class UIPasteboard {
  public:
    static constexpr std::string_view PlainTextType = "public.utf8-plain-text";

    // The pasteboard of that name; when it does not exist yet, a new empty one when
    // `create` is set, else nothing. An empty name names no pasteboard.
    static std::shared_ptr<UIPasteboard> pasteboardWithName(std::string_view name, bool create);

    const std::string& name() const { return m_name; }
    bool persistent() const;
    void setPersistent(bool persistent);

    // The value of a type; null when the pasteboard holds none.
    Value valueForPasteboardType(std::string_view type) const;
    void setValue(Value value, std::string_view type);
    // The plain-text value, when it is a text.
    std::optional<std::string> string() const;
    void setString(std::string text);

    std::filesystem::path filePath() const;

  private:
    explicit UIPasteboard(std::string name) : m_name(std::move(name)) {}
    Value load() const;
    void save(const Value& contents) const;

    std::string m_name;
};
