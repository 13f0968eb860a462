/*
 * Checks a signature by decoding its Base64, wrapping the key text as PEM, loading it and running
 * OpenSSL's SHA-1 digest verification. Bad Base64, an unreadable key, a key that is not RSA and a
 * mismatch all give the same false.
 */
#include "Account/RSADataVerifier.h"

#include "Platform/Net/OpenSSLHandle.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <vector>

namespace {

// The key text as a PEM public-key block, 76 characters to a line.
std::string publicKeyPem(std::string_view keyText) {
    std::string pem = std::string("-----BEGIN ") + PEM_STRING_PUBLIC + "-----\n";
    for (size_t i = 0; i < keyText.size(); i += 76)
        pem += std::string(keyText.substr(i, 76)) + "\n";
    return pem + "-----END " + PEM_STRING_PUBLIC + "-----\n";
}

} // namespace

bool RSADataVerifier::verifyString(std::string_view text, std::string_view sign) const {
    // Padded Base64 comes in groups of four characters, and the buffer below is sized by that. The
    // percent-escaped text that RSADataSigner returns must be unescaped before it comes here.
    if (sign.empty() || sign.size() % 4 != 0)
        return false;
    // Three bytes per group, so 344 characters give 258; with "==" at the end the loop below
    // lowers the count to 256, the signature size of a 2048-bit key.
    std::vector<unsigned char> signature(sign.size() / 4 * 3);
    int decoded = EVP_DecodeBlock(signature.data(), reinterpret_cast<const unsigned char*>(sign.data()),
                                  static_cast<int>(sign.size()));
    if (decoded < 0)
        return false;
    // EVP_DecodeBlock counts the padding as data bytes.
    for (size_t i = sign.size(); i > 0 && sign[i - 1] == '='; --i)
        --decoded;
    const std::string pem = publicKeyPem(m_publicKey);
    OpenSSL::Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return false;
    OpenSSL::Key key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || !EVP_PKEY_is_a(key.get(), "RSA"))
        return false;
    OpenSSL::DigestContext context(EVP_MD_CTX_new());
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), static_cast<size_t>(decoded),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}
