/*
 * Tests the readers that unpack compressed data: "VXZ!" containers, gzip files, and streams in
 * memory. Inputs are built here by compressing generated bytes, then cut, altered or given a false
 * header to check the refusals. Each result is held in an Answer, whose buffer starts at a made-up
 * address so that a reader which forgets to set it is noticed. The file readers answer -1 on
 * failure and the memory functions answer 0; both leave a null buffer.
 */
#include "engine/support/vxCompressedReaders.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/crypto/Zlib.h"
#include "tests/support/TempDir.h"

namespace {

using platform::Bytes;

// Bytes that hardly compress (a simple LCG).
Bytes noise(std::size_t n, std::uint32_t seed = 1) {
  Bytes out(n);
  for (auto& b : out) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods
    // and would compress well.
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return out;
}

std::string asText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A "VXZ!" container: magic, type, version, reserved, length, payload.
std::string container(std::uint16_t type, std::uint16_t version, std::uint32_t length, const Bytes& payload,
                      const std::string& magic = "VXZ!") {
  std::string file = magic;
  // Numbers are stored high byte first. Version 0x100 becomes 01 00, so a reader that looked at
  // the low byte alone would take it for version 0.
  file += static_cast<char>(type >> 8);
  file += static_cast<char>(type & 0xff);
  file += static_cast<char>(version >> 8);
  file += static_cast<char>(version & 0xff);
  // The reserved bytes are deliberately not zero; the good containers must load all the same.
  file += std::string(4, '\x7f');
  // A length of 70000 is 0x11170 and is written as 00 01 11 70. The header comes to 4 + 2 + 2 + 4
  // + 4 = 16 bytes.
  for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>(length >> shift & 0xff);
  return file + asText(payload);
}

// What a reader answered: its length and its buffer, freed at the end.
struct Answer {
  long long length = 0;
  unsigned char* buffer = reinterpret_cast<unsigned char*>(1);  // a reader must overwrite it
  ~Answer() {
    // The made-up address was never allocated and must not reach free, while a null pointer may.
    if (buffer != reinterpret_cast<unsigned char*>(1)) std::free(buffer);
  }
  // Needs a length of 0 or more: -1 would turn into a huge size. Tests therefore stop on a wrong
  // length with ASSERT before they call it.
  std::string text() const {
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
  }
};

class vxCompressedReadersTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    vxtest::writeFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }
  vxtest::TempDir dir_;
};

// The payload is a zlib stream, and the stored length is that of the content after unpacking, not
// of the payload.
TEST_F(vxCompressedReadersTest, ContainersOfVersionsZeroToTwoLoad) {
  const Bytes content = noise(70000);
  for (std::uint16_t version : {0, 1, 2}) {
    const std::string path = write("ok.vxz", container(0, version, 70000, platform::crypto::deflateZlib(content)));
    Answer a;
    a.length = vxReadVXZContainer(path.c_str(), &a.buffer);
    ASSERT_EQ(a.length, 70000) << version;
    EXPECT_EQ(a.text(), asText(content));
  }
}

TEST_F(vxCompressedReadersTest, BadContainersAreRefused) {
  const Bytes content = noise(1000);
  const Bytes zlib = platform::crypto::deflateZlib(content);
  // Takes away the 4-byte checksum at the end of the zlib stream and some of the data before it.
  Bytes truncated(zlib.begin(), zlib.end() - 10);
  struct Case {
    const char* name;
    std::string file;
  };
  // The cases start from a container that would load, with type 0, version 2, length 1000 and this
  // zlib stream, and spoil a part of it. The length must match exactly, so 999 and 1001 both fail.
  // 15 bytes is one short of the header, and a gzip stream is refused here although
  // vxInflateBuffer accepts one.
  const Case cases[] = {
      {"version 3", container(0, 3, 1000, zlib)},
      {"version 0x100", container(0, 0x100, 1000, zlib)},
      {"compression type 1", container(1, 2, 1000, zlib)},
      {"wrong magic", container(0, 2, 1000, zlib, "VXZ?")},
      {"15 bytes", container(0, 2, 0, {}).substr(0, 15)},
      {"empty file", ""},
      {"header only", container(0, 2, 1000, {})},
      {"length above the cap", container(0, 2, kVxMaxInflatedSize + 1, zlib)},
      {"content longer than the length", container(0, 2, 999, zlib)},
      {"content shorter than the length", container(0, 2, 1001, zlib)},
      {"truncated stream", container(0, 2, 1000, truncated)},
      {"gzip payload", container(0, 2, 1000, platform::crypto::gzipCompress(content))},
      {"payload not compressed", container(0, 2, 1000, content)},
  };
  for (const Case& c : cases) {
    const std::string path = write("bad.vxz", c.file);
    Answer a;
    a.length = vxReadVXZContainer(path.c_str(), &a.buffer);
    EXPECT_EQ(a.length, -1) << c.name;
    EXPECT_EQ(a.buffer, nullptr) << c.name;
  }
  Answer missing;
  missing.length = vxReadVXZContainer((dir_ / "missing.vxz").c_str(), &missing.buffer);
  EXPECT_EQ(missing.length, -1);
  EXPECT_EQ(missing.buffer, nullptr);
}

TEST_F(vxCompressedReadersTest, GzipFilesReadWhole) {
  // Exactly one first read's worth (512 KB), and sizes either side of it.
  for (std::size_t size : {std::size_t{524288}, std::size_t{524287}, std::size_t{524289}, std::size_t{1300000}}) {
    // The size doubles as the seed, so the contents differ from one round to the next and a result
    // left over from an earlier round would not match.
    const Bytes content = noise(size, static_cast<std::uint32_t>(size));
    const std::string path = write("file.gz", asText(platform::crypto::gzipCompress(content)));
    Answer a;
    a.length = vxReadGzipFile(path.c_str(), &a.buffer);
    ASSERT_EQ(a.length, static_cast<long long>(size));
    EXPECT_EQ(a.text(), asText(content)) << size;
  }
  // Empty content reads as 0 bytes, with a buffer to free.
  Answer empty;
  // Even empty content makes a file with a gzip header and trailer, so this is a valid file and
  // not an empty one.
  const std::string emptyPath = write("empty.gz", asText(platform::crypto::gzipCompress({})));
  empty.length = vxReadGzipFile(emptyPath.c_str(), &empty.buffer);
  EXPECT_EQ(empty.length, 0);
  EXPECT_NE(empty.buffer, nullptr);
}

TEST_F(vxCompressedReadersTest, TruncatedOrMissingGzipFilesAreRefusedWhole) {
  const Bytes gz = platform::crypto::gzipCompress(noise(600000));
  // A gzip file ends in 8 bytes, the checksum and then the length. Cutting 4 leaves the whole
  // content but loses the length, and the file is still refused. 12 bytes are little more than the
  // 10-byte fixed header. With 600000 bytes of content, the longest cut fails after a first full
  // read, so that data must be given up as well.
  for (std::size_t keep : {gz.size() - 4, gz.size() / 2, std::size_t{12}}) {
    const std::string path = write("cut.gz", asText(Bytes(gz.begin(), gz.begin() + static_cast<long>(keep))));
    Answer a;
    a.length = vxReadGzipFile(path.c_str(), &a.buffer);
    EXPECT_EQ(a.length, -1) << keep;
    EXPECT_EQ(a.buffer, nullptr) << keep;
  }
  Answer missing;
  missing.length = vxReadGzipFile((dir_ / "missing.gz").c_str(), &missing.buffer);
  EXPECT_EQ(missing.length, -1);
  EXPECT_EQ(missing.buffer, nullptr);
  EXPECT_EQ(vxReadGzipFile(nullptr, &missing.buffer), -1);
}

TEST(vxInflateTest, InflatesZlibAndGzipWhateverTheHint) {
  const Bytes content = noise(300000);
  for (const Bytes& stream : {platform::crypto::deflateZlib(content), platform::crypto::gzipCompress(content)}) {
    // The hint is merely a starting size. From 1 or 4096 the output has to grow to 300000 bytes,
    // 300000 fits exactly, and 1 << 22 is far too large; the length returned is the real one each
    // time.
    for (std::uint32_t hint : {1u, 4096u, 300000u, 1u << 22}) {
      Answer a;
      a.length = vxInflateWithSizeHint(stream.data(), static_cast<std::uint32_t>(stream.size()), &a.buffer, hint);
      ASSERT_EQ(a.length, 300000) << hint;
      EXPECT_EQ(a.text(), asText(content));
    }
    Answer b;
    b.length = vxInflateBuffer(stream.data(), static_cast<std::uint32_t>(stream.size()), &b.buffer);
    EXPECT_EQ(b.length, 300000);
  }
}

// Failure is 0 here, not -1, so a valid stream of empty content cannot be told from a bad one; the
// case "empty content" fixes that behaviour.
TEST(vxInflateTest, BadStreamsAnswerZeroAndNoBuffer) {
  const Bytes stream = platform::crypto::deflateZlib(noise(5000));
  Bytes corrupt = stream;
  // The XOR is sure to change the byte. The stream then either fails to decode or unpacks to
  // content that does not match zlib's checksum.
  corrupt[corrupt.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    Bytes input;
  };
  const Case cases[] = {
      {"truncated", Bytes(stream.begin(), stream.end() - 20)},
      {"header only", Bytes(stream.begin(), stream.begin() + 2)},
      {"corrupt", corrupt},
      {"not a stream", noise(100)},
      {"empty content", platform::crypto::deflateZlib({})},
  };
  for (const Case& c : cases) {
    Answer a;
    a.length = vxInflateWithSizeHint(c.input.data(), static_cast<std::uint32_t>(c.input.size()), &a.buffer, 16);
    EXPECT_EQ(a.length, 0) << c.name;
    EXPECT_EQ(a.buffer, nullptr) << c.name;
  }
  Answer none;
  none.length = vxInflateBuffer(nullptr, 10, &none.buffer);
  EXPECT_EQ(none.length, 0);
  EXPECT_EQ(none.buffer, nullptr);
}

TEST(vxInflateTest, ContentAboveTheCapIsRefused) {
  // One byte above the cap. Zeros shrink to a small fraction of their size, so a short stream asks
  // for more than is allowed and the limit has to be applied to the output.
  const Bytes zeros(std::size_t{kVxMaxInflatedSize} + 1, 0);
  const Bytes stream = platform::crypto::deflateZlib(zeros, 1);
  Answer a;
  a.length = vxInflateBuffer(stream.data(), static_cast<std::uint32_t>(stream.size()), &a.buffer);
  EXPECT_EQ(a.length, 0);
  EXPECT_EQ(a.buffer, nullptr);
}

}  // namespace
