// Base64 decoding into caller or C-allocator buffers.
#include "engine/support/vxBase64.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Both markers lie above 63, the largest symbol value, so a table entry can't be mistaken for six
// bits of data.
constexpr unsigned char kSkip = 0xFF;
constexpr unsigned char kPad = 0xFE;

// Every byte starts as skipped, then the 64 alphabet characters receive their position and "=" its
// marker. Being constexpr, the table needs no initialisation at run time.
constexpr std::array<unsigned char, 256> makeTable() {
  std::array<unsigned char, 256> table{};
  for (auto& entry : table) entry = kSkip;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (unsigned char i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  table[static_cast<unsigned char>('=')] = kPad;
  return table;
}

constexpr std::array<unsigned char, 256> kDecodeTable = makeTable();

}  // namespace

int vxDecodeBase64Into(const unsigned char* in, std::uint32_t inLength, unsigned char* out,
                       std::uint32_t* outLength) {
  std::uint32_t written = 0;
  int errors = 0;
  unsigned char pending[4];
  int count = 0;
  for (std::uint32_t i = 0; in && i < inLength; ++i) {
    unsigned char symbol = kDecodeTable[in[i]];
    if (symbol == kSkip) continue;
    if (symbol == kPad) {
      // A group cut short by "=" gives one byte less than it has symbols: "TWE=" holds 19, 22, 4
      // and yields 77, 97 ("Ma"), while "TQ==" yields only 77 and its second "=" is not read.
      if (count == 3) {
        out[written++] = static_cast<unsigned char>((pending[0] << 2) | (pending[1] >> 4));
        out[written++] = static_cast<unsigned char>((pending[1] << 4) | (pending[2] >> 2));
      } else if (count == 2) {
        out[written++] = static_cast<unsigned char>((pending[0] << 2) | (pending[1] >> 4));
      } else if (count == 1) {
        std::fputs("base64Decode: encoding incomplete: at least 2 bits missing\n", stderr);
        ++errors;
      }
      count = 0;
      break;
    }
    pending[count++] = symbol;
    // Four 6-bit symbols make three bytes, the casts dropping the bits already written. "TWFu" is
    // 19, 22, 5, 46: 19<<2 | 22>>4 is 77, then 97 and 110, "Man".
    if (count == 4) {
      out[written++] = static_cast<unsigned char>((pending[0] << 2) | (pending[1] >> 4));
      out[written++] = static_cast<unsigned char>((pending[1] << 4) | (pending[2] >> 2));
      out[written++] = static_cast<unsigned char>((pending[2] << 6) | pending[3]);
      count = 0;
    }
  }
  if (outLength) *outLength = written;
  return errors;
}

std::uint32_t vxDecodeBase64(const unsigned char* in, std::uint32_t inLength, unsigned char** out) {
  if (!out) return 0;
  *out = nullptr;
  // Three bytes per four symbols at most; sized in integers so that no length
  // rounds below what the decoder writes.
  std::uint64_t size = static_cast<std::uint64_t>(inLength) * 3 / 4 + 1;
  auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
  if (!buffer) return 0;
  std::uint32_t length = 0;
  // Ownership passes to the caller only after a decode without errors. Input without any symbols
  // counts as success, so the length can be 0 while the buffer is non-null and still has to be
  // freed.
  if (vxDecodeBase64Into(in, inLength, buffer, &length) > 0) {
    std::fputs("Base64Utils: error decoding\n", stdout);
    std::fflush(stdout);
    std::free(buffer);
    return 0;
  }
  *out = buffer;
  return length;
}
