/*
 * Checks random helpers mostly through properties that hold for any draw, since the exact output
 * can't be known: length, character set, upper bound, fixed shape, and that repeated draws differ.
 * The coverage tests collect many draws in a std::set and compare its size with the number of
 * possible values. Chance could in principle fail them, but the draw counts make that vanishingly
 * unlikely.
 */
#include "platform/crypto/SecureRandom.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace crypto = platform::crypto;

// Whether `text` has the shape of `form`: an "X" in the form stands for an
// uppercase hexadecimal digit, any other character for itself.
bool hasForm(std::string_view text, std::string_view form) {
  // Has to come first: the loop indexes `form` with positions of `text`, which is in range only
  // when the lengths are equal.
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    // Lowercase "a" to "f" fail at an X, so the form also pins the case of the digits.
    if (form[i] == 'X' ? !hex : c != form[i]) return false;
  }
  return true;
}

// True for an empty text, so the length needs its own check beside this one.
bool onlyFrom(const std::string& text, std::string_view alphabet) {
  return std::all_of(text.begin(), text.end(),
                     [alphabet](char c) { return alphabet.find(c) != std::string_view::npos; });
}

TEST(SecureRandom, BytesHaveTheAskedLengthAndDifferEachTime) {
  for (std::size_t count : {0u, 1u, 16u, 1000u}) EXPECT_EQ(crypto::randomBytes(count).size(), count);
  EXPECT_NE(crypto::randomBytes(16), crypto::randomBytes(16));
  // Every byte value turns up in a large draw (a stuck or masked bit would not).
  const auto bytes = crypto::randomBytes(1 << 16);
  // 65,536 bytes give each of the 256 values about 256 chances to appear.
  EXPECT_EQ(std::set<std::uint8_t>(bytes.begin(), bytes.end()).size(), 256u);
}

TEST(SecureRandom, NumbersBelowABoundStayBelowItAndCoverIt) {
  EXPECT_EQ(crypto::randomBelow(0), 0u);
  EXPECT_EQ(crypto::randomBelow(1), 0u);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 1000; ++i) {
    const auto n = crypto::randomBelow(7);
    ASSERT_LT(n, 7u);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 7u);
  // The bound lies just above 2^31, so nearly half of all 32-bit values are outside it and must
  // not come through.
  for (int i = 0; i < 100; ++i) ASSERT_LT(crypto::randomBelow(0x80000001u), 0x80000001u);
}

TEST(SecureRandom, StringsHaveTheLengthAndAlphabetAsked) {
  struct Case {
    std::size_t length;
    std::string_view alphabet;
  };
  const Case cases[] = {
      {16, crypto::kDigitsAndLowercase},  // names and passwords of stored records
      {0, crypto::kDigitsAndLowercase},
      {100, "01"},
      {5, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alphabet);
    const std::string text = crypto::randomString(c.length, c.alphabet);
    EXPECT_EQ(text.size(), c.length);
    EXPECT_TRUE(onlyFrom(text, c.alphabet)) << text;
  }
  // With no characters to draw from the result is empty, although 16 were asked for.
  EXPECT_EQ(crypto::randomString(16, ""), "");
  EXPECT_EQ(crypto::randomString(5, "x"), "xxxxx");
  EXPECT_NE(crypto::randomString(16, crypto::kDigitsAndLowercase),
            crypto::randomString(16, crypto::kDigitsAndLowercase));
}

TEST(SecureRandom, StringsDrawEveryCharacterOfTheAlphabet) {
  EXPECT_EQ(crypto::kDigitsAndLowercase, "0123456789abcdefghijklmnopqrstuvwxyz");
  const std::string text = crypto::randomString(36 * 200, crypto::kDigitsAndLowercase);
  EXPECT_EQ(std::set<char>(text.begin(), text.end()).size(), 36u);
}

TEST(SecureRandom, UuidTextsAreUppercaseVersionFourAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string uuid = crypto::randomUuidString();
    EXPECT_TRUE(hasForm(uuid, "XXXXXXXX-XXXX-4XXX-XXXX-XXXXXXXXXXXX")) << uuid;
    // Index 19 opens the fourth group (8 + 1 + 4 + 1 + 4 + 1). Its top two bits are 10 in a
    // standard UUID, which leaves 8, 9, A and B.
    EXPECT_NE(std::string_view("89AB").find(uuid[19]), std::string_view::npos) << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(SecureRandom, LinkAddressesAreSixUppercaseHexPairsAndDiffer) {
  std::set<char> digits;
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string address = crypto::randomLinkAddress();
    EXPECT_TRUE(hasForm(address, "XX:XX:XX:XX:XX:XX")) << address;
    for (char c : address) {
      if (c != ':') digits.insert(c);
    }
    seen.insert(address);
  }
  EXPECT_EQ(digits.size(), 16u);  // both digits of a pair range over 0 to F
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
