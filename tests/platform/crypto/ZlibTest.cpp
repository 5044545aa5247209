/*
 * Tests compression to zlib and gzip, and the inflating of both from memory and from files.
 * Generated content is compressed, then often cut, altered, padded or joined to other streams
 * before it is inflated under a size cap. A refusal shows as an empty optional, which is distinct
 * from an accepted stream with empty content. The rules for what may follow a stream differ: bytes
 * after a zlib stream are ignored, while gzip members in direct succession are joined. The file
 * tests repeat these checks through a directory held by their fixture.
 */
#include "platform/crypto/Zlib.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/crypto/Aes.h"
#include "tests/platform/crypto/HexBytes.h"
#include "tests/support/TempDir.h"

namespace {

using platform::Bytes;
using platform::ByteView;
using platform::asBytes;
using platform::asString;
using vxtest::fromHex;
namespace crypto = platform::crypto;

// 1 GiB, far more than any content here inflates to, so a refusal under this cap comes from the
// stream itself.
constexpr std::size_t kNoCap = std::size_t{1} << 30;

// Bytes that compress a little but not much (a simple LCG).
Bytes noise(std::size_t n, std::uint32_t seed = 1) {
  Bytes out(n);
  for (auto& b : out) {
    // Unsigned arithmetic wraps modulo 2^32, so the same seed gives the same bytes everywhere. The
    // top byte is used because the low bits of such a generator repeat after short cycles. Seed 1
    // becomes 1015568748, whose top byte is 60.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

Bytes text(std::size_t n) {
  Bytes out;
  while (out.size() < n) {
    const std::string line = "line " + std::to_string(out.size()) + " of some repetitive text\n";
    out.insert(out.end(), line.begin(), line.end());
  }
  out.resize(n);
  return out;
}

Bytes concat(std::initializer_list<ByteView> parts) {
  Bytes out;
  for (ByteView p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A zlib stream made with a preset dictionary.
Bytes deflateWithDictionary(std::string_view content, std::string_view dictionary) {
  // Zeroed fields leave zalloc and zfree null, which makes zlib use its own allocators.
  z_stream zs{};
  EXPECT_EQ(deflateInit(&zs, Z_DEFAULT_COMPRESSION), Z_OK);
  // Has to come between deflateInit and the first deflate call. It marks the header as needing a
  // dictionary, so a reader without that dictionary cannot go on.
  EXPECT_EQ(deflateSetDictionary(&zs, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())),
            Z_OK);
  // Enough for the short content used here to be finished by a single deflate call, which the
  // Z_STREAM_END check confirms.
  Bytes out(256);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  zs.avail_in = static_cast<uInt>(content.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Zlib, DeflateAndGzipRoundTripThroughInflate) {
  for (const Bytes& data : {Bytes{}, Bytes{0x42}, asBytes("hello, world"), text(300'000), noise(300'000),
                            Bytes(1 << 20, 0)}) {
    SCOPED_TRACE(data.size());
    // Level 0 stores without compressing, 1 is the fastest and 9 the smallest.
    for (int level : {crypto::kDefaultCompression, 0, 1, 9}) {
      const Bytes z = crypto::deflateZlib(data, level);
      // A 2-byte header and a 4-byte Adler-32 checksum are the least a zlib stream can have around
      // its data.
      ASSERT_GE(z.size(), 6u);
      EXPECT_EQ(z[0], 0x78);  // deflate, 32 KiB window
      // The cap equals the content size, so this also shows that an exact fit is accepted.
      EXPECT_EQ(crypto::inflate(z, data.size()), data);
    }
    const Bytes gz = crypto::gzipCompress(data);
    // A 10-byte header and an 8-byte trailer (CRC-32 and length) enclose the data of a gzip
    // member.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1f);
    EXPECT_EQ(gz[1], 0x8b);
    EXPECT_EQ(gz[2], 0x08);
    EXPECT_EQ(crypto::inflate(gz, data.size()), data);
  }
}

TEST(Zlib, DeflateRefusesAnUnknownLevel) {
  // zlib knows the levels -1 (default) to 9, so -2 and 10 are the nearest values outside on either
  // side.
  for (int level : {-2, 10, 100}) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(crypto::deflateZlib(asBytes("data"), level).empty());
  }
}

TEST(Zlib, InflatesStreamsMadeByOtherTools) {
  // Python's zlib.compress(b"hello, world") and `gzip -n -9` of a one-line file.
  EXPECT_EQ(crypto::inflate(fromHex("789ccb48cdc9c9d75128cf2fca4901001d540489"), kNoCap),
            asBytes("hello, world"));
  EXPECT_EQ(crypto::inflate(fromHex("1f8b0800000000000203cb48cdc9c957482bcacf5528c9485548afca2c5028c9cfcf"
                                    "e102005f711bba19000000"),
                            kNoCap),
            asBytes("hello from the gzip tool\n"));
}

TEST(Zlib, InflateRefusesTruncatedStreams) {
  const Bytes data = text(100'000);
  for (const Bytes& stream : {crypto::deflateZlib(data), crypto::gzipCompress(data)}) {
    // The cuts leave nothing, part of a header, a bare header, half of the data, or all of the
    // data with an incomplete trailer. In the last two cases the whole content could be produced,
    // but its check values cannot be verified, so it must still be refused.
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{10}, stream.size() / 2,
                             stream.size() - 4, stream.size() - 1}) {
      SCOPED_TRACE(testing::Message() << "kept " << keep << " of " << stream.size());
      EXPECT_FALSE(crypto::inflate(ByteView(stream).first(keep), kNoCap));
    }
  }
}

TEST(Zlib, InflateRefusesCorruptDataAndPresetDictionaries) {
  const Bytes data = text(10'000);
  const Bytes z = crypto::deflateZlib(data);
  const Bytes gz = crypto::gzipCompress(data);
  // Takes the bytes by value, so `z` and `gz` stay sound for the next case.
  auto flipped = [](Bytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
  };
  // The positions follow the formats. A zlib header read as a big-endian number is a multiple of
  // 31 (0x789c is 31 * 996), which flipping the lowest bit of its second byte breaks. The last
  // byte of a zlib stream belongs to the Adler-32. A gzip member ends with the CRC-32 at size - 8
  // and the content length at size - 4.
  const std::pair<std::string, Bytes> cases[] = {
      {"zlib header check", flipped(z, 1)},
      {"zlib data", flipped(z, z.size() / 2)},
      {"zlib checksum", flipped(z, z.size() - 1)},
      {"gzip method", flipped(gz, 2)},
      {"gzip data", flipped(gz, gz.size() / 2)},
      {"gzip crc", flipped(gz, gz.size() - 8)},
      {"gzip length", flipped(gz, gz.size() - 4)},
      {"plain text", asBytes("just some text, no stream at all")},
      {"preset dictionary", deflateWithDictionary("a dictionary word", "dictionary word")},
  };
  for (const auto& [name, stream] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(crypto::inflate(stream, kNoCap));
  }
}

TEST(Zlib, InflateKeepsWithinTheCap) {
  struct Case {
    std::string name;
    Bytes content;
    std::size_t cap;
    bool accepted;
  };
  const Case cases[] = {
      {"1 MiB of zeros, 64 KiB cap", Bytes(1 << 20, 0), 64 * 1024, false},
      {"content exactly at the cap", Bytes(1 << 20, 0), 1 << 20, true},
      {"one byte over the cap", Bytes(1 << 20, 0), (1 << 20) - 1, false},
      {"text at the cap", text(300'000), 300'000, true},
      {"noise at the cap", noise(100'000), 100'000, true},
      {"noise over the cap", noise(100'000), 99'999, false},
      {"empty content, zero cap", Bytes{}, 0, true},
      {"one byte, zero cap", Bytes{7}, 0, false},
      {"one byte, cap of one", Bytes{7}, 1, true},
  };
  for (const Case& c : cases) {
    for (const Bytes& stream : {crypto::deflateZlib(c.content), crypto::gzipCompress(c.content)}) {
      // Both kinds come from the same content, and the first byte tells them apart in the trace:
      // 0x1f for gzip, 0x78 for zlib.
      SCOPED_TRACE(c.name + (stream[0] == 0x1f ? " (gzip)" : " (zlib)"));
      const auto out = crypto::inflate(stream, c.cap);
      ASSERT_EQ(out.has_value(), c.accepted);
      if (out) {
        EXPECT_EQ(*out, c.content);
        // The cap limits the memory held as well as the size: a buffer that grows by doubling past
        // the cap would fail here even with the right content.
        EXPECT_LE(out->capacity(), c.cap);
      }
    }
  }
}

TEST(Zlib, InflateIgnoresFillerAfterAZlibStream) {
  // A reply body: a zlib stream padded with zeros to the cipher block, enciphered and deciphered.
  const Bytes key = asBytes("0123456789abcdef");
  const Bytes content = asBytes(R"({"s":1,"f":"enter","d":{}})");
  Bytes body = crypto::deflateZlib(content);
  // Rounds up to the next multiple of 16 and always adds something: 33 bytes become 48, and 32
  // also become 48. There is filler to ignore whatever size the compressor yields.
  body.resize((body.size() / 16 + 1) * 16, 0);
  const auto deciphered = crypto::aes128EcbDecrypt(*crypto::aes128EcbEncrypt(body, key), key);
  ASSERT_TRUE(deciphered);
  EXPECT_EQ(crypto::inflate(*deciphered, kNoCap), content);

  // Whatever follows a zlib stream is not read, a gzip member included.
  EXPECT_EQ(crypto::inflate(concat({crypto::deflateZlib(content), crypto::gzipCompress(asBytes("more"))}), kNoCap),
            content);
}

TEST(Zlib, InflateJoinsGzipMembersAndIgnoresWhatFollowsThem) {
  const Bytes a = asBytes("first member, ");
  const Bytes b = text(50'000);
  const Bytes gzA = crypto::gzipCompress(a);
  const Bytes gzB = crypto::gzipCompress(b);
  const Bytes ab = concat({a, b});
  // Zero bytes do not start a gzip member, so they end the joining.
  const Bytes zeros(11, 0);

  EXPECT_EQ(crypto::inflate(concat({gzA, gzB}), kNoCap), ab);
  EXPECT_EQ(crypto::inflate(concat({gzA, gzB, zeros}), kNoCap), ab);
  // Joining stops at the first bytes that are not a member, so the sound one behind the zeros is
  // not reached.
  EXPECT_EQ(crypto::inflate(concat({gzA, zeros, gzB}), kNoCap), a);
  // One byte of the two-byte gzip mark is not yet a member, so it counts as filler. With both
  // bytes present a member has begun, and its missing rest makes the whole input fail.
  EXPECT_EQ(crypto::inflate(concat({gzA, Bytes{0x1f}}), kNoCap), a);
  EXPECT_EQ(crypto::inflate(concat({gzA, crypto::deflateZlib(b)}), kNoCap), a);

  // A following member is held to the same rules as the first one.
  EXPECT_FALSE(crypto::inflate(concat({gzA, Bytes{0x1f, 0x8b}}), kNoCap));
  EXPECT_FALSE(crypto::inflate(concat({gzA, ByteView(gzB).first(gzB.size() - 1)}), kNoCap));
  Bytes badB = gzB;
  // Hits the first byte of the second member's CRC-32: the sound first member does not rescue the
  // result.
  badB[badB.size() - 8] ^= 0x01;
  EXPECT_FALSE(crypto::inflate(concat({gzA, badB}), kNoCap));
  EXPECT_FALSE(crypto::inflate(concat({gzA, gzB}), ab.size() - 1));  // the cap counts all members
  EXPECT_EQ(crypto::inflate(concat({gzA, gzB}), ab.size()), ab);
}

// One inflater through a run of streams of both kinds, sound and refused
// (a refusal leaves zlib's state in the middle of a stream, and a gzip file
// of two members resets it on the way): each answer is the one the free
// function gives for the same stream on its own.
TEST(Zlib, InflaterKeptAcrossStreamsAnswersAsAFreshOne) {
  const Bytes a = text(40'000);
  const Bytes b = asBytes(R"({"s":1,"f":"enter","d":{}})");
  const Bytes z = crypto::deflateZlib(a);
  const Bytes gz = crypto::gzipCompress(b);
  Bytes corrupt = z;
  corrupt[corrupt.size() / 2] ^= 0x01;
  // The order matters: sound streams follow refused ones, so state left over from a failure would
  // spoil the next answer. Under the 64 KiB cap the 40,000 bytes of `a` fit, also when joined to
  // `b`, while 70,000 zeros do not.
  const std::pair<std::string, Bytes> streams[] = {
      {"zlib", z},
      {"truncated gzip", Bytes(gz.begin(), gz.end() - 5)},
      {"gzip", gz},
      {"corrupt zlib", corrupt},
      {"zlib after a corrupt one", z},
      {"two gzip members", concat({gz, crypto::gzipCompress(a)})},
      {"over the cap", crypto::deflateZlib(Bytes(70'000, 0))},
      {"plain text", asBytes("no stream")},
      {"gzip last", gz},
      {"empty zlib content", crypto::deflateZlib(Bytes{})},
  };
  crypto::Inflater inflater;
  for (const auto& [name, stream] : streams) {
    SCOPED_TRACE(name);
    // Compares optionals, so two refusals are equal and a refusal never equals empty content.
    EXPECT_EQ(inflater.inflate(stream, 64 * 1024), crypto::inflate(stream, 64 * 1024));
  }
  // The loop only compares the two ways of inflating with each other; these last calls compare
  // with the known content.
  EXPECT_EQ(inflater.inflate(z, kNoCap), a);
  EXPECT_EQ(inflater.inflate(gz, kNoCap), b);
}

// GoogleTest builds a new fixture object for each test, so tests do not share `dir_`. `write`
// returns the full path, which lets a call to it stand directly as the argument of the read.
class ReadGzipFile : public testing::Test {
 protected:
  std::filesystem::path write(const std::string& name, ByteView bytes) {
    const auto path = dir_ / name;
    vxtest::writeFile(path, asString(bytes));
    return path;
  }
  vxtest::TempDir dir_;
};

TEST_F(ReadGzipFile, ReadsAFileWrittenByTheGzipTool) {
  EXPECT_EQ(crypto::readGzipFile(vxtest::fixture("crypto/hello.txt.gz"), 1024),
            asBytes("hello from the gzip tool\n"));
}

TEST_F(ReadGzipFile, ReadsWholeContentUpToTheCap) {
  const Bytes content = text(512 * 1024);
  const auto path = write("big.gz", crypto::gzipCompress(content));
  EXPECT_EQ(crypto::readGzipFile(path, content.size()), content);
  EXPECT_FALSE(crypto::readGzipFile(path, content.size() - 1));

  // The compressed file is only about 1 KiB, well below the cap, so the refusal has to come from
  // counting inflated bytes and not from the file size.
  const Bytes bomb = crypto::gzipCompress(Bytes(1 << 20, 0));
  EXPECT_FALSE(crypto::readGzipFile(write("zeros.gz", bomb), 64 * 1024));
}

TEST_F(ReadGzipFile, ReadsAFileThatIsNotGzipAsItStands) {
  // The first noise byte is 60 (0x3c), not 0x1f, so the file cannot be taken for gzip.
  const Bytes plain = noise(200'000);
  const Bytes zlibStream = crypto::deflateZlib(asBytes("zlib, not gzip"));
  EXPECT_EQ(crypto::readGzipFile(write("plain.bin", plain), plain.size()), plain);
  EXPECT_FALSE(crypto::readGzipFile(write("plain2.bin", plain), plain.size() - 1));
  // An empty file is valid content even under a cap of zero, not a failure.
  EXPECT_EQ(crypto::readGzipFile(write("empty", {}), 0), Bytes{});
  EXPECT_EQ(crypto::readGzipFile(write("one", Bytes{0x1f}), 10), Bytes{0x1f});
  // Only gzip is unpacked here: a zlib stream comes back still compressed.
  EXPECT_EQ(crypto::readGzipFile(write("stream.z", zlibStream), 100), zlibStream);
}

TEST_F(ReadGzipFile, RefusesMissingUnreadableTruncatedAndCorruptFiles) {
  const Bytes gz = crypto::gzipCompress(text(100'000));
  Bytes corrupt = gz;
  corrupt[corrupt.size() / 2] ^= 0x01;
  EXPECT_FALSE(crypto::readGzipFile(dir_ / "missing.gz", kNoCap));
  EXPECT_FALSE(crypto::readGzipFile(dir_.path(), kNoCap));
  // Loses three of the four bytes of the length field, with data and CRC complete.
  EXPECT_FALSE(crypto::readGzipFile(write("cut.gz", ByteView(gz).first(gz.size() - 3)), kNoCap));
  EXPECT_FALSE(crypto::readGzipFile(write("corrupt.gz", corrupt), kNoCap));
  // The gzip mark commits the reader: with it, an incomplete header is an error, whereas the lone
  // 0x1f of the test above is returned as plain content.
  EXPECT_FALSE(crypto::readGzipFile(write("header.gz", Bytes{0x1f, 0x8b, 0x08}), kNoCap));
}

TEST_F(ReadGzipFile, JoinsMembersWhereverTheyFallInTheFile) {
  const Bytes a = noise(60'000, 7);
  const Bytes b = asBytes("second member");
  const Bytes gzB = crypto::gzipCompress(b);
  const Bytes ab = concat({a, b});
  // The first member gets a stored file name of varying length so that the
  // second one begins on either side of a 64 KiB piece of the file.
  const Bytes deflated = crypto::gzipCompress(a);
  const std::size_t plainSize = deflated.size() + 1;  // with an empty name
  // Keeps `end - plainSize` below from wrapping around, as both are unsigned; the smallest `end`
  // is 65,534.
  ASSERT_LT(plainSize, 65'530u);
  // At 65,534 both mark bytes of the second member close the first piece, at 65,535 the mark is
  // split between the pieces, and from 65,536 on it lies wholly in the second.
  for (std::size_t end : {65'534u, 65'535u, 65'536u, 65'537u, 65'538u}) {
    SCOPED_TRACE(end);
    // Optional fields sit between the fixed 10-byte header and the deflate data, so the member is
    // split there and the zero-terminated name put in. The CRC-32 in the trailer covers only the
    // content and stays valid.
    Bytes gzA(deflated.begin(), deflated.begin() + 10);
    gzA[3] |= 0x08;  // FNAME
    gzA.insert(gzA.end(), end - plainSize, 'n');
    gzA.push_back(0);
    gzA.insert(gzA.end(), deflated.begin() + 10, deflated.end());
    ASSERT_EQ(gzA.size(), end);
    const Bytes zeros(5, 0);
    EXPECT_EQ(crypto::readGzipFile(write("two.gz", concat({gzA, gzB, zeros})), kNoCap), ab);
  }
}

}  // namespace
