#pragma once
// Base64 text in the standard alphabet (A-Z a-z 0-9 + /) with "=" padding.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

namespace platform::crypto {

// Padded, on one line.
std::string base64Encode(ByteView data);

// Strict: the text must be exactly what base64Encode produces for some bytes.
// Refused (nullopt): a length that is not a multiple of four, any character
// outside the alphabet (white space and line breaks included), "=" anywhere
// but as the last one or two characters, and unused bits that are not zero.
// The empty text decodes to no bytes.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace platform::crypto
