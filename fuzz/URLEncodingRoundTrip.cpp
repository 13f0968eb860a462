// Splits any bytes into a list of name and value pairs, encodes them the way requests
// build their query strings and form bodies, and decodes the result again: every pair
// must come back unchanged and the encoded text may hold only the unreserved
// characters, escapes and the two separators. Escaping a whole URL text must keep its
// delimiters, escape everything else that may not stand in a URL, and change nothing
// when done twice. Longer runs: see "Fuzzing" in the README.
#include "Platform/Net/URLEncoding.h"

#include <curl/curl.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

bool isUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

std::string decode(std::string_view text) {
    // A length of 0 means "up to the first NUL" to curl.
    if (text.empty())
        return {};
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    require(decoded != nullptr);
    std::string result(decoded, static_cast<size_t>(length));
    curl_free(decoded);
    return result;
}

// Every '%' starts a well-formed escape.
void requireWellFormedEscapes(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '%')
            require(i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2]));
}

void roundTripForm(std::string_view input) {
    // A 0x01 byte ends a pair and a 0x02 byte ends a name, so the fuzzer can shape the
    // list; every other byte, '&' and '=' included, is data.
    std::vector<std::pair<std::string, std::string>> pairs;
    std::pair<std::string, std::string> pair;
    bool inValue = false;
    for (char c : input) {
        if (c == '\x01') {
            pairs.push_back(std::move(pair));
            pair = {};
            inValue = false;
        } else if (c == '\x02' && !inValue) {
            inValue = true;
        } else {
            (inValue ? pair.second : pair.first) += c;
        }
    }
    pairs.push_back(std::move(pair));

    std::string encoded;
    for (const auto& [name, value] : pairs) {
        if (!encoded.empty())
            encoded += '&';
        encoded += formURLEncode(name) + "=" + formURLEncode(value);
    }
    for (char c : encoded)
        require(isUnreserved(c) || c == '%' || c == '&' || c == '=');
    requireWellFormedEscapes(encoded);

    size_t index = 0;
    std::string_view rest = encoded;
    for (;;) {
        size_t end = rest.find('&');
        auto item = rest.substr(0, end);
        size_t equals = item.find('=');
        require(equals != std::string_view::npos);
        require(index < pairs.size());
        require(decode(item.substr(0, equals)) == pairs[index].first);
        require(decode(item.substr(equals + 1)) == pairs[index].second);
        ++index;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    require(index == pairs.size());
}

void escapeWholeURL(std::string_view input) {
    static constexpr std::string_view delimiters = ":/?#[]@!$&'()*+,;=";
    std::string once = escapeURLText(input);
    require(escapeURLText(once) == once);
    requireWellFormedEscapes(once);
    for (char c : once)
        require(isUnreserved(c) || c == '%' || delimiters.find(c) != std::string_view::npos);
    // Nothing was escaped that needed no escape, so decoding gives the input back
    // wherever the input held no escape of its own.
    if (input.find('%') == std::string_view::npos)
        require(decode(once) == input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // An empty view into a longer text is still empty.
    require(formURLEncode(text.substr(size / 2, 0)).empty());
    roundTripForm(text);
    escapeWholeURL(text);
    return 0;
}
