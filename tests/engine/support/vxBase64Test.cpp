/*
 * Tests the Base64 decoder in its two forms: one writes into a buffer of the caller and returns an
 * error count, the other allocates the buffer and returns the length. The decoder skips characters
 * outside the alphabet, stops at the first pad, and drops a trailing group that lacks its padding.
 */
#include "engine/support/vxBase64.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"

namespace {

// Four symbols give three bytes, so size * 3 / 4 is enough room, and the extra byte keeps the
// buffer from being empty. The odd starting length makes it show if the decoder fails to set it.
std::uint32_t decodeInto(const std::string& text, std::string* out, int* errors) {
  std::string buffer(text.size() * 3 / 4 + 1, '\0');
  std::uint32_t length = 0xDEAD;
  *errors = vxDecodeBase64Into(reinterpret_cast<const unsigned char*>(text.data()),
                               static_cast<std::uint32_t>(text.size()),
                               reinterpret_cast<unsigned char*>(buffer.data()), &length);
  *out = buffer.substr(0, length);
  return length;
}

TEST(vxBase64Test, DecodesPaddingSkipsNoiseAndStopsAtFirstPad) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  const Case cases[] = {
      {"", ""},              {"TWFu", "Man"},          {"TWE=", "Ma"},
      {"TQ==", "M"},         {"TWFuTW", "Man"},        {"TW\nF u\t", "Man"},
      {"TWE=TWFu", "Ma"},    {"TWFu\r\nTWFu", "ManMan"}, {"TWFuT", "Man"},
  };
  for (const auto& c : cases) {
    std::string out;
    int errors = -1;
    decodeInto(c.text, &out, &errors);
    EXPECT_EQ(errors, 0) << c.text;
    EXPECT_EQ(out, c.decoded) << c.text;
  }
}

// A single symbol carries 6 bits and a byte needs 8, hence the "2 bits missing". The groups
// decoded before it are kept, so "TWFuT=" still yields "Man".
TEST(vxBase64Test, LoneSymbolBeforePadIsAnErrorWithItsMessages) {
  std::string out;
  int errors = 0;
  testing::internal::CaptureStderr();
  decodeInto("TWFuT=", &out, &errors);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "base64Decode: encoding incomplete: at least 2 bits missing\n");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(out, "Man");

  const std::string text = "T=";
  // A non-null start value, so that the null checked below must have been written by the decoder.
  unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(vxDecodeBase64(reinterpret_cast<const unsigned char*>(text.data()), 2, &buffer), 0u);
  // Ends the capture; the text itself was already checked above.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Base64Utils: error decoding\n");
  EXPECT_EQ(buffer, nullptr);
}

// Every length round-trips; under AddressSanitizer this also proves that the
// allocated buffer is never too small for what the decoder writes.
TEST(vxBase64Test, AllocatingDecoderRoundTripsEveryShortLength) {
  for (std::size_t n = 0; n < 70; ++n) {
    platform::Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + n);
    // For n = 5 the text is 8 symbols with one pad and gives 5 bytes. With the pad stripped, the
    // last 3 symbols form an open group and are dropped, which leaves 3 bytes.
    for (bool padded : {true, false}) {
      std::string text = platform::crypto::base64Encode(bytes);
      // For n = 0 the text is empty and find_last_not_of returns npos; adding 1 wraps to 0, and
      // erasing from 0 is allowed.
      if (!padded) text.erase(text.find_last_not_of('=') + 1);
      unsigned char* buffer = nullptr;
      std::uint32_t length = vxDecodeBase64(reinterpret_cast<const unsigned char*>(text.data()),
                                            static_cast<std::uint32_t>(text.size()), &buffer);
      ASSERT_NE(buffer, nullptr) << n;
      // Without padding a trailing group of 2 or 3 symbols is dropped.
      std::size_t expected = padded ? n : n / 3 * 3;
      EXPECT_EQ(std::string(buffer, buffer + length), std::string(bytes.begin(), bytes.begin() + expected)) << n;
      std::free(buffer);
    }
  }
}

}  // namespace
