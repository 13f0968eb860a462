#pragma once

#include "tests/Support/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

// A server certificate and its private key, both PEM.
struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;
};

// TestCertificateAuthority is a certificate authority made up when a test runs, so no
// key is ever committed. It issues server certificates for the host names and IP
// addresses a test asks for, and writes its own certificate to a PEM file in a
// temporary folder of its own that the network code can be told to trust; the folder
// goes when the authority goes.
class TestCertificateAuthority {
  public:
    explicit TestCertificateAuthority(std::string commonName = "Korvane Test Authority");
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    // Each name becomes a subject alternative name: "IP:127.0.0.1", "DNS:localhost".
    TestCertificate issue(const std::vector<std::string>& alternativeNames) const;
    const std::string& certificatePem() const { return m_certificatePem; }
    const std::filesystem::path& certificateFile() const { return m_file; }

  private:
    std::string m_commonName;
    std::string m_certificatePem;
    std::string m_privateKeyPem;
    TempFolder m_folder{"korvane-test-ca"};
    std::filesystem::path m_file;
};
