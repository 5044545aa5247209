/*
 * Checks the AES-128 ECB and AES-256 CBC functions against fixed vectors, round trips and input
 * they must refuse. The vectors tie the cipher to results from elsewhere, which a round trip alone
 * cannot do, since a mistake made alike in both directions would cancel out. A refusal is an empty
 * result, kept apart from a successful empty one. The CBC calls take no initialisation vector; the
 * expected values were made with one of zeros.
 */
#include "platform/crypto/Aes.h"

#include <gtest/gtest.h>

#include "tests/platform/crypto/HexBytes.h"

namespace {

using platform::Bytes;
using platform::asBytes;
using platform::toHex;
using vxtest::fromHex;
namespace crypto = platform::crypto;

const Bytes kKey128 = fromHex("000102030405060708090a0b0c0d0e0f");
const Bytes kKey256 = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

TEST(Aes128Ecb, MatchesTheFips197Example) {
  const Bytes plain = fromHex("00112233445566778899aabbccddeeff");
  const auto cipher = crypto::aes128EcbEncrypt(plain, kKey128);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(toHex(*cipher), "69c4e0d86a7b0430d8cdb78070b4c55a");
  // Compares the optional itself with the bytes, so a refusal fails here just as a wrong plain
  // text does.
  EXPECT_EQ(crypto::aes128EcbDecrypt(*cipher, kKey128), plain);
}

TEST(Aes128Ecb, EnciphersEachBlockOnItsOwnWithoutPadding) {
  Bytes plain = fromHex("00112233445566778899aabbccddeeff");
  plain.insert(plain.end(), plain.begin(), plain.end());
  const auto cipher = crypto::aes128EcbEncrypt(plain, kKey128);
  ASSERT_TRUE(cipher);
  // Equal blocks give equal cipher text, which chaining would prevent. The 64 digits are 32 bytes,
  // so no padding block was added.
  EXPECT_EQ(toHex(*cipher), "69c4e0d86a7b0430d8cdb78070b4c55a69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(crypto::aes128EcbDecrypt(*cipher, kKey128), plain);

  // No data is zero whole blocks: a success with an empty result, not a refusal.
  EXPECT_EQ(crypto::aes128EcbEncrypt({}, kKey128), Bytes{});
  EXPECT_EQ(crypto::aes128EcbDecrypt({}, kKey128), Bytes{});
}

TEST(Aes128Ecb, RefusesAWrongKeySizeOrPartialBlocks) {
  struct Case {
    std::size_t dataSize;
    std::size_t keySize;
  };
  // Each case breaks one rule: the first four pair a whole block with a wrong key size, the rest a
  // right key with a partial block. 32 bytes is a valid AES key size, but not for these functions.
  for (const Case& c : {Case{16, 0}, Case{16, 15}, Case{16, 17}, Case{16, 32}, Case{1, 16}, Case{15, 16},
                        Case{17, 16}, Case{33, 16}}) {
    SCOPED_TRACE(testing::Message() << "data " << c.dataSize << ", key " << c.keySize);
    const Bytes data(c.dataSize, 0x5a);
    const Bytes key(c.keySize, 0x11);
    EXPECT_FALSE(crypto::aes128EcbEncrypt(data, key));
    EXPECT_FALSE(crypto::aes128EcbDecrypt(data, key));
  }
}

// Expected values made with: openssl enc -aes-256-cbc -K <kKey256> -iv 00..00 (-nopad for the
// hand-padded blocks).
TEST(Aes256Cbc, MatchesVectorsFromTheOpensslTool) {
  struct Case {
    std::string plain;
    std::string cipherHex;
  };
  // The lengths fall on both sides of a block edge: 15 letters plus one padding byte stay in one
  // block, while 16 characters gain a whole block of padding.
  const Case cases[] = {
      {R"({"macaddress":"0A:1B:2C:3D:4E:5F","identifier":"device-1"})",
       "2c1a3ffa5828a978332edf1442608f880c91b31c8694a90fc2a983688de4311d"
       "c7cf75a60c8dd9313102973db801c2968460fec3656abb1b14157ef0ae740cfb"},
      {"0123456789abcdef", "d8c95758e3353e530fa52bd10e73b9864f6ba30222074c4d477c3f294f12a82f"},
      {"", "9f3b7504926f8bd36e3118e903a4cd4a"},
      {"AAAAAAAAAAAAAAA", "a6645bda9cf50c7d34fe04b5b48f62cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    const auto cipher = crypto::aes256CbcEncrypt(asBytes(c.plain), kKey256);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(toHex(*cipher), c.cipherHex);
    EXPECT_EQ(crypto::aes256CbcDecrypt(fromHex(c.cipherHex), kKey256), asBytes(c.plain));
  }
}

TEST(Aes256Cbc, RoundTripsAnyLengthWithAWholePaddingBlockAtMost) {
  for (std::size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 100, 1000}) {
    SCOPED_TRACE(n);
    Bytes plain(n);
    for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const auto cipher = crypto::aes256CbcEncrypt(plain, kKey256);
    ASSERT_TRUE(cipher);
    // Padding adds 1 to 16 bytes: 15 gives 16, 16 gives 32 and 100 gives 112.
    EXPECT_EQ(cipher->size(), (n / 16 + 1) * 16);
    EXPECT_EQ(crypto::aes256CbcDecrypt(*cipher, kKey256), plain);
  }
}

TEST(Aes256Cbc, RefusesWrongKeysBadLengthsAndBadPadding) {
  const Bytes good = *crypto::aes256CbcEncrypt(asBytes("some text"), kKey256);
  for (std::size_t keySize : {0, 16, 31, 33}) {
    SCOPED_TRACE(keySize);
    const Bytes key(keySize, 0x22);
    EXPECT_FALSE(crypto::aes256CbcEncrypt(asBytes("x"), key));
    EXPECT_FALSE(crypto::aes256CbcDecrypt(good, key));
  }
  // Size 0 is refused here, unlike in ECB: padding adds at least one byte, so CBC cipher text is
  // never empty.
  for (std::size_t size : {0, 1, 15, 17, 31}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(crypto::aes256CbcDecrypt(Bytes(size, 0x33), kKey256));
  }
  // Single blocks whose plain text ends ...00, ...11 (above 16) and ...030302 (inconsistent).
  for (const char* hex : {"54edbc13a1a0b945d3465a96603dee40", "248d15deb6693ff8d8f2196c1d79d645",
                          "ee8ffa45bda9e5cd124b0b3a4b6f151b"}) {
    SCOPED_TRACE(hex);
    EXPECT_FALSE(crypto::aes256CbcDecrypt(fromHex(hex), kKey256));
  }
  // A refusal leaves nothing behind that would upset the next call.
  EXPECT_EQ(crypto::aes256CbcDecrypt(good, kKey256), asBytes("some text"));
}

}  // namespace
