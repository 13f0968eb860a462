/*
 * Turns byte buffers into digests, hexadecimal text and Base64 text, reads the two text forms
 * back, and encrypts with AES or RSA. The digest, cipher and key work goes through the Crypto
 * helpers, which are handed the OpenSSL algorithm to use. The RSA text path finds the certificate,
 * loads its key, encrypts the text piece by piece and ends in base64.
 */
#include "Util/NSData+Orvel.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/HexDigit.h"
#include "Platform/Core/Log.h"
#include "Util/Base64.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <cstdio>

namespace Orvel {

std::string md5(const Value::Bytes& data) {
    return Crypto::hex(Crypto::digest(EVP_md5(), data.data(), data.size()));
}

std::string sha1(const Value::Bytes& data) {
    return Crypto::hex(Crypto::digest(EVP_sha1(), data.data(), data.size()));
}

std::string hexadecimalString(const Value::Bytes& data) {
    return Crypto::hex(data);
}

Value::Bytes dataWithHexString(std::string_view text) {
    // The division drops an unpaired last character, which also keeps the index 2 * i + 1 inside
    // the text.
    Value::Bytes out(text.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int high = hexDigitValue(text[2 * i]), low = hexDigitValue(text[2 * i + 1]);
        // "1f" gives 1 * 16 + 15 = 31, "1g" gives 1 and "g1" gives 0.
        out[i] = high < 0 ? 0 : low < 0 ? uint8_t(high) : uint8_t(high * 16 + low);
    }
    return out;
}

std::string base64(const Value::Bytes& data) {
    if (data.empty())
        return {};
    // Each started group of three bytes becomes four characters, so 4 bytes need (4 + 2) / 3 * 4 =
    // 8. The extra character is room for the zero terminator EVP_EncodeBlock writes, which its
    // return value does not count, so the resize below cuts it off.
    std::string text((data.size() + 2) / 3 * 4 + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), int(data.size()));
    text.resize(size_t(written));
    return text;
}

std::optional<Value::Bytes> dataWithBase64String(std::string_view text) {
    // The text is read as a C string: it ends at its first zero character.
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        return Value::Bytes{};
    Value::Bytes out;
    out.reserve((text.size() + 3) / 4 * 3);
    uint8_t group[4];
    int pending = 0;
    for (char c : text) {
        auto byte = uint8_t(c);
        if (byte >= 128)
            return std::nullopt; // no ASCII form
        if (std::isspace(byte) || c == '=')
            continue;
        int value = Base64::alphabetIndex(byte);
        if (value < 0)
            return std::nullopt;
        group[pending++] = uint8_t(value);
        if (pending == 4) {
            out.push_back(uint8_t(group[0] << 2 | group[1] >> 4));
            out.push_back(uint8_t(group[1] << 4 | group[2] >> 2));
            out.push_back(uint8_t(group[2] << 6 | group[3]));
            pending = 0;
        }
    }
    // One leftover character carries only 6 bits, too few for a byte.
    if (pending == 1)
        return std::nullopt;
    if (pending >= 2)
        out.push_back(uint8_t(group[0] << 2 | group[1] >> 4));
    if (pending == 3)
        out.push_back(uint8_t(group[1] << 4 | group[2] >> 2));
    return out;
}

std::optional<Value::Bytes> encryptAES(const Value::Bytes& data, std::string_view key) {
    // ECB takes no IV, hence the null pointer; the two flags switch on encryption and padding.
    return Crypto::runCipher(EVP_aes_128_ecb(), Crypto::zeroFilled(key, 16), nullptr, true, true, data);
}

std::optional<Value::Bytes> AES128EncryptWithKey(const Value::Bytes& data, std::string_view key,
                                                 std::string_view iv) {
    Value::Bytes filled = data;
    // The fill is 1 to 16 zero bytes: 5 bytes grow to 16, and 16 grow to 32. Padding is switched
    // off in the call below, so CBC has to be given whole blocks.
    filled.resize((data.size() / 16 + 1) * 16, 0);
    Value::Bytes ivBytes = Crypto::zeroFilled(iv, 16);
    return Crypto::runCipher(EVP_aes_256_cbc(), Crypto::zeroFilled(key, 32), &ivBytes, true, false, filled);
}

std::optional<Value::Bytes> AES128DecryptWithKey(const Value::Bytes& data, std::string_view key,
                                                 std::string_view iv) {
    Value::Bytes ivBytes = Crypto::zeroFilled(iv, 16);
    // The key and IV strings are filled exactly as for encrypting; a change to one side must be
    // made on the other, or old cipher text no longer decrypts.
    return Crypto::runCipher(EVP_aes_256_cbc(), Crypto::zeroFilled(key, 32), &ivBytes, false, false, data);
}

PublicKeyRef getPublicKey(std::string_view path) {
    return Crypto::publicKeyFromCertificateFile(path);
}

std::optional<Value::Bytes> encryptRSAWithPublicKey(const Value::Bytes& data, const PublicKeyRef& key,
                                                    size_t maxPlainLen) {
    // Without a usable key there is nothing to encrypt with; answering early keeps a
    // missing certificate from turning into a call on a null key.
    if (!Crypto::isUsableRSAKey(key))
        return std::nullopt;
    char line[128];
    if (data.size() > maxPlainLen) {
        std::snprintf(line, sizeof line, "content(%ld) is too long, must < %ld", long(data.size()),
                      long(maxPlainLen));
        Log::warning(line);
        return std::nullopt;
    }
    auto cipher = Crypto::rsaEncrypt(key, data.data(), data.size());
    if (!cipher) {
        std::snprintf(line, sizeof line, "SecKeyEncrypt fail. Error Code: %d",
                      int(ERR_GET_REASON(ERR_peek_last_error())));
        Log::warning(line);
        // The error was only peeked at above, so it is still queued; left there, it could be taken
        // for the failure of a later OpenSSL call.
        ERR_clear_error();
    }
    return cipher;
}

std::optional<std::string> RSAEncrypotoTheData(std::string_view text) {
    auto path = Bundle::main().pathForResource("public_key", "der");
    // Without the resource a null key is passed on, and the overload below answers nothing for a
    // key whose block size is 0.
    return RSAEncrypotoTheData(text, path ? getPublicKey(path->string()) : nullptr);
}

std::optional<std::string> RSAEncrypotoTheData(std::string_view text, const PublicKeyRef& key) {
    size_t block = Crypto::rsaBlockSize(key);
    if (block == 0)
        return std::nullopt;
    // PKCS#1 v1.5 padding takes at least 11 bytes of each block. A 256-byte key therefore carries
    // 245 bytes a piece, and a text of 600 bytes is cut into 245, 245 and 110.
    size_t chunk = block - 11;
    Value::Bytes joined;
    // Pieces are cut by bytes, so a multi-byte character may be split between two; a reader has to
    // join the decrypted pieces before decoding the text. An empty text skips the loop and gives
    // "" rather than nothing.
    for (size_t offset = 0; offset < text.size(); offset += chunk) {
        size_t length = std::min(chunk, text.size() - offset);
        auto cipher = Crypto::rsaEncrypt(key, reinterpret_cast<const uint8_t*>(text.data()) + offset, length);
        if (!cipher)
            return std::nullopt;
        joined.insert(joined.end(), cipher->begin(), cipher->end());
    }
    return base64(joined);
}

} // namespace Orvel
