#pragma once

#include "Platform/Core/Value.h"
#include "Util/Crypto.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Digests, hexadecimal and Base64 text, and the AES and RSA helpers over byte
// buffers. Keys, IVs and certificate paths always come from the caller; key and IV
// strings are taken as UTF-8 and zero-filled (or cut) to the cipher's size. Where a
// helper answers nothing, the operation failed.
namespace Orvel {

// MD5 and SHA-1 of all bytes, as lower-case hexadecimal text.
std::string md5(const Value::Bytes& data);
std::string sha1(const Value::Bytes& data);
// Two lower-case hexadecimal digits per byte; "" for no bytes.
std::string hexadecimalString(const Value::Bytes& data);
// One byte per pair of characters, each pair read as a base-16 number by its longest
// valid prefix (0 when its first character is no digit). A last unpaired character
// is ignored.
Value::Bytes dataWithHexString(std::string_view text);

// Base64 with "=" padding and no line breaks; "" for no bytes.
std::string base64(const Value::Bytes& data);
// Tolerant Base64 decoding: white space and "=" are skipped wherever they stand, and an
// unpadded last group of two or three characters still gives its bytes. Nothing for
// text with any other character outside the alphabet, text that is not ASCII, or a
// single character left over at the end. Text past a zero character is ignored.
std::optional<Value::Bytes> dataWithBase64String(std::string_view text);

// AES-128 in ECB mode with PKCS#7 padding; the key is the key string's first 16 bytes.
std::optional<Value::Bytes> encryptAES(const Value::Bytes& data, std::string_view key);
// AES with a 32-byte key (so AES-256, whatever the name says) in CBC mode with a 16-byte
// IV and no padding: the plain bytes are first extended with zero bytes to the next
// multiple of 16, by a whole block when they already are one. Decrypting keeps that
// zero fill and answers nothing for cipher text that is not whole blocks.
std::optional<Value::Bytes> AES128EncryptWithKey(const Value::Bytes& data, std::string_view key,
                                                 std::string_view iv);
std::optional<Value::Bytes> AES128DecryptWithKey(const Value::Bytes& data, std::string_view key,
                                                 std::string_view iv);

// The public key of the DER certificate at `path`; nothing when there is none.
PublicKeyRef getPublicKey(std::string_view path);
// RSA PKCS#1 v1.5 encryption of the whole buffer when it is at most `maxPlainLen` bytes
// long. Nothing, with a log line, for a longer buffer or a failed encryption, and
// nothing for a missing or non-RSA key.
std::optional<Value::Bytes> encryptRSAWithPublicKey(const Value::Bytes& data, const PublicKeyRef& key,
                                                    size_t maxPlainLen);
// The text's UTF-8 bytes encrypted in pieces of (key size - 11) bytes, the cipher
// blocks joined and given as Base64. The key is the certificate shipped as the
// resource "public_key.der" unless one is given. Nothing when there is no usable key
// or a piece fails.
std::optional<std::string> RSAEncrypotoTheData(std::string_view text);
std::optional<std::string> RSAEncrypotoTheData(std::string_view text, const PublicKeyRef& key);

} // namespace Orvel
