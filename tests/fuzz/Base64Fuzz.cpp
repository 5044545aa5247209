// Base64 text from outside: decoding never fails unsafely, and whatever it
// accepts encodes back to the same text (one accepted text per byte string).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/crypto/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = platform::crypto::base64Decode(text);
  if (decoded && platform::crypto::base64Encode(*decoded) != text) std::abort();
  return 0;
}
