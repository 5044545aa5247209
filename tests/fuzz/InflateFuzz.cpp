// Compressed bodies from outside: inflating never goes past its cap, and a
// body that inflates re-compresses to the same content.
#include <cstdint>
#include <cstdlib>

#include "platform/crypto/Zlib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kCap = 1 << 20;
  auto out = platform::crypto::inflate(platform::ByteView(data, size), kCap);
  if (!out) return 0;
  if (out->size() > kCap) std::abort();
  auto again = platform::crypto::inflate(platform::crypto::deflateZlib(*out), kCap);
  if (!again || *again != *out) std::abort();
  return 0;
}
