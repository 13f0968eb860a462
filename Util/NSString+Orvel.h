#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers. Texts are UTF-8; a "character" is one Unicode character, so a
// character outside the basic plane is never cut in half.
namespace Orvel {

// The parts of the text between the separators, empties included: "a,,b" gives "a",
// "", "b"; a text without the separator is one part.
std::vector<std::string_view> componentsSeparatedBy(std::string_view text, char separator);
// Each character of the text as a text of its own; empty for an empty text.
std::vector<std::string> split(std::string_view text);
// Every "+" becomes ","; the parts between commas when there are at least two, else the
// characters of the replaced text.
std::vector<std::string> publicSplit(std::string_view text);
// The parts between single blanks joined with the separator; an empty text stays empty.
std::string separateWithString(std::string_view text, std::string_view separator);
// The name under which the character conversion library knows the Chinese national
// encoding GB 18030 (a superset of GBK).
std::string GBKEncoding();
// The plain text on the application pasteboard of that name (created when missing);
// when it holds none, a new upper-case UUID is stored on it, the pasteboard is made
// persistent, and the UUID is returned. Nothing for an empty name.
std::optional<std::string> UUID(std::string_view pasteboardName);
// The same, making the pasteboard persistent only when asked.
std::optional<std::string> pasteboardTextOrNewUUID(std::string_view pasteboardName, bool makePersistent);

} // namespace Orvel
