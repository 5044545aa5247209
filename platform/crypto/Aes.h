#pragma once
// AES ciphers of the server link and the device record: AES-128 in ECB mode
// without padding, and AES-256 in CBC mode with a zero initialisation vector
// and PKCS#7 padding. Every call refuses bad input with an empty optional.

#include <optional>

#include "platform/foundation/Bytes.h"

namespace platform::crypto {

// AES-128-ECB, no padding. The key must be 16 bytes and the data a whole
// number of 16-byte blocks (empty data gives empty output); otherwise nullopt.
std::optional<Bytes> aes128EcbEncrypt(ByteView data, ByteView key);
std::optional<Bytes> aes128EcbDecrypt(ByteView data, ByteView key);

// AES-256-CBC, zero IV, PKCS#7 padding. The key must be 32 bytes.
// Encrypting always adds padding: empty data gives one block. Decrypting
// refuses data that is empty or not a whole number of blocks, and padding
// that does not check.
std::optional<Bytes> aes256CbcEncrypt(ByteView data, ByteView key);
std::optional<Bytes> aes256CbcDecrypt(ByteView data, ByteView key);

}  // namespace platform::crypto
