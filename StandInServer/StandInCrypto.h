#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// StandInCrypto gathers the few OpenSSL operations the stand-in server needs: random
// tokens, salted password hashes, the digests of the payment formats, Base64 and the
// RSA signature check of the Alipay order string. Every function is thread-safe and
// reports failure by its result, never by aborting.
class StandInCrypto {
  public:
    // Lower-case hex of `bytes` bytes from the operating system's random source.
    static std::string randomHex(size_t bytes);
    // A random decimal text of `digits` digits (SMS codes).
    static std::string randomDigits(size_t digits);

    // PBKDF2-HMAC-SHA256 of the password with the salt, as lower-case hex.
    static std::string passwordHash(std::string_view password, std::string_view salt);
    // Compares in constant time so a wrong password's timing tells nothing.
    static bool equalConstantTime(std::string_view a, std::string_view b);

    static std::string md5HexUpper(std::string_view text);
    // HMAC-SHA256 of the message under the key, as lower-case hex.
    static std::string hmacSha256Hex(std::string_view key, std::string_view message);
    static std::string base64Encode(std::string_view bytes);
    // Nullopt when the text is not valid Base64.
    static std::optional<std::string> base64Decode(std::string_view text);
    // Decodes %XX escapes (and '+' as a blank when `plusIsSpace`); a malformed escape
    // is kept as it stands.
    static std::string percentDecode(std::string_view text, bool plusIsSpace);

    // True when `signatureBase64` is an RSA PKCS#1 v1.5 signature with SHA-1 over
    // `message`, made by the private half of `publicKeyPem` (a PEM public key).
    static bool verifyRsaSha1(std::string_view message, std::string_view signatureBase64,
                              std::string_view publicKeyPem);
};
