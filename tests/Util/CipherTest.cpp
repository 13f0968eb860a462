/*
 * Checks the AES and RSA helpers against published vectors, by round trips and with input they
 * must refuse. The AES tests pin down how each helper fills the last block, since that decides the
 * output size and what decryption gives back. The RSA tests share a fixture that makes a fresh key
 * pair and writes its certificate to disk; the helpers encrypt with the public key, and the
 * fixture decrypts with the private half to compare. Refusals are expected as empty results, in
 * two cases with a log line.
 */
#include "Platform/Net/OpenSSLHandle.h"
#include "Util/NSData+Orvel.h"
#include "Util/NSData+ZNSecurity.h"
#include "Util/NSString+ZNSecurity.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tests/Support/TestValues.h"

#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::string raw(const Value::Bytes& data) {
    return std::string(data.begin(), data.end());
}
// Copies the half-open range from `from` to `from + count`. There is no bounds check, so callers
// compare the size first.
Value::Bytes slice(const Value::Bytes& data, size_t from, size_t count) {
    return Value::Bytes(data.begin() + long(from), data.begin() + long(from + count));
}

TEST(CipherTest, EcbAesMatchesTheFips197VectorAndPads) {
    auto key = Orvel::dataWithHexString("000102030405060708090a0b0c0d0e0f");
    auto plain = Orvel::dataWithHexString("00112233445566778899aabbccddeeff");
    auto cipher = Orvel::encryptAES(plain, raw(key));
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u) << "a whole block of PKCS#7 padding";
    // Only the first block is compared, because the published vector is a single unpadded block
    // and the second block here is padding.
    EXPECT_EQ(Orvel::hexadecimalString(slice(*cipher, 0, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
    // A short key is zero-filled: "k" and "k\0\0…" are the same key.
    EXPECT_EQ(Orvel::encryptAES(plain, "k"), Orvel::encryptAES(plain, std::string("k\0\0\0", 4)));
}

TEST(CipherTest, ZeroFilledCbcMatchesSp800VectorAndKeepsTheFill) {
    // These 64 hex digits make a 32-byte key, so the expected block is an AES-256 one in spite of
    // the method's name.
    auto key = Orvel::dataWithHexString("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = Orvel::dataWithHexString("000102030405060708090a0b0c0d0e0f");
    auto plain = Orvel::dataWithHexString("6bc1bee22e409f96e93d7e117393172a");
    auto cipher = Orvel::AES128EncryptWithKey(plain, raw(key), raw(iv));
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u) << "16 bytes get a whole block of zero fill";
    EXPECT_EQ(Orvel::hexadecimalString(slice(*cipher, 0, 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
    auto back = Orvel::AES128DecryptWithKey(*cipher, raw(key), raw(iv));
    ASSERT_TRUE(back);
    Value::Bytes expected = plain;
    // Decryption leaves the zero fill in place: 16 bytes of text come back as 32. A caller who
    // needs the exact text must know its length.
    expected.resize(32, 0);
    EXPECT_EQ(*back, expected);

    // Five bytes are filled up to 16, and empty input still yields one block. The 17 bytes below
    // are not a whole number of blocks, so decryption refuses them.
    EXPECT_EQ(Orvel::AES128EncryptWithKey(bytesOf("hello"), "key", "iv")->size(), 16u);
    EXPECT_EQ(Orvel::AES128EncryptWithKey({}, "key", "iv")->size(), 16u);
    EXPECT_FALSE(Orvel::AES128DecryptWithKey(bytesOf("seventeen bytes!!"), "key", "iv"));
}

TEST(CipherTest, Aes256RoundTripsAndRefusesBrokenCipherText) {
    for (const auto& plain :
         {Value::Bytes{}, bytesOf("x"), bytesOf("exactly sixteen!"), bytesOf("车辆维修记录 and more")}) {
        auto cipher = ZNSecurity::AES256Encrypt(plain, "secret");
        ASSERT_TRUE(cipher);
        // Padding adds at least one byte, so a full block grows by another: 0 and 1 bytes give 16,
        // and 16 bytes give 32.
        EXPECT_EQ(cipher->size(), (plain.size() / 16 + 1) * 16);
        EXPECT_EQ(ZNSecurity::AES256Decrypt(*cipher, "secret"), plain);
    }
    EXPECT_FALSE(ZNSecurity::AES256Decrypt(bytesOf("short"), "secret"));
}

// A throwaway RSA key with a self-signed DER certificate on disk.
class RSAFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 1024-bit key makes 128-byte cipher blocks. PKCS#1 v1.5 padding needs 11 of them, which
        // leaves 117 bytes for text.
        m_key = PublicKeyRef(OpenSSL::Key(EVP_RSA_gen(1024)));
        ASSERT_TRUE(m_key);
        OpenSSL::Certificate made(X509_new());
        X509* certificate = made.get();
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, m_key.get());
        X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("test"), -1, -1, 0);
        X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
        // Signing comes last because the signature covers the fields set above; a later change
        // would invalidate it. Using the subject as issuer makes the certificate self-signed.
        X509_sign(certificate, m_key.get(), EVP_sha256());
        // Given a null pointer, i2d_X509 allocates the buffer itself and leaves it to the caller
        // to free, which is why it goes straight into an owning handle.
        unsigned char* written = nullptr;
        int length = i2d_X509(certificate, &written);
        OpenSSL::Memory der(written);
        m_path = m_folder / "cert.der";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test reads it.
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(der.get()), length);
    }

    Value::Bytes decrypt(const Value::Bytes& cipher) const {
        OpenSSL::KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr));
        EVP_PKEY_decrypt_init(context.get());
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
        Value::Bytes out(cipher.size());
        // Goes in as the buffer's capacity and comes back as the length of the text, to which the
        // buffer is then cut. A failed decryption returns empty bytes.
        size_t length = out.size();
        int ok = EVP_PKEY_decrypt(context.get(), out.data(), &length, cipher.data(), cipher.size());
        out.resize(ok > 0 ? length : 0);
        return out;
    }

    PublicKeyRef m_key; // holds the private half too, for decrypting in the test
    TempFolder m_folder{"korvane-cert"};
    std::filesystem::path m_path;
};

TEST_F(RSAFixture, CertificateKeyEncryptsUpToTheLimit) {
    PublicKeyRef key = Orvel::getPublicKey(m_path.string());
    ASSERT_TRUE(key);
    EXPECT_EQ(EVP_PKEY_eq(key.get(), m_key.get()), 1);
    EXPECT_TRUE(ZNSecurity::getPublicKey(m_path.string()));

    auto plain = bytesOf("0123456789");
    auto cipher = Orvel::encryptRSAWithPublicKey(plain, key, plain.size());
    ASSERT_TRUE(cipher) << "a length equal to the limit is accepted";
    EXPECT_EQ(cipher->size(), 128u);
    EXPECT_EQ(decrypt(*cipher), plain);
    EXPECT_TRUE(ZNSecurity::encryptRSAWithPublicKey(plain, key, 10));

    LogCapture log;
    // The limit is inclusive: ten bytes passed with a limit of 10 above and are refused with 9.
    EXPECT_FALSE(Orvel::encryptRSAWithPublicKey(plain, key, 9));
    EXPECT_TRUE(log.contains("content(10) is too long, must < 9"));
    // Within the limit but more than one block can carry: the encryption itself fails.
    EXPECT_FALSE(Orvel::encryptRSAWithPublicKey(Value::Bytes(200, 'x'), key, 500));
    EXPECT_TRUE(log.contains("SecKeyEncrypt fail. Error Code: "));
}

TEST_F(RSAFixture, MissingOrUnusableKeysAnswerNothing) {
    EXPECT_FALSE(Orvel::getPublicKey("/nonexistent/cert.der"));
    // Truncating replaces the fixture's certificate, so this covers a file that exists but cannot
    // be parsed, unlike the missing path above.
    std::ofstream(m_path, std::ios::binary | std::ios::trunc) << "not a certificate";
    EXPECT_FALSE(Orvel::getPublicKey(m_path.string()));

    PublicKeyRef ec(OpenSSL::Key(EVP_EC_gen("P-256")));
    // One key is empty and the other is a valid key of the wrong kind. The limit of 100 is far
    // above the one-byte text, so length cannot be the reason for refusal.
    for (const PublicKeyRef& key : {PublicKeyRef(), ec}) {
        EXPECT_FALSE(Orvel::encryptRSAWithPublicKey(bytesOf("x"), key, 100));
        EXPECT_FALSE(ZNSecurity::encryptRSAWithPublicKey(bytesOf("x"), key, 100));
        EXPECT_FALSE(ZNSecurity::RSAWithPublicKey("x", key, 100));
        EXPECT_FALSE(Orvel::RSAEncrypotoTheData("x", key));
    }
    // No certificate ships with the app, so the bundle's key is missing too.
    EXPECT_FALSE(Orvel::RSAEncrypotoTheData("x"));
}

TEST_F(RSAFixture, LongTextIsEncryptedInPiecesAndJoined) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "车辆" + std::to_string(i); // 250-odd bytes: three pieces of at most 117
    auto encoded = Orvel::RSAEncrypotoTheData(text, m_key);
    ASSERT_TRUE(encoded);
    auto joined = Orvel::dataWithBase64String(*encoded);
    ASSERT_TRUE(joined);
    // Adding 116 before dividing rounds up: 117 bytes need one piece and 118 need two. Each piece
    // becomes 128 bytes whatever its text length, so the joined size depends on the count alone.
    size_t pieces = (text.size() + 116) / 117;
    ASSERT_EQ(joined->size(), pieces * 128);
    std::string back;
    for (size_t i = 0; i < pieces; ++i)
        back += raw(decrypt(slice(*joined, i * 128, 128)));
    // A cut may fall inside a multi-byte character, so the text is compared only after the pieces
    // are joined again.
    EXPECT_EQ(back, text);
    EXPECT_EQ(Orvel::RSAEncrypotoTheData("", m_key), "");
}

} // namespace
