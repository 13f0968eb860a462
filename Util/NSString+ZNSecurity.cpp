/*
 * Offers digests and RSA encryption for text, on top of the helpers that work on bytes. md5 and
 * sha1 return the digest in hexadecimal; RSAWithPublicKey returns the encrypted bytes as a string
 * only when isValidUTF8 accepts them, and nullopt otherwise.
 */
#include "Util/NSString+ZNSecurity.h"

#include "Util/NSData+ZNSecurity.h"

#include <openssl/evp.h>

namespace ZNSecurity {

namespace {

const uint8_t* bytesOf(std::string_view text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isValidUTF8(const Value::Bytes& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        uint8_t lead = bytes[i];
        size_t extra = lead < 0x80             ? 0
                       : (lead & 0xe0) == 0xc0 ? 1
                       : (lead & 0xf0) == 0xe0 ? 2
                       : (lead & 0xf8) == 0xf0 ? 3
                                               : 4;
        if (extra == 4)
            return false;
        // Keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for one, two or three extra
        // bytes.
        uint32_t code = extra == 0 ? lead : lead & (0x3f >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= bytes.size() || (bytes[i + k] & 0xc0) != 0x80)
                return false;
            code = code << 6 | (bytes[i + k] & 0x3f);
        }
        // Lowest code point allowed per length: C0 AF decodes to 0x2F, below 0x80, and is refused
        // as overlong.
        static const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

std::string md5(std::string_view text) {
    // Only the bytes before the first NUL are hashed; without one, find gives npos and the whole
    // text stays. sha1 hashes the full length, NULs included.
    text = text.substr(0, text.find('\0'));
    return Crypto::hex(Crypto::digest(EVP_md5(), bytesOf(text), text.size()));
}

std::string sha1(std::string_view text) {
    return Crypto::hex(Crypto::digest(EVP_sha1(), bytesOf(text), text.size()));
}

std::optional<std::string> RSAWithPublicKey(std::string_view text, const PublicKeyRef& key,
                                            size_t maxPlainLen) {
    auto cipher =
        encryptRSAWithPublicKey(Value::Bytes(bytesOf(text), bytesOf(text) + text.size()), key, maxPlainLen);
    if (!cipher || !isValidUTF8(*cipher))
        return std::nullopt;
    return std::string(cipher->begin(), cipher->end());
}

} // namespace ZNSecurity
