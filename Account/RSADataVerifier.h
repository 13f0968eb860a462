#pragma once

#include "Account/DataVerifier.h"

#include <string>
#include <string_view>

// RSADataVerifier checks an RSA SHA-1 PKCS#1 v1.5 signature, given as Base64, over a
// text's UTF-8 bytes with a public key given as Base64 (SubjectPublicKeyInfo, no PEM
// lines). Nothing in the app calls it; it checks the provider's side of the exchange.
class RSADataVerifier : public DataVerifier {
  public:
    explicit RSADataVerifier(std::string publicKey) : m_publicKey(std::move(publicKey)) {}

    std::string algorithmName() const override { return "RSA"; }
    bool verifyString(std::string_view text, std::string_view sign) const override;

  private:
    std::string m_publicKey;
};
