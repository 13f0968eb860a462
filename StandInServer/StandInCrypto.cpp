/*
 * Wraps OpenSSL's buffer-and-length calls in functions that take string views and return finished
 * text, with no state kept between calls. Random bytes, digests and password hashes share one hex
 * helper, and the signature check first runs its input through the Base64 decoder here. Failure
 * shows in different ways: the random and password functions throw, the digests return an empty
 * string, decoding returns nullopt and the signature check returns false.
 */
#include "StandInServer/StandInCrypto.h"

#include "Platform/Core/HexDigit.h"
#include "Platform/Net/OpenSSLHandle.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The work factor is kept modest: the stand-in runs under sanitizers in tests, and the
// hash only has to keep the fixture's passwords out of memory in the clear.
constexpr int kPasswordIterations = 20000;

// RAND_bytes takes an int, so the count must fit one. Throwing keeps a caller from going on with a
// buffer that was never filled.
void randomBytes(unsigned char* out, size_t count) {
    if (RAND_bytes(out, static_cast<int>(count)) != 1)
        throw std::runtime_error("random source failed");
}

// Writes the high half of a byte before the low half, so the byte 0x2F becomes 2f, or 2F in upper
// case.
std::string hex(const unsigned char* bytes, size_t count, bool upper) {
    static const char* lowerDigits = "0123456789abcdef";
    static const char* upperDigits = "0123456789ABCDEF";
    const char* digits = upper ? upperDigits : lowerDigits;
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0xF]);
    }
    return text;
}

} // namespace

std::string StandInCrypto::randomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    randomBytes(buffer.data(), buffer.size());
    return hex(buffer.data(), buffer.size(), false);
}

std::string StandInCrypto::randomDigits(size_t digits) {
    std::string text;
    // Bytes 0 to 249 hold each final digit 25 times, so 137 gives 7 while 252 is drawn again; the
    // loop may thus draw more bytes than it returns digits.
    while (text.size() < digits) {
        unsigned char byte = 0;
        randomBytes(&byte, 1);
        // Rejecting 250 and above keeps every digit equally likely.
        if (byte < 250)
            text.push_back(static_cast<char>('0' + byte % 10));
    }
    return text;
}

std::string StandInCrypto::passwordHash(std::string_view password, std::string_view salt) {
    unsigned char out[32];
    // Fills 32 bytes, so the result has 64 characters whatever the password's length. Changing the
    // iteration count or the digest changes the hash of the same password and salt.
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          kPasswordIterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return hex(out, sizeof out, false);
}

bool StandInCrypto::equalConstantTime(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads one length from both sides, so unequal lengths must be turned away
    // first; only the content is compared in constant time.
    if (a.size() != b.size())
        return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string StandInCrypto::md5HexUpper(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return hex(digest, length, true);
}

std::string StandInCrypto::hmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC returns null on failure; the empty text returned then cannot be mistaken for a digest,
    // which has 64 characters.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
        return {};
    return hex(digest, length, false);
}

std::string StandInCrypto::base64Encode(std::string_view bytes) {
    // Three bytes become four characters, rounded up, plus one for the NUL that EVP_EncodeBlock
    // appends: 5 bytes need 8 + 1 = 9. The resize below drops the NUL again.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

std::optional<std::string> StandInCrypto::base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3 + 1, '\0');
    int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes; they are not part of the data.
    size_t padding = 0;
    // For aGVsbG8= the decoder reports 6 bytes; the one '=' at the end brings that down to 5, the
    // word hello.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && padding < 2; --i)
        ++padding;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

std::string StandInCrypto::percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // An escape needs two characters after the '%', so a '%' nearer the end is copied as it
        // is. A decoded byte skips the '+' rule below: a%2Bb gives a+b even when plusIsSpace is
        // set.
        if (c == '%' && i + 2 < text.size()) {
            int high = hexDigitValue(text[i + 1]);
            int low = hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

bool StandInCrypto::verifyRsaSha1(std::string_view message, std::string_view signatureBase64,
                                  std::string_view publicKeyPem) {
    auto signature = base64Decode(signatureBase64);
    if (!signature || signature->empty() || publicKeyPem.empty())
        return false;
    // The BIO reads straight from the caller's text without copying it, so that text must outlive
    // the BIO.
    OpenSSL::Bio bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
    if (!bio)
        return false;
    OpenSSL::Key key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A PEM public key may be of another kind, such as an elliptic curve key, so the type is
    // checked before the RSA verification is set up.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return false;
    OpenSSL::DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    // The result is 1 for a match, 0 for a mismatch and may be negative on an error, so it must be
    // compared with 1 and not used as a truth value.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                            signature->size(), reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}
