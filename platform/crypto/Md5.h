#pragma once
// MD5 digests, used to form identifiers and record names (not for security).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

namespace platform::crypto {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest md5(ByteView data);

// The digest as 32 lowercase hexadecimal digits.
std::string md5Hex(ByteView data);
std::string md5Hex(std::string_view text);

}  // namespace platform::crypto
