#include "platform/crypto/Base64.h"

#include <gtest/gtest.h>

namespace {

using platform::Bytes;
using platform::asBytes;
namespace crypto = platform::crypto;

TEST(Base64, MatchesTheRfc4648Examples) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, text] : cases) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(crypto::base64Encode(asBytes(plain)), text);
    EXPECT_EQ(crypto::base64Decode(text), asBytes(plain));
  }
}

TEST(Base64, RoundTripsEveryByteValueInTheStandardAlphabet) {
  Bytes all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string text = crypto::base64Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(crypto::base64Decode(text), all);
  EXPECT_EQ(crypto::base64Encode(Bytes{0xfb, 0xff}), "+/8=");
}

TEST(Base64, RefusesMalformedText) {
  const std::string cases[] = {
      "Z",           // a lone trailing symbol
      "Zg",          // padding left out
      "Zg=",         // padding cut short
      "Zm9vY",       // a lone symbol after whole groups
      "Zg==Zg==",    // padding inside the text
      "Zm=v",        // padding inside a group
      "=Zm9",        // padding first
      "====",        // nothing but padding
      "Z===",        // too much padding
      "Zg===",       // too much padding
      "Zh==",        // unused bits set
      "Zm9=",        // unused bits set
      "Zm9v\n",      // line break
      " Zm9v",       // white space
      "Zm9v YmFy",   // white space
      "Zm-v",        // URL-safe alphabet
      "Zm_v",        // URL-safe alphabet
      "Zm\xc3\xa9",   // outside ASCII
      std::string("Zm\0v", 4),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(crypto::base64Decode(text));
  }
}

}  // namespace
