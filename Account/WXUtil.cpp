/*
 * Fixes the letter case, nonce length, headers and time limit that the payment code relies on,
 * over the general digest, random and connection helpers. The functions keep no state between
 * calls.
 */
#include "Account/WXUtil.h"

#include "Platform/Net/URLConnection.h"
#include "Util/Crypto.h"
#include "Util/NSString+ZNSecurity.h"

#include <openssl/rand.h>

#include <algorithm>
#include <cctype>

// Upper case matters because payRequsestHandler compares this digest with the received signature
// character by character.
std::string WXUtil::md5(std::string_view text) {
    std::string digest = ZNSecurity::md5(text);
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

std::string WXUtil::sha1(std::string_view text) {
    return ZNSecurity::sha1(text);
}

std::optional<std::string> WXUtil::randomNonce() {
    uint8_t bytes[16];
    // RAND_bytes answers 1 on success; any other result gives no nonce rather than unfilled bytes.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::nullopt;
    return Crypto::hex(bytes, sizeof bytes);
}

std::optional<Value::Bytes> WXUtil::httpSend(const std::string& url, const std::string& method,
                                             std::string_view body) {
    URLRequest request(url, HTTPTimeout);
    request.httpMethod = method;
    request.setValue("text/xml", "Content-Type");
    request.setValue("UTF-8", "charset");
    request.httpBody.assign(body.begin(), body.end());
    return URLConnection::sendSynchronousRequest(request, HTTPTimeout, nullptr, nullptr);
}
