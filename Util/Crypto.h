#pragma once

#include "Platform/Core/Value.h"

#include <openssl/evp.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A public key with shared ownership; the deleter frees OpenSSL's key.
using PublicKeyRef = std::shared_ptr<EVP_PKEY>;

// Crypto holds the OpenSSL work behind the digest, cipher and RSA helpers: one
// digest call, one symmetric cipher run, RSA PKCS#1 v1.5 encryption and the key and
// hex conversions they share. Everything goes through OpenSSL 3's EVP interfaces.
// Stateless and thread-safe.
class Crypto {
  public:
    static Value::Bytes digest(const EVP_MD* md, const uint8_t* data, size_t size);
    // Two lower-case hexadecimal digits per byte.
    static std::string hex(const uint8_t* data, size_t size);
    static std::string hex(const Value::Bytes& bytes) { return hex(bytes.data(), bytes.size()); }

    // The UTF-8 form of `text` cut or zero-filled to exactly `size` bytes, the way the
    // helpers turn key and IV strings into key material.
    static Value::Bytes zeroFilled(std::string_view text, size_t size);

    // Runs a whole buffer through `cipher`; nothing when OpenSSL refuses (a wrong
    // length without padding, a bad final block when decrypting).
    static std::optional<Value::Bytes> runCipher(const EVP_CIPHER* cipher, const Value::Bytes& key,
                                                 const Value::Bytes* iv, bool encrypt, bool padding,
                                                 const Value::Bytes& data);

    // True for a key that RSA encryption can use.
    static bool isUsableRSAKey(const PublicKeyRef& key);
    // RSA with PKCS#1 v1.5 padding; nothing when the key is unusable or OpenSSL fails.
    static std::optional<Value::Bytes> rsaEncrypt(const PublicKeyRef& key, const uint8_t* data, size_t size);
    // The key's modulus in bytes, 0 for an unusable key.
    static size_t rsaBlockSize(const PublicKeyRef& key);
    // The public key of a DER certificate file; nothing for a missing, unreadable or
    // malformed file.
    static PublicKeyRef publicKeyFromCertificateFile(std::string_view path);
};
