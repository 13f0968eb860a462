#pragma once

#include "Util/Crypto.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Digests and RSA over a text's UTF-8 bytes.
namespace ZNSecurity {

// MD5 of the text's UTF-8 bytes up to its first zero byte: always 32 characters from
// "0123456789abcdef". The download cache names its files with it.
std::string md5(std::string_view text);
// SHA-1 of the text's UTF-8 bytes as 40 lower-case hexadecimal digits.
std::string sha1(std::string_view text);
// The text's bytes encrypted with ZNSecurity::encryptRSAWithPublicKey, read back as
// UTF-8 text; nothing when that fails or the cipher bytes are not valid UTF-8.
std::optional<std::string> RSAWithPublicKey(std::string_view text, const PublicKeyRef& key,
                                            size_t maxPlainLen);

} // namespace ZNSecurity
