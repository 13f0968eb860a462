/*
 * Turns a text and a private key into an escaped signature. signString rebuilds the PEM block from
 * the stored key text on each call, RSASignSHA1 reads and checks the key before it signs, and the
 * raw bytes then pass through EncodeBase64Data and urlEncodedString. A failure inside RSASignSHA1
 * comes back as 0, which signString turns into an empty optional.
 */
#include "Account/RSADataSigner.h"

#include "Platform/Core/Log.h"
#include "Platform/Net/OpenSSLHandle.h"
#include "Platform/Net/URLEncoding.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>

namespace {

constexpr size_t PemLineLength = 79;

OpenSSL::Key readPrivateKey(std::string_view pem) {
    // The BIO reads straight from pem without copying it, so the text must stay alive for as long
    // as the BIO is used.
    OpenSSL::Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio)
        return nullptr;
    // An empty pass phrase: the key is stored unencrypted, and an encrypted one must
    // fail here rather than ask for a phrase.
    char emptyPhrase[] = "";
    return OpenSSL::Key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, emptyPhrase));
}

// The key must be a consistent RSA key before it signs anything.
bool passesKeyCheck(EVP_PKEY* key) {
    if (!EVP_PKEY_is_a(key, "RSA"))
        return false;
    OpenSSL::KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    return context && EVP_PKEY_check(context.get()) == 1;
}

} // namespace

std::shared_ptr<DataSigner> NewRSADataSigner(std::string privateKey) {
    return std::make_shared<RSADataSigner>(std::move(privateKey));
}

std::string RSADataSigner::pemHeader() {
    return std::string("-----BEGIN ") + PEM_STRING_PKCS8INF + "-----";
}

std::string RSADataSigner::pemFooter() {
    return std::string("-----END ") + PEM_STRING_PKCS8INF + "-----";
}

std::string RSADataSigner::formatPrivateKey(std::string_view keyText) {
    std::string pem = pemHeader();
    pem += "\n";
    size_t appended = 0;
    // Counts only the characters kept, so line breaks in the key text do not shift the wrapping:
    // 160 characters give lines of 79, 79 and 2.
    for (char c : keyText) {
        if (c == '\r' || c == '\n')
            continue;
        pem += c;
        if (++appended % PemLineLength == 0)
            pem += "\n";
    }
    // A key whose length is a multiple of the line length already ends its last line.
    if (pem.back() != '\n')
        pem += "\n";
    pem += pemFooter();
    return pem;
}

std::string RSADataSigner::urlEncodedString(std::string_view text) {
    return formURLEncode(text);
}

std::optional<std::string> RSADataSigner::signString(std::string_view text) const {
    const std::string pem = formatPrivateKey(m_privateKey);
    // The message ends at the first zero byte, as a C string would.
    const size_t length = strnlen(text.data(), text.size());
    std::vector<uint8_t> signature;
    if (RSASignSHA1(reinterpret_cast<const uint8_t*>(text.data()), length, signature, pem) != 1)
        return std::nullopt;
    return urlEncodedString(EncodeBase64Data(signature.data(), signature.size()));
}

int RSASignSHA1(const uint8_t* message, size_t length, std::vector<uint8_t>& signature,
                std::string_view pem) {
    OpenSSL::Key key = readPrivateKey(pem);
    if (!key) {
        Log::error("rsa_private read error : private key is NULL");
        return 0;
    }
    if (!passesKeyCheck(key.get()))
        return 0;
    OpenSSL::DigestContext context(EVP_MD_CTX_new());
    if (!context)
        return 0;
    // The key size is the room a signature can need, 256 bytes for a 2048-bit key. EVP_DigestSign
    // takes written as that capacity and sets it to the true length, hence the resize below.
    size_t written = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
    signature.assign(written, 0);
    if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1 &&
        EVP_DigestSign(context.get(), signature.data(), &written, message, length) == 1) {
        signature.resize(written);
        return 1;
    }
    signature.clear();
    return 0;
}

std::string EncodeBase64Data(const uint8_t* data, size_t length) {
    // Four characters for each started group of three bytes, plus one for the zero byte
    // EVP_EncodeBlock appends: 256 bytes need 4 * 86 + 1 = 345, and the resize then drops the
    // terminator to leave 344.
    std::string text(4 * ((length + 2) / 3) + 1, '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data, static_cast<int>(length));
    text.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return text;
}
