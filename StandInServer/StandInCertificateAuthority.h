#pragma once

#include "Platform/Net/OpenSSLHandle.h"

#include <filesystem>
#include <string>

// StandInCertificateAuthority makes, in memory, a throw-away certificate authority and one
// server certificate it has signed for 127.0.0.1 and localhost. The payment provider's
// HTTPS endpoint presents the server certificate; clients trust it only when they are
// given the authority's certificate, so tests exercise real certificate checking.
// Keys never leave the process; only the authority's certificate is written out.
class StandInCertificateAuthority {
  public:
    // Throws std::runtime_error when OpenSSL cannot make the keys or certificates.
    StandInCertificateAuthority();
    ~StandInCertificateAuthority();
    StandInCertificateAuthority(const StandInCertificateAuthority&) = delete;
    StandInCertificateAuthority& operator=(const StandInCertificateAuthority&) = delete;

    std::string authorityCertificatePem() const;
    // Writes the authority's certificate as PEM; false when the file cannot be written.
    bool writeAuthorityCertificate(const std::filesystem::path& path) const;

    // Borrowed pointers, valid for the life of this object.
    X509* serverCertificate() const { return m_serverCertificate.get(); }
    EVP_PKEY* serverKey() const { return m_serverKey.get(); }

  private:
    OpenSSL::Key m_authorityKey;
    OpenSSL::Certificate m_authorityCertificate;
    OpenSSL::Key m_serverKey;
    OpenSSL::Certificate m_serverCertificate;
};
