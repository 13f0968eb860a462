/*
 * Makes a short-lived certificate authority and server certificates signed by it. The constructor
 * builds a self-signed root, keeps its certificate and key as PEM text and writes the certificate,
 * without the key, to a file. Each call to issue reads that text back, creates a fresh key and
 * certificate, adds the extensions and signs last. Results checked through require throw when
 * OpenSSL fails.
 */
#include "tests/Support/TestCertificateAuthority.h"

#include "Platform/Net/OpenSSLHandle.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

void require(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

OpenSSL::Key makeKey() {
    OpenSSL::Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    require(key != nullptr, "key generation");
    return key;
}

std::string toPem(X509* certificate) {
    OpenSSL::Bio bio(BIO_new(BIO_s_mem()));
    require(PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate to PEM");
    // BIO_get_mem_data points into the BIO's own buffer, so the text is copied out before the BIO
    // is freed on return.
    char* data = nullptr;
    long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

std::string toPem(EVP_PKEY* key) {
    OpenSSL::Bio bio(BIO_new(BIO_s_mem()));
    // Without a cipher and password the key is written unencrypted, so keyFromPem can read it with
    // no password.
    require(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
            "key to PEM");
    char* data = nullptr;
    long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(length));
}

OpenSSL::Certificate certificateFromPem(const std::string& pem) {
    OpenSSL::Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    OpenSSL::Certificate certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    require(certificate != nullptr, "reading a certificate");
    return certificate;
}

OpenSSL::Key keyFromPem(const std::string& pem) {
    OpenSSL::Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    OpenSSL::Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    require(key != nullptr, "reading a key");
    return key;
}

// Some values are computed from the certificates in the context: "hash" from the subject's public
// key, "keyid" from the issuer's key identifier. The public key must therefore be set before this
// is called.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    OpenSSL::Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    require(extension != nullptr, "extension");
    // Position -1 appends. OpenSSL adds a copy, so the handle still frees its own extension.
    X509_add_ext(certificate, extension.get(), -1);
}

// Returns the certificate unsigned. The signature covers the extensions, so callers add those
// first and sign afterwards. A null issuer means the certificate is its own issuer.
OpenSSL::Certificate makeCertificate(EVP_PKEY* subjectKey, const std::string& commonName, X509* issuer) {
    // Shared by all authorities in the process, so two certificates made in one run never carry
    // the same serial number.
    static std::atomic<long> serial{1};
    OpenSSL::Certificate certificate(X509_new());
    require(certificate != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // The validity starts an hour back, so a checker whose clock runs a little behind still
    // accepts the certificate, and ends seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7 * 24 * 3600);
    X509_set_pubkey(certificate.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : name);
    return certificate;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority(std::string commonName)
    : m_commonName(std::move(commonName)) {
    auto key = makeKey();
    auto certificate = makeCertificate(key.get(), m_commonName, nullptr);
    addExtension(certificate.get(), certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The certificates from issue depend on this identifier: "keyid:always" fails there if the
    // authority has none to copy.
    addExtension(certificate.get(), certificate.get(), NID_subject_key_identifier, "hash");
    require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signing the authority");
    m_certificatePem = toPem(certificate.get());
    m_privateKeyPem = toPem(key.get());

    m_file = m_folder / "authority.pem";
    std::ofstream(m_file, std::ios::binary) << m_certificatePem;
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

TestCertificate TestCertificateAuthority::issue(const std::vector<std::string>& alternativeNames) const {
    // Each call parses its own copies, so calls share no OpenSSL objects.
    auto authority = certificateFromPem(m_certificatePem);
    auto authorityKey = keyFromPem(m_privateKeyPem);
    auto key = makeKey();
    auto certificate = makeCertificate(key.get(), "Korvane Test Server", authority.get());
    std::string names;
    // The names become one comma-separated OpenSSL value, so each must carry its type: "DNS:a" and
    // "DNS:b" give "DNS:a,DNS:b".
    for (const auto& name : alternativeNames)
        names += (names.empty() ? "" : ",") + name;
    addExtension(certificate.get(), authority.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), authority.get(), NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), authority.get(), NID_authority_key_identifier, "keyid:always");
    if (!names.empty())
        addExtension(certificate.get(), authority.get(), NID_subject_alt_name, names);
    // Signed with the authority's key, not the new one, so a client that trusts the authority's
    // certificate can verify it.
    require(X509_sign(certificate.get(), authorityKey.get(), EVP_sha256()) > 0,
            "signing a server certificate");
    return {toPem(certificate.get()), toPem(key.get())};
}
