#include "platform/crypto/SecureRandom.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <random>

namespace platform::crypto {

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

// The system's generator, for the (never seen) case that OpenSSL's refuses.
// getrandom(2) blocks only until the kernel's pool is first seeded.
bool fillFromSystem(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::getrandom(out + done, count - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void fill(std::uint8_t* out, std::size_t count) {
  // RAND_bytes takes an int count: large requests go in slices.
  std::size_t done = 0;
  while (done < count) {
    const std::size_t slice = std::min<std::size_t>(count - done, INT_MAX);
    if (RAND_bytes(out + done, static_cast<int>(slice)) != 1) break;
    done += slice;
  }
  if (done == count) return;
  ERR_clear_error();
  if (fillFromSystem(out + done, count - done)) return;
  // Last resort; still the system's entropy source on Linux.
  std::random_device device;
  for (; done < count; ++done) out[done] = static_cast<std::uint8_t>(device());
}

void appendHex(std::string& text, std::uint8_t byte) {
  text.push_back(kUpperHex[byte >> 4]);
  text.push_back(kUpperHex[byte & 0x0f]);
}

}  // namespace

Bytes randomBytes(std::size_t count) {
  Bytes bytes(count);
  if (count > 0) fill(bytes.data(), count);
  return bytes;
}

std::uint32_t randomBelow(std::uint32_t bound) {
  if (bound <= 1) return 0;
  // Rejection keeps every value equally likely: draws at or above the largest
  // multiple of `bound` that fits in 32 bits are drawn again.
  const std::uint64_t range = std::uint64_t{1} << 32;
  const std::uint64_t limit = range - range % bound;
  for (;;) {
    std::uint32_t value = 0;
    fill(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
    if (value < limit) return value % bound;
  }
}

std::string randomString(std::size_t length, std::string_view alphabet) {
  std::string text;
  if (alphabet.empty()) return text;
  text.reserve(length);
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(alphabet.size(), UINT32_MAX));
  for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[randomBelow(size)]);
  return text;
}

std::string randomUuidString() {
  Bytes bytes = randomBytes(16);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // the standard variant
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    appendHex(text, bytes[i]);
  }
  return text;
}

std::string randomLinkAddress() {
  const Bytes bytes = randomBytes(6);
  std::string text;
  text.reserve(17);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text.push_back(':');
    appendHex(text, bytes[i]);
  }
  return text;
}

}  // namespace platform::crypto
