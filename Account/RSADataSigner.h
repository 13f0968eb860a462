#pragma once

#include "Account/DataSigner.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RSADataSigner signs an Alipay order string with the merchant's RSA private key:
// SHA-1 digest, RSA PKCS#1 v1.5 signature, Base64, then percent-escaped so that the
// signature can stand between quotes in the order string. The key is the setting's
// text (Base64 of an unencrypted PKCS#8 key, line breaks ignored); it stays in memory
// and is never logged. Everything goes through OpenSSL 3's EVP interfaces. Stateless
// apart from the key; any thread.
class RSADataSigner : public DataSigner {
  public:
    // The lines that enclose the key text in the PEM form formatPrivateKey writes, made
    // from OpenSSL's own label for an unencrypted PKCS#8 key.
    static std::string pemHeader();
    static std::string pemFooter();
    explicit RSADataSigner(std::string privateKey) : m_privateKey(std::move(privateKey)) {}

    const std::string& privateKey() const { return m_privateKey; }

    std::string algorithmName() const override { return "RSA"; }
    // The escaped Base64 signature, or nothing when the key is unusable or signing fails.
    std::optional<std::string> signString(std::string_view text) const override;

    // The key text as a PEM block of PRIVATE KEY, 79 characters to a line, CR and LF
    // of the text left out.
    static std::string formatPrivateKey(std::string_view keyText);
    // Every byte but letters, digits and "-._~" escaped as %XX (upper-case hex).
    static std::string urlEncodedString(std::string_view text);

  private:
    std::string m_privateKey;
};

// A signer over the private key text.
std::shared_ptr<DataSigner> NewRSADataSigner(std::string privateKey);

// Signs the message with the PEM private key (SHA-1, PKCS#1 v1.5). The signature is
// sized from the key. Answers 1 when a signature was written, else 0; a key that
// cannot be read writes one console line that never holds the key.
int RSASignSHA1(const uint8_t* message, size_t length, std::vector<uint8_t>& signature, std::string_view pem);

// Standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64Data(const uint8_t* data, size_t length);
