#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// UTF-8 text addressed the way the platform addresses text: by UTF-16 units. A
// character outside the basic plane counts two units.
class Utf16Text {
  public:
    // The byte offset of a UTF-16 index, clamped to the text's end.
    static size_t byteOffset(const std::string& utf8, size_t utf16Index);
    // The text with [location, location + length) (UTF-16 units, clamped) replaced.
    static std::string replacing(const std::string& utf8, size_t location, size_t length,
                                 const std::string& replacement);
    // The length in UTF-16 units.
    static size_t length(const std::string& utf8);
    // The UTF-16 location and length of the last character (0, 0 for the empty text).
    static std::pair<size_t, size_t> lastCharacterRange(const std::string& utf8);
    // The text cut into its characters (code points), each as UTF-8.
    static std::vector<std::string> characters(const std::string& utf8);
    // The byte length of the UTF-8 sequence starting with `lead`.
    static size_t sequenceLength(unsigned char lead);
};
