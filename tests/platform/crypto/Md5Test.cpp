/*
 * Checks the MD5 functions against published digests, through both text and byte views, and makes
 * sure zero bytes are digested like others.
 */
#include "platform/crypto/Md5.h"

#include <gtest/gtest.h>

namespace {

using platform::Bytes;
namespace crypto = platform::crypto;

TEST(Md5, MatchesTheRfc1321TestSuite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The 62-character text needs a second 64-byte block for its padding, and the 80-character one
  // for its data.
  for (const auto& [text, hex] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(crypto::md5Hex(text), hex);
    EXPECT_EQ(crypto::md5Hex(platform::asView(text)), hex);
  }
}

TEST(Md5, DigestsRawBytesIncludingZeros) {
  const crypto::Md5Digest digest = crypto::md5(platform::asView("abc"));
  EXPECT_EQ(digest[0], 0x90);
  EXPECT_EQ(digest[15], 0x72);

  const Bytes withZero{'a', 0, 'b'};
  // The explicit length keeps the zero and the "b"; without it the view would end at "a".
  EXPECT_EQ(crypto::md5Hex(withZero), crypto::md5Hex(std::string_view("a\0b", 3)));
  EXPECT_NE(crypto::md5Hex(withZero), crypto::md5Hex("a"));
}

}  // namespace
