#pragma once
// Pieces for writing small PNG files by hand in tests: a big-endian word and a
// whole chunk (length, type, data and CRC).

#include <cstdint>

#include <zlib.h>

#include "platform/foundation/Bytes.h"

namespace vxtest {

inline void appendBigEndian(platform::Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void appendChunk(platform::Bytes& out, const char* type, const platform::Bytes& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace vxtest
