/*
 * Encodes bytes as Base64, with line breaks on request, and decodes Base64 text leniently. The
 * encoder takes the unbroken text from Orvel::base64 and copies it in groups of four characters;
 * the decoder collects four 6-bit values at a time and packs them into three bytes.
 */
#include "Util/NSData+NSDataBase64Additions.h"

#include "Util/Base64.h"
#include "Util/NSData+Orvel.h"

namespace NSDataBase64Additions {

std::string base64Encoding(const Value::Bytes& data) {
    return base64EncodingWithLineLength(data, 0);
}

std::string base64EncodingWithLineLength(const Value::Bytes& data, size_t lineLength) {
    std::string plain = Orvel::base64(data);
    if (lineLength == 0)
        return plain;
    std::string text;
    // At worst a break follows each group of four, so a quarter more room is enough.
    text.reserve(plain.size() + plain.size() / 4 + 1);
    size_t column = 0;
    for (size_t i = 0; i < plain.size(); i += 4) {
        text.append(plain, i, 4);
        column += 4;
        // The column moves in steps of 4, so a lineLength of 10 breaks after 12 characters.
        if (column >= lineLength) {
            text += '\n';
            column = 0;
        }
    }
    return text;
}

Value::Bytes initWithBase64EncodedString(std::string_view text) {
    Value::Bytes out;
    out.reserve(text.size() / 4 * 3 + 2);
    int group[4];
    int pending = 0;
    for (char c : text) {
        if (c == '=') {
            // Two pending values hold 12 bits, enough for one byte, and three hold 18, enough for
            // two: "TWE=" gives "Ma".
            if (pending >= 2)
                out.push_back(uint8_t(group[0] << 2 | group[1] >> 4));
            if (pending == 3)
                out.push_back(uint8_t(group[1] << 4 | group[2] >> 2));
            break;
        }
        int value = Base64::alphabetIndex(uint8_t(c));
        if (value < 0)
            continue;
        group[pending++] = value;
        if (pending == 4) {
            out.push_back(uint8_t(group[0] << 2 | group[1] >> 4));
            out.push_back(uint8_t(group[1] << 4 | group[2] >> 2));
            out.push_back(uint8_t(group[2] << 6 | group[3]));
            pending = 0;
        }
    }
    return out;
}

Value::Bytes dataWithBase64EncodedString(std::string_view text) {
    return initWithBase64EncodedString(text);
}

} // namespace NSDataBase64Additions
