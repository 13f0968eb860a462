/*
 * Builds a two-certificate chain with OpenSSL: a self-signed authority, then a server certificate
 * signed with the authority's key. The helpers fill in an unsigned certificate and add its
 * extensions; the constructor sets the issuer and signs last, because the signature covers
 * everything set before it. A failed check throws out of the constructor, so a finished object
 * holds both signed certificates. The PEM functions read only the authority's certificate, which
 * is what a client needs to verify the server's.
 */
#include "StandInServer/StandInCertificateAuthority.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <stdexcept>

namespace {

void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test certificate authority: ") + what);
}

OpenSSL::Key makeKey() {
    // EC keys are made in a moment, which matters when every test starts a server.
    OpenSSL::Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "key generation failed");
    return key;
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. The context carries both certificates because "hash" is computed from the subject's
// public key and "keyid" is taken from the issuer.
void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    OpenSSL::Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    check(extension != nullptr, "bad extension");
    // X509_add_ext stores a copy, so the local handle still frees its own; -1 appends.
    check(X509_add_ext(certificate, extension.get(), -1) == 1, "cannot add extension");
}

// The result has no issuer and no signature yet; the caller adds both. Serials must differ between
// certificates of one issuer, hence 1 and 2 below.
OpenSSL::Certificate makeCertificate(EVP_PKEY* key, const char* commonName, long serial) {
    OpenSSL::Certificate made(X509_new());
    check(made != nullptr, "out of memory");
    X509* certificate = made.get();
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // A day of slack before now keeps a skewed clock from rejecting the certificate.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 30L * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Korvane stand-in"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    return made;
}

} // namespace

StandInCertificateAuthority::StandInCertificateAuthority() {
    m_authorityKey = makeKey();
    m_authorityCertificate = makeCertificate(m_authorityKey.get(), "Korvane stand-in test authority", 1);
    X509* authority = m_authorityCertificate.get();
    X509_set_issuer_name(authority, X509_get_subject_name(authority));
    addExtension(authority, authority, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(authority, authority, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Must be added before the server certificate's authority key identifier, which copies this
    // value.
    addExtension(authority, authority, NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's size, so success is any value above zero.
    check(X509_sign(authority, m_authorityKey.get(), EVP_sha256()) > 0, "cannot sign the authority");

    m_serverKey = makeKey();
    m_serverCertificate = makeCertificate(m_serverKey.get(), "127.0.0.1", 2);
    X509* server = m_serverCertificate.get();
    X509_set_issuer_name(server, X509_get_subject_name(authority));
    addExtension(server, authority, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server, authority, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(server, authority, NID_ext_key_usage, "serverAuth");
    // Clients match the host they dialled against these entries; a literal address needs the IP
    // type, as a DNS entry does not match it.
    addExtension(server, authority, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(server, authority, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server, m_authorityKey.get(), EVP_sha256()) > 0, "cannot sign the server certificate");
}

StandInCertificateAuthority::~StandInCertificateAuthority() = default;

std::string StandInCertificateAuthority::authorityCertificatePem() const {
    OpenSSL::Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), m_authorityCertificate.get()) != 1)
        return {};
    char* data = nullptr;
    long length = BIO_get_mem_data(bio.get(), &data);
    // Copied because data points into the BIO's own buffer, which is freed with bio.
    return std::string(data, static_cast<size_t>(length));
}

bool StandInCertificateAuthority::writeAuthorityCertificate(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << authorityCertificatePem();
    return static_cast<bool>(out);
}
