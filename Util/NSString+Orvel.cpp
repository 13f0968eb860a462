#include "Util/NSString+Orvel.h"

#include <algorithm>

namespace Orvel {

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        characters.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return characters;
}

std::vector<std::string> publicSplit(std::string_view text) {
    std::string replaced(text);
    std::replace(replaced.begin(), replaced.end(), '+', ',');
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = replaced.find(',', start);
        parts.push_back(
            replaced.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() >= 2)
        return parts;
    return split(replaced);
}

std::string separateWithString(std::string_view text, std::string_view separator) {
    if (text.empty())
        return {};
    std::string result;
    size_t start = 0;
    while (true) {
        size_t blank = text.find(' ', start);
        result.append(
            text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos)
            break;
        result.append(separator);
        start = blank + 1;
    }
    return result;
}

std::string GBKEncoding() {
    return "GB18030";
}

} // namespace Orvel
