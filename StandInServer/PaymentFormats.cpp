/*
 * Reads and writes the text formats of Alipay orders and WeChat payment messages, and converts
 * amounts between yuan and fen. The parsers are strict: input that departs from the expected form
 * gives no result instead of a partial one. Both formats end up as ordered lists of name and value
 * pairs, which field searches and wechatSign turns into a signature.
 */
#include "StandInServer/PaymentFormats.h"

#include "StandInServer/StandInCrypto.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// Finds neither sign nor sign_type, because the parser keeps those two outside pairs.
std::optional<std::string> PaymentFormats::AlipayOrder::value(std::string_view key) const {
    return field(pairs, key);
}

std::optional<PaymentFormats::AlipayOrder> PaymentFormats::parseAlipayOrder(std::string_view text) {
    AlipayOrder order;
    Fields all;
    size_t position = 0;
    // Values are quoted and were inserted without escaping, so a pair ends only at a
    // closing quote that is followed by "&" or by the end of the text.
    while (position < text.size()) {
        size_t equals = text.find('=', position);
        if (equals == std::string_view::npos || equals + 1 >= text.size() || text[equals + 1] != '"')
            return std::nullopt;
        std::string key(text.substr(position, equals - position));
        size_t valueStart = equals + 2;
        size_t close = valueStart;
        // In b="x"y"& the quote after x is followed by y and is skipped as part of the value; the
        // one after y is followed by "&" and closes it. An empty value closes at once.
        for (;;) {
            close = text.find('"', close);
            if (close == std::string_view::npos)
                return std::nullopt;
            if (close + 1 == text.size() || text[close + 1] == '&')
                break;
            ++close;
        }
        // The signed content is everything before the first sign pair, less the "&" that joins
        // them. It is copied byte for byte, since a signature check needs the exact text and not
        // one rebuilt from the pairs.
        if (key == "sign" && order.signedContent.empty() && position > 0)
            order.signedContent = std::string(text.substr(0, position - 1));
        all.emplace_back(key, std::string(text.substr(valueStart, close - valueStart)));
        // Steps over the closing quote and the "&". After the last pair this lands one past the
        // end, which the loop condition allows for.
        position = close + 2;
    }
    bool signSeen = false;
    for (auto& [key, value] : all) {
        if (key == "sign") {
            order.signature = StandInCrypto::percentDecode(value, false);
            signSeen = true;
        } else if (key == "sign_type") {
            order.signType = value;
        } else if (!signSeen) {
            order.pairs.emplace_back(key, value);
        } else {
            // Nothing but the signature type may follow the signature.
            return std::nullopt;
        }
    }
    // A signature with nothing before it is refused, and so is empty text.
    if (!signSeen || order.pairs.empty())
        return std::nullopt;
    return order;
}

// Orders names with digit runs compared as numbers, so "a2" comes before "a10". With leading zeros
// removed, the longer run is the larger number, and runs of equal length compare correctly as
// text; no conversion means no overflow. "a01" and "a1" count as equal. Two indexes are needed
// because matching runs can differ in length.
bool PaymentFormats::naturalLess(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t endA = i, endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            std::string_view runA = a.substr(i, endA - i), runB = b.substr(j, endB - j);
            while (runA.size() > 1 && runA.front() == '0')
                runA.remove_prefix(1);
            while (runB.size() > 1 && runB.front() == '0')
                runB.remove_prefix(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (runA != runB)
                return runA < runB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One name has run out: the one with less left is smaller, so "ab" comes before "abc".
    return a.size() - i < b.size() - j;
}

// For b=2, a=1 and an empty c, with the merchant key K, the hashed text is "a=1&b=2&key=K". The
// sort is stable, so names that compare equal stay in the order given. A field named "key" is left
// out because the merchant key takes that place at the end.
std::string PaymentFormats::wechatSign(const Fields& fields, std::string_view merchantKey) {
    Fields sorted = fields;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& left, const auto& right) {
        return naturalLess(left.first, right.first);
    });
    std::string text;
    for (auto& [key, value] : sorted) {
        if (value.empty() || key == "sign" || key == "key")
            continue;
        text += key + "=" + value + "&";
    }
    text += "key=";
    text += merchantKey;
    return StandInCrypto::md5HexUpper(text);
}

std::optional<PaymentFormats::Fields> PaymentFormats::parseWechatXml(std::string_view text) {
    auto skipSpace = [&](size_t& at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    // Reads one opening or closing tag and moves the position past it. Allowing only letters,
    // digits and underscores in the name also rules out attributes and self-closing tags.
    auto readTag = [&](size_t& at, bool closing) -> std::optional<std::string> {
        if (at >= text.size() || text[at] != '<')
            return std::nullopt;
        ++at;
        if (closing) {
            if (at >= text.size() || text[at] != '/')
                return std::nullopt;
            ++at;
        }
        size_t end = text.find('>', at);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string name(text.substr(at, end - at));
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            }))
            return std::nullopt;
        at = end + 1;
        return name;
    };

    size_t at = 0;
    skipSpace(at);
    if (text.substr(at, 5) == "<?xml") {
        size_t end = text.find("?>", at);
        if (end == std::string_view::npos)
            return std::nullopt;
        at = end + 2;
        skipSpace(at);
    }
    auto root = readTag(at, false);
    if (!root)
        return std::nullopt;
    Fields fields;
    // Accepts a flat list of elements under the root. If the text ends early, readTag fails and so
    // does the whole parse.
    for (;;) {
        skipSpace(at);
        if (text.substr(at, 2) == "</")
            break;
        auto name = readTag(at, false);
        if (!name)
            return std::nullopt;
        std::string value;
        // A value may mix CDATA, entities and plain text: <![CDATA[a<b]]>&amp;c yields "a<b&c".
        // Blanks inside are kept, and a nested element is refused.
        while (at < text.size() && text.substr(at, 2) != "</") {
            if (text.substr(at, 9) == "<![CDATA[") {
                size_t end = text.find("]]>", at + 9);
                if (end == std::string_view::npos)
                    return std::nullopt;
                value += text.substr(at + 9, end - at - 9);
                at = end + 3;
            } else if (text[at] == '<') {
                return std::nullopt;
            } else if (text[at] == '&') {
                // Just these five entities are known; a bare "&" or a numeric reference such as
                // &#38; makes the parse fail.
                static const std::pair<const char*, char> entities[] = {
                    {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
                bool matched = false;
                for (auto& [entity, character] : entities) {
                    std::string_view e(entity);
                    if (text.substr(at, e.size()) == e) {
                        value.push_back(character);
                        at += e.size();
                        matched = true;
                        break;
                    }
                }
                if (!matched)
                    return std::nullopt;
            } else {
                value.push_back(text[at++]);
            }
        }
        auto closing = readTag(at, true);
        if (!closing || *closing != *name)
            return std::nullopt;
        fields.emplace_back(*name, value);
    }
    // The root may have any name as long as both its tags agree, and only white space may follow
    // it.
    auto closingRoot = readTag(at, true);
    if (!closingRoot || *closingRoot != *root)
        return std::nullopt;
    skipSpace(at);
    if (at != text.size())
        return std::nullopt;
    return fields;
}

std::string PaymentFormats::wechatXml(const Fields& fields) {
    std::string text = "<xml>\n";
    for (auto& [key, value] : fields)
        text += "<" + key + "><![CDATA[" + value + "]]></" + key + ">\n";
    text += "</xml>";
    return text;
}

// Returns the first match when a name occurs twice. An empty value is still a result, distinct
// from a missing name.
std::optional<std::string> PaymentFormats::field(const Fields& fields, std::string_view key) {
    for (auto& [name, value] : fields)
        if (name == key)
            return value;
    return std::nullopt;
}

std::optional<int64_t> PaymentFormats::yuanToFen(std::string_view text) {
    size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // At most nine digits before the point keeps the conversion and the multiplication by 100 far
    // from overflow. ".5", "5." and signed amounts are refused.
    if (whole.empty() || whole.size() > 9 ||
        (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 2)))
        return std::nullopt;
    auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(whole) || !digits(fraction))
        return std::nullopt;
    int64_t fen = std::stoll(std::string(whole)) * 100;
    // A single decimal counts tenths: "12.5" gives 1200 + 50 = 1250, while "12.05" gives 1205.
    if (!fraction.empty())
        fen += std::stoll(std::string(fraction)) * (fraction.size() == 1 ? 10 : 1);
    return fen;
}

std::string PaymentFormats::fenToYuanText(int64_t fen) {
    char buffer[32];
    // The sign is written separately because -5 / 100 is 0 and would lose it; -5 gives "-0.05" and
    // 1250 gives "12.50".
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", fen < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(fen) / 100),
                  static_cast<long long>(std::llabs(fen) % 100));
    return buffer;
}
