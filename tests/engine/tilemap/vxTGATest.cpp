/*
 * Feeds TGA files to vxLoadTGAImage, some stored as fixtures and some built byte by byte in a
 * temporary directory, and compares the status and the decoded bytes. A load that fails still
 * yields an object whose status gives the reason, so the tests look at the status before the
 * pixels. The returned pointer owns the image and frees it when it leaves scope. Pixels come back
 * bottom row first, with 24-bit and 32-bit colour in red-green-blue order.
 */
#include "engine/tilemap/vxTGA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

struct FreeTGA {
  void operator()(sImageTGA* info) const { vxFreeTGAImage(info); }
};
using TGA = std::unique_ptr<sImageTGA, FreeTGA>;

TGA load(const std::filesystem::path& path) { return TGA(vxLoadTGAImage(path.string().c_str())); }

// An 18-byte header followed by `data`.
std::string tgaFile(int type, int width, int height, int bits, int descriptor, const std::vector<int>& data) {
  // Bytes not set below stay zero, among them the length of the image ID, so the pixel data starts
  // right at byte 18.
  std::string bytes(18, '\0');
  bytes[2] = static_cast<char>(type);
  // Sizes are stored low byte first: 32767 becomes ff 7f, and -1 becomes ff ff, which the loader
  // has to take as negative.
  bytes[12] = static_cast<char>(width & 0xff);
  bytes[13] = static_cast<char>((width >> 8) & 0xff);
  bytes[14] = static_cast<char>(height & 0xff);
  bytes[15] = static_cast<char>((height >> 8) & 0xff);
  bytes[16] = static_cast<char>(bits);
  bytes[17] = static_cast<char>(descriptor);
  for (int b : data) bytes.push_back(static_cast<char>(b));
  return bytes;
}

std::vector<std::uint8_t> pixels(const sImageTGA& info) {
  // 7 x 1 pixels at 24 bits give 21 bytes. Nothing here tests info.pixels, so callers must know it
  // is not null.
  const std::size_t n = static_cast<std::size_t>(info.width) * info.height * (info.bitsPerPixel / 8u);
  return std::vector<std::uint8_t>(info.pixels, info.pixels + n);
}

TEST(vxTGATest, RunPacketRepeatsItsPixelAndRawPacketReadsEach) {
  // 0x83 and one pixel, then 0x02 and three pixels, blue-green-red in the file.
  TGA tga = load(vxtest::fixture("tga/rle-run-and-raw.tga"));
  ASSERT_TRUE(tga);
  ASSERT_EQ(tga->status, kVxTGAOk);
  EXPECT_EQ(tga->imageType, 10);
  EXPECT_EQ(tga->width, 7);
  EXPECT_EQ(tga->height, 1);
  // 0x83 has the run bit set and a count of 3 + 1 = 4; 0x02 is a raw packet of 2 + 1 = 3, so the
  // two fill the seven pixels.
  EXPECT_EQ(pixels(*tga), (std::vector<std::uint8_t>{10, 20, 30, 10, 20, 30, 10, 20, 30, 10, 20, 30,  //
                                                     1,  2,  3,  4,  5,  6,  7,  8,  9}));
}

TEST(vxTGATest, TopFirstFileLoadsAsTheSamePictureStoredBottomFirst) {
  TGA top = load(vxtest::fixture("tga/top-first.tga"));
  TGA bottom = load(vxtest::fixture("tga/bottom-first.tga"));
  ASSERT_TRUE(top && bottom);
  ASSERT_EQ(top->status, kVxTGAOk);
  ASSERT_EQ(bottom->status, kVxTGAOk);
  // No flip is left for the caller, since the loaded rows are already bottom first.
  EXPECT_EQ(top->needsFlip, 0);
  EXPECT_EQ(pixels(*top), pixels(*bottom));
  // Row 0 is the bottom row: white, black, grey.
  EXPECT_EQ(pixels(*top), (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 128, 128, 128,  //
                                                     255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(vxTGATest, PixelDepthsBelow24BitsKeepTheirByteOrder) {
  vxtest::TempDir dir;
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::uint8_t> expected;
  };
  // 0x82 is a run of three. Descriptor 0x20 marks the top row as first, so rows 1, 2, 3 come out
  // as 3, 2, 1 with the middle one in place. Red and blue change places at 32 bits, but the two
  // bytes of a 16-bit pixel do not.
  const std::vector<Case> cases = {
      {"grey 8", tgaFile(3, 2, 1, 8, 0, {7, 9}), {7, 9}},
      {"grey run", tgaFile(10, 3, 1, 8, 0, {0x82, 5}), {5, 5, 5}},
      {"16-bit", tgaFile(2, 1, 1, 16, 0, {1, 2}), {1, 2}},
      {"32-bit keeps alpha last", tgaFile(2, 1, 1, 32, 0, {1, 2, 3, 4}), {3, 2, 1, 4}},
      {"odd height flips", tgaFile(3, 1, 3, 8, 0x20, {1, 2, 3}), {3, 2, 1}},
  };
  for (const Case& c : cases) {
    vxtest::writeFile(dir / "a.tga", c.file);
    TGA tga = load(dir / "a.tga");
    ASSERT_TRUE(tga);
    ASSERT_EQ(tga->status, kVxTGAOk) << c.name;
    EXPECT_EQ(pixels(*tga), c.expected) << c.name;
  }
}

TEST(vxTGATest, RefusedFilesReportTheirStatus) {
  vxtest::TempDir dir;
  const std::vector<int> onePixel = {1, 2, 3};
  struct Case {
    const char* name;
    std::string file;
    std::int32_t status;
  };
  // 32767 x 32767 x 4 is 4,294,705,156 bytes. The file holds three, yet a memory error is expected
  // and not a read error, so the size must be refused before pixels are read.
  const std::vector<Case> cases = {
      {"indexed colour", tgaFile(1, 1, 1, 24, 0, onePixel), kVxTGAErrorIndexed},
      {"run-length grey (11)", tgaFile(11, 1, 1, 24, 0, onePixel), kVxTGAErrorUnsupported},
      {"no image (0)", tgaFile(0, 1, 1, 24, 0, onePixel), kVxTGAErrorUnsupported},
      {"zero width", tgaFile(2, 0, 1, 24, 0, onePixel), kVxTGAErrorUnsupported},
      {"negative height", tgaFile(2, 1, -1, 24, 0, onePixel), kVxTGAErrorUnsupported},
      {"pixels of no bytes", tgaFile(2, 1, 1, 4, 0, onePixel), kVxTGAErrorUnsupported},
      {"more pixel bytes than allowed", tgaFile(2, 32767, 32767, 32, 0, onePixel), kVxTGAErrorMemory},
      {"header cut short", tgaFile(2, 1, 1, 24, 0, {}).substr(0, 10), kVxTGAErrorRead},
      {"empty file", "", kVxTGAErrorRead},
  };
  for (const Case& c : cases) {
    vxtest::writeFile(dir / "a.tga", c.file);
    TGA tga = load(dir / "a.tga");
    ASSERT_TRUE(tga);
    EXPECT_EQ(tga->status, c.status) << c.name;
  }
  TGA missing = load(dir / "missing.tga");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, kVxTGAErrorFileOpen);
  EXPECT_EQ(missing->pixels, nullptr);
}

TEST(vxTGATest, FileEndingInsideThePixelsFailsAndLeavesTheRestZero) {
  vxtest::TempDir dir;
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::uint8_t> expected;
  };
  // Pixels read before the end are kept, in red-green-blue order; 0x02 promises three pixels, gets
  // two and leaves the third zero.
  const std::vector<Case> cases = {
      {"raw, one of two pixels", tgaFile(2, 2, 1, 24, 0, {1, 2, 3}), {3, 2, 1, 0, 0, 0}},
      {"run-length, no second header", tgaFile(10, 2, 1, 24, 0, {0x00, 1, 2, 3}), {3, 2, 1, 0, 0, 0}},
      {"run-length, raw packet short a pixel", tgaFile(10, 3, 1, 8, 0, {0x02, 4, 5}), {4, 5, 0}},
      {"run-length, run without its pixel", tgaFile(10, 2, 1, 8, 0, {0x81}), {0, 0}},
  };
  for (const Case& c : cases) {
    vxtest::writeFile(dir / "a.tga", c.file);
    TGA tga = load(dir / "a.tga");
    ASSERT_TRUE(tga);
    EXPECT_EQ(tga->status, kVxTGAErrorRead) << c.name;
    ASSERT_NE(tga->pixels, nullptr) << c.name;
    EXPECT_EQ(pixels(*tga), c.expected) << c.name;
  }
}

}  // namespace
