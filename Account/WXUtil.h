#pragma once

#include "Platform/Core/Value.h"

#include <optional>
#include <string>
#include <string_view>

// WXUtil holds the digests, the random nonce and the synchronous HTTPS exchange of the
// WeChat Pay road. Class operations only; any thread, though the app calls httpSend
// on the main thread and accepts that it blocks for up to HTTPTimeout.
class WXUtil {
  public:
    static constexpr double HTTPTimeout = 5;

    // MD5 of the text's UTF-8 bytes up to the first zero byte: 32 upper-case hex digits.
    static std::string md5(std::string_view text);
    // SHA-1 of the text's UTF-8 bytes: 40 lower-case hex digits.
    static std::string sha1(std::string_view text);
    // 16 bytes from the cryptographic random source as 32 lower-case hex digits, a
    // nonce nobody can guess or repeat by chance; nothing when the source fails.
    static std::optional<std::string> randomNonce();
    // Sends the body with "Content-Type: text/xml" and "charset: UTF-8", ignoring
    // cached data, within HTTPTimeout seconds, the server's certificate checked;
    // answers the reply's bytes, or nothing on any failure.
    static std::optional<Value::Bytes> httpSend(const std::string& url, const std::string& method,
                                                std::string_view body);
};
