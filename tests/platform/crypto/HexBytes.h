#pragma once
// Byte strings written as hexadecimal text in the tests of this folder.

#include <string_view>

#include "platform/foundation/Bytes.h"

namespace vxtest {

// "00ff10" -> {0x00, 0xff, 0x10}. The text must be valid: tests write it.
inline platform::Bytes fromHex(std::string_view hex) {
  auto nibble = [](char c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    return static_cast<std::uint8_t>(c - 'a' + 10);
  };
  platform::Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return out;
}

}  // namespace vxtest
