/*
 * Offers byte-buffer helpers under a second namespace: the digest and RSA calls go straight to
 * Orvel, while AES-256 in CBC mode is run here through Crypto::runCipher.
 */
#include "Util/NSData+ZNSecurity.h"

#include "Util/NSData+Orvel.h"

namespace ZNSecurity {

std::string sha1(const Value::Bytes& data) {
    return Orvel::sha1(data);
}

std::optional<Value::Bytes> AES256Encrypt(const Value::Bytes& data, std::string_view key) {
    Value::Bytes iv(16, 0);
    // With padding on, the cipher text is longer than the input: 16 bytes give 32.
    return Crypto::runCipher(EVP_aes_256_cbc(), Crypto::zeroFilled(key, 32), &iv, true, true, data);
}

std::optional<Value::Bytes> AES256Decrypt(const Value::Bytes& data, std::string_view key) {
    Value::Bytes iv(16, 0);
    // Only the encrypt flag differs from AES256Encrypt; the padding flag must match it.
    return Crypto::runCipher(EVP_aes_256_cbc(), Crypto::zeroFilled(key, 32), &iv, false, true, data);
}

PublicKeyRef getPublicKey(std::string_view path) {
    return Orvel::getPublicKey(path);
}

std::optional<Value::Bytes> encryptRSAWithPublicKey(const Value::Bytes& data, const PublicKeyRef& key,
                                                    size_t maxPlainLen) {
    return Orvel::encryptRSAWithPublicKey(data, key, maxPlainLen);
}

} // namespace ZNSecurity
