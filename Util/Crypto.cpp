/*
 * Turns byte buffers into digests, hex text, cipher output and RSA blocks through OpenSSL. Nothing
 * is kept between calls, and OpenSSL's contexts and certificates sit in local handles. A failure
 * comes back as an empty buffer, nothing, null or 0, whichever the return type allows, so callers
 * must test the result before using it.
 */
#include "Util/Crypto.h"

#include "Platform/Net/OpenSSLHandle.h"

#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>

Value::Bytes Crypto::digest(const EVP_MD* md, const uint8_t* data, size_t size) {
    // Starts at the largest size a digest can have and is then cut to the length OpenSSL reports:
    // 64 bytes become 32 for SHA-256.
    Value::Bytes out(EVP_MAX_MD_SIZE);
    unsigned length = 0;
    if (!EVP_Digest(data, size, out.data(), &length, md, nullptr))
        return {};
    out.resize(length);
    return out;
}

std::string Crypto::hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // The high half of the byte goes first, so 0xAF becomes "af".
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

Value::Bytes Crypto::zeroFilled(std::string_view text, size_t size) {
    Value::Bytes out(size, 0);
    // The smaller of the two sizes bounds the copy: "abc" at size 16 gives three bytes and
    // thirteen zeros, and a longer text loses its tail.
    std::copy_n(text.begin(), std::min(size, text.size()), out.begin());
    return out;
}

std::optional<Value::Bytes> Crypto::runCipher(const EVP_CIPHER* cipher, const Value::Bytes& key,
                                              const Value::Bytes* iv, bool encrypt, bool padding,
                                              const Value::Bytes& data) {
    OpenSSL::CipherContext context(EVP_CIPHER_CTX_new());
    // OpenSSL takes the key length from the cipher, not from the buffer, so a shorter key would be
    // read past its end.
    if (!context || size_t(EVP_CIPHER_get_key_length(cipher)) != key.size())
        return std::nullopt;
    if (!EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv ? iv->data() : nullptr, encrypt ? 1 : 0,
                            nullptr))
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    // Padding can add up to one whole block: 16 bytes under padded AES-CBC become 32.
    Value::Bytes out(data.size() + size_t(EVP_CIPHER_get_block_size(cipher)));
    int written = 0, last = 0;
    // The size is tested before the narrowing to int that the update call needs.
    if (data.size() > size_t(INT32_MAX) ||
        !EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), int(data.size())))
        return std::nullopt;
    // The final step writes behind what the update wrote; when decrypting with padding, this is
    // where a bad last block is found.
    if (!EVP_CipherFinal_ex(context.get(), out.data() + written, &last))
        return std::nullopt;
    out.resize(size_t(written) + size_t(last));
    return out;
}

bool Crypto::isUsableRSAKey(const PublicKeyRef& key) {
    // PKCS#1 v1.5 padding takes at least 11 bytes, so a key that passes leaves room for data: a
    // 128-byte modulus takes up to 117.
    return key && EVP_PKEY_get_base_id(key.get()) == EVP_PKEY_RSA && EVP_PKEY_get_size(key.get()) > 11;
}

size_t Crypto::rsaBlockSize(const PublicKeyRef& key) {
    return isUsableRSAKey(key) ? size_t(EVP_PKEY_get_size(key.get())) : 0;
}

std::optional<Value::Bytes> Crypto::rsaEncrypt(const PublicKeyRef& key, const uint8_t* data, size_t size) {
    if (!isUsableRSAKey(key))
        return std::nullopt;
    OpenSSL::KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
        return std::nullopt;
    size_t length = 0;
    // With a null output this call only reports the room needed; the second call encrypts and sets
    // the actual length.
    if (EVP_PKEY_encrypt(context.get(), nullptr, &length, data, size) <= 0)
        return std::nullopt;
    Value::Bytes out(length);
    if (EVP_PKEY_encrypt(context.get(), out.data(), &length, data, size) <= 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

PublicKeyRef Crypto::publicKeyFromCertificateFile(std::string_view path) {
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in)
        return nullptr;
    Value::Bytes der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // d2i_X509 moves the pointer it is given, so it gets a separate variable.
    const unsigned char* cursor = der.data();
    OpenSSL::Certificate certificate(d2i_X509(nullptr, &cursor, long(der.size())));
    if (!certificate)
        return nullptr;
    // X509_get_pubkey hands out its own reference, so the key remains valid once the certificate
    // is released.
    OpenSSL::Key key(X509_get_pubkey(certificate.get()));
    return key ? PublicKeyRef(std::move(key)) : nullptr;
}
