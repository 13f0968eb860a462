/*
 * Cuts UTF-8 text into characters or parts, and keeps a generated identifier on a named
 * pasteboard. publicSplit and separateWithString both build on componentsSeparatedBy, whose parts
 * are views into the text passed in, so that text must outlive them.
 */
#include "Util/NSString+Orvel.h"

#include "Platform/Core/NSUUID.h"
#include "Platform/Services/UIPasteboard.h"

#include <algorithm>

namespace Orvel {

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i + 1;
        // Bytes of the form 10xxxxxx continue the character before them, so they stay with their
        // lead byte.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        characters.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return characters;
}

std::vector<std::string_view> componentsSeparatedBy(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        // A text ending in the separator leaves `start` at its size; the next round then adds a
        // final empty part.
        start = end + 1;
    }
}

std::vector<std::string> publicSplit(std::string_view text) {
    std::string replaced(text);
    std::replace(replaced.begin(), replaced.end(), '+', ',');
    auto parts = componentsSeparatedBy(replaced, ',');
    // "1+2,3" gives "1", "2", "3", while "12" is one part and falls through to "1", "2". The parts
    // are copied because they point into the local `replaced`.
    if (parts.size() >= 2)
        return std::vector<std::string>(parts.begin(), parts.end());
    return split(replaced);
}

std::string separateWithString(std::string_view text, std::string_view separator) {
    std::string result;
    if (text.empty())
        return result;
    auto parts = componentsSeparatedBy(text, ' ');
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            result.append(separator);
        result.append(parts[i]);
    }
    return result;
}

std::string GBKEncoding() {
    return "GB18030";
}

std::optional<std::string> pasteboardTextOrNewUUID(std::string_view pasteboardName, bool makePersistent) {
    auto pasteboard = UIPasteboard::pasteboardWithName(pasteboardName, true);
    if (!pasteboard)
        return std::nullopt;
    // Existing text wins, so later calls return the stored UUID for as long as the pasteboard
    // holds it.
    if (auto text = pasteboard->string())
        return text;
    std::string uuid = NSUUID::UUIDString();
    if (makePersistent)
        pasteboard->setPersistent(true);
    pasteboard->setString(uuid);
    return uuid;
}

std::optional<std::string> UUID(std::string_view pasteboardName) {
    return pasteboardTextOrNewUUID(pasteboardName, true);
}

} // namespace Orvel
