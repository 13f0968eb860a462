/*
 * Walks UTF-8 from the start to turn UTF-16 positions into byte offsets and lengths. Each walk
 * steps by sequenceLength(), which reads the lead byte alone; continuation bytes go unchecked.
 * Nothing is cached, so a call's cost grows with the text.
 */
#include "Platform/Graphics/Utf16Text.h"

#include <algorithm>

size_t Utf16Text::sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    // Stray continuation bytes count as one, so the loops still move on.
    return 1;
}

size_t Utf16Text::byteOffset(const std::string& utf8, size_t utf16Index) {
    size_t units = 0;
    size_t i = 0;
    while (i < utf8.size() && units < utf16Index) {
        size_t bytes = sequenceLength(static_cast<unsigned char>(utf8[i]));
        // An index inside a surrogate pair lands after it: index 1 of a four-byte character gives
        // 4.
        units += bytes == 4 ? 2 : 1;
        // Without the clamp, a cut-off last sequence would make substr() throw.
        i = std::min(utf8.size(), i + bytes);
    }
    return i;
}

std::string Utf16Text::replacing(const std::string& utf8, size_t location, size_t length,
                                 const std::string& replacement) {
    size_t start = byteOffset(utf8, location);
    size_t end = byteOffset(utf8, location + length);
    return utf8.substr(0, start) + replacement + utf8.substr(end);
}

std::vector<std::string> Utf16Text::characters(const std::string& utf8) {
    std::vector<std::string> result;
    size_t i = 0;
    while (i < utf8.size()) {
        size_t bytes = std::min(sequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        result.push_back(utf8.substr(i, bytes));
        i += bytes;
    }
    return result;
}

size_t Utf16Text::length(const std::string& utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t bytes = sequenceLength(static_cast<unsigned char>(utf8[i]));
        units += bytes == 4 ? 2 : 1;
        i += bytes;
    }
    return units;
}

std::pair<size_t, size_t> Utf16Text::lastCharacterRange(const std::string& utf8) {
    auto all = characters(utf8);
    if (all.empty())
        return {0, 0};
    // For "a" and a four-byte character, length 3 less 2 gives {1, 2}.
    size_t last = all.back().size() == 4 ? 2 : 1;
    return {length(utf8) - last, last};
}
