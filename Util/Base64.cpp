#include "Util/Base64.h"

#include <array>

namespace {

constexpr uint8_t Invalid = 127;
constexpr uint8_t Pad = 64;

// 128 entries: the alphabet's characters map to their index, "=" to Pad, and every
// other character to Invalid.
constexpr std::array<uint8_t, 128> Table = [] {
    std::array<uint8_t, 128> table{};
    table.fill(Invalid);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (uint8_t i = 0; i < 64; ++i)
        table[uint8_t(alphabet[i])] = i;
    table['='] = Pad;
    return table;
}();

} // namespace

int Base64DecodeBytes(uint8_t* destination, size_t* length, const uint8_t* source, size_t sourceLength) {
    // First pass: check every character and count the ones that carry data.
    size_t kept = 0;
    int pads = 0;
    for (size_t i = 0; i < sourceLength; ++i) {
        uint8_t c = source[i];
        if (c == '\r' && i + 1 < sourceLength && source[i + 1] == '\n')
            continue;
        if (c == '\n')
            continue;
        if (c >= 128 || Table[c] == Invalid)
            return Base64InvalidCharacter; // a lone CR lands here too
        if (c == '=') {
            if (++pads > 2)
                return Base64InvalidCharacter;
        } else if (pads > 0) {
            return Base64InvalidCharacter;
        }
        ++kept;
    }
    if (kept == 0)
        return 0;
    size_t needed = (6 * kept + 7) / 8;
    if (!destination || *length < needed) {
        *length = needed;
        return Base64BufferTooSmall;
    }

    // Second pass: four characters at a time into 24 bits, of which the "=" count says
    // how many bytes carry data.
    uint32_t accumulator = 0;
    int inGroup = 0;
    int dataBytes = 3;
    size_t written = 0;
    for (size_t i = 0; i < sourceLength; ++i) {
        uint8_t c = source[i];
        if (c == '\r' || c == '\n')
            continue;
        if (c == '=')
            --dataBytes;
        accumulator = (accumulator << 6) | (Table[c] & 63);
        if (++inGroup == 4) {
            if (dataBytes >= 1)
                destination[written++] = uint8_t(accumulator >> 16);
            if (dataBytes >= 2)
                destination[written++] = uint8_t(accumulator >> 8);
            if (dataBytes >= 3)
                destination[written++] = uint8_t(accumulator);
            inGroup = 0;
            accumulator = 0;
        }
    }
    *length = written;
    return 0;
}

Value::Bytes Base64::decodeString(std::string_view text) {
    const auto* source = reinterpret_cast<const uint8_t*>(text.data());
    size_t length = 0;
    if (Base64DecodeBytes(nullptr, &length, source, text.size()) != Base64BufferTooSmall)
        return {};
    Value::Bytes out(length);
    if (Base64DecodeBytes(out.data(), &length, source, text.size()) != 0)
        return {};
    out.resize(length);
    return out;
}

int Base64::alphabetIndex(uint8_t c) {
    return c < 128 && Table[c] < 64 ? Table[c] : -1;
}
