#pragma once
// Byte buffers and read-only views of bytes, with small conversions to and from
// text. Used wherever raw data travels: cipher and compression input and
// output, file contents, socket frames.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// The bytes of `text`, copied.
inline Bytes asBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// The bytes of `text`, not copied: the view lives as long as the text does.
inline ByteView asView(std::string_view text) noexcept {
  return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The bytes as text, copied as they stand (no encoding check).
inline std::string asString(ByteView bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Two lowercase hexadecimal digits per byte.
inline std::string toHex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0f]);
  }
  return hex;
}

}  // namespace platform
