#pragma once

#include "Platform/Net/OpenSSLHandle.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

// A merchant RSA key pair made for one test, so no key is ever committed: the private
// half as the setting holds it (Base64 of unencrypted PKCS#8 DER on one line), the
// public half as PEM (for the stand-in provider) and as Base64 DER (for the verifier).
struct PaymentKeys {
    explicit PaymentKeys(int bits = 1024) : key(EVP_RSA_gen(static_cast<unsigned>(bits))) {
        OpenSSL::Bio der(BIO_new(BIO_s_mem()));
        i2d_PKCS8PrivateKey_bio(der.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        privateBase64 = base64(memory(der.get()));

        OpenSSL::Bio pem(BIO_new(BIO_s_mem()));
        PEM_write_bio_PUBKEY(pem.get(), key.get());
        publicPem = memory(pem.get());

        OpenSSL::Bio publicDer(BIO_new(BIO_s_mem()));
        i2d_PUBKEY_bio(publicDer.get(), key.get());
        publicBase64 = base64(memory(publicDer.get()));
    }

    // Checks an RSA SHA-1 PKCS#1 v1.5 signature with OpenSSL alone.
    bool verify(const std::string& message, const std::string& signature) const {
        OpenSSL::DigestContext context(EVP_MD_CTX_new());
        return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
               EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                signature.size(), reinterpret_cast<const unsigned char*>(message.data()),
                                message.size()) == 1;
    }

    static std::string memory(BIO* bio) {
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        return std::string(data, static_cast<size_t>(length));
    }
    static std::string base64(const std::string& bytes) {
        std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
        text.resize(static_cast<size_t>(n));
        return text;
    }
    static std::string unbase64(const std::string& text) {
        std::string bytes(text.size(), '\0');
        int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
        if (n < 0)
            return {};
        bytes.resize(static_cast<size_t>(n));
        for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
            bytes.pop_back();
        return bytes;
    }

    OpenSSL::Key key;
    std::string privateBase64, publicPem, publicBase64;
};
