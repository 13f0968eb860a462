#pragma once

#include "Platform/Core/CHandle.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// The owning handles of the OpenSSL objects the app, the stand-in server and the tests
// make. A shared key (several owners) is made from a handle: std::shared_ptr<EVP_PKEY>
// takes the handle's deleter with it.
namespace OpenSSL {

// OPENSSL_free is a macro that records the caller's file and line.
inline void freeMemory(void* memory) {
    OPENSSL_free(memory);
}

using Bio = CHandle<BIO, BIO_free>;
using Key = CHandle<EVP_PKEY, EVP_PKEY_free>;
using KeyContext = CHandle<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using DigestContext = CHandle<EVP_MD_CTX, EVP_MD_CTX_free>;
using CipherContext = CHandle<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free>;
using Certificate = CHandle<X509, X509_free>;
using Extension = CHandle<X509_EXTENSION, X509_EXTENSION_free>;
using Memory = CHandle<unsigned char, freeMemory>;
using SSLContext = CHandle<SSL_CTX, SSL_CTX_free>;

} // namespace OpenSSL
