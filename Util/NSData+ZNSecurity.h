#pragma once

#include "Platform/Core/Value.h"
#include "Util/Crypto.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The second set of byte-buffer security helpers. Where it shares a name with the
// Orvel helpers (sha1, getPublicKey, encryptRSAWithPublicKey) both give the same
// result, so these forward to them.
namespace ZNSecurity {

std::string sha1(const Value::Bytes& data);
// AES-256 in CBC mode with an all-zero IV and PKCS#7 padding; the key string is
// zero-filled (or cut) to 32 bytes.
std::optional<Value::Bytes> AES256Encrypt(const Value::Bytes& data, std::string_view key);
std::optional<Value::Bytes> AES256Decrypt(const Value::Bytes& data, std::string_view key);
PublicKeyRef getPublicKey(std::string_view path);
std::optional<Value::Bytes> encryptRSAWithPublicKey(const Value::Bytes& data, const PublicKeyRef& key,
                                                    size_t maxPlainLen);

} // namespace ZNSecurity
