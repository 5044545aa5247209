/*
 * Writes small pictures through the PNG test helper, decodes the files again and compares the
 * pixels, while a counter of encodings shows whether an already encoded picture was reused. Pixel
 * buffers go in with a row stride, and the expected result is the same buffer with the row padding
 * cut out. The encoding count outlives a single write, so the tests compare differences from a
 * value they read themselves. A picture that is expected to raise the count must therefore not
 * have been written before.
 */
#include "tests/support/TestPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/PngCodec.h"
#include "tests/support/TempDir.h"

namespace {

// width x height pixels whose bytes count up from `seed`, each row followed
// by `padding` bytes of 0xEE that are not part of the picture.
std::vector<std::uint8_t> countingPixels(int width, int height, std::size_t padding, std::uint8_t seed) {
  // The padding does not advance the count, so buffers that differ only in padding hold the same
  // picture. With width 5 and seed 1, row 0 runs from 1 to 20 and row 1 starts at 21, whatever the
  // padding.
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < width * 4; ++i) bytes.push_back(static_cast<std::uint8_t>(seed + y * width * 4 + i));
    bytes.insert(bytes.end(), padding, 0xEE);
  }
  return bytes;
}

std::vector<std::uint8_t> rowsWithoutPadding(const std::vector<std::uint8_t>& bytes, int width, int height,
                                             std::size_t stride) {
  // The stride is in bytes and must be at least width * 4, and the buffer must reach the end of
  // the last row's pixels.
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < height; ++y) {
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride);
    rows.insert(rows.end(), begin, begin + width * 4);
  }
  return rows;
}

std::vector<std::uint8_t> decoded(const std::filesystem::path& file) {
  const std::string bytes = vxtest::readFile(file);
  const auto image = platform::decodePng(platform::asView(bytes));
  // A file that does not decode gives an empty vector, which cannot equal the non-empty pixels the
  // tests expect.
  return image ? image->rgba : std::vector<std::uint8_t>{};
}

TEST(TestPngTest, EachDistinctPictureIsEncodedOnceAndEveryFileDecodesToItsOwnPixels) {
  vxtest::TempDir dir;
  const std::size_t stride = 5 * 4 + 8;
  const auto picture = countingPixels(5, 3, 8, 1);
  auto changed = picture;
  // Byte 34 is byte 6 of the second row, inside its 20 pixel bytes, so it goes from 27 to 228. A
  // flip at byte 20 to 27 would touch only padding and leave the picture the same.
  changed[stride + 6] ^= 0xFF;  // one byte of the second row
  const auto padded = countingPixels(5, 3, 4, 1);  // the same pixels, another stride
  const std::size_t before = vxtest::testPngEncodings();

  // The test does not create the folders a and b itself, so the writer has to.
  ASSERT_TRUE(vxtest::writeTestPng(dir / "a/first.png", picture.data(), 5, 3, stride));
  EXPECT_EQ(vxtest::testPngEncodings(), before + 1);
  ASSERT_TRUE(vxtest::writeTestPng(dir / "b/again.png", padded.data(), 5, 3, 5 * 4 + 4));
  EXPECT_EQ(vxtest::testPngEncodings(), before + 1) << "the same picture is encoded once";
  EXPECT_EQ(vxtest::readFile(dir / "a/first.png"), vxtest::readFile(dir / "b/again.png"));
  ASSERT_TRUE(vxtest::writeTestPng(dir / "a/changed.png", changed.data(), 5, 3, stride));
  EXPECT_EQ(vxtest::testPngEncodings(), before + 2);
  // Same bytes, other shape: another picture.
  ASSERT_TRUE(vxtest::writeTestPng(dir / "a/tall.png", picture.data(), 3, 5, 3 * 4));
  // Read as 3 x 5 with a stride of 12, the first 60 bytes include both 8-byte paddings as pixels,
  // which is why the expected pixels below are a plain prefix of the buffer.
  EXPECT_EQ(vxtest::testPngEncodings(), before + 3);

  EXPECT_EQ(decoded(dir / "a/first.png"), rowsWithoutPadding(picture, 5, 3, stride));
  EXPECT_EQ(decoded(dir / "a/changed.png"), rowsWithoutPadding(changed, 5, 3, stride));
  EXPECT_EQ(decoded(dir / "a/tall.png"), std::vector<std::uint8_t>(picture.begin(), picture.begin() + 3 * 5 * 4));
  const auto encoded = platform::encodePng(picture.data(), 5, 3, stride);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(vxtest::readFile(dir / "a/first.png"), std::string(encoded->begin(), encoded->end()));

  // Written again over a file: the new picture replaces it, nothing else is left.
  ASSERT_TRUE(vxtest::writeTestPng(dir / "a/first.png", changed.data(), 5, 3, stride));
  EXPECT_EQ(decoded(dir / "a/first.png"), rowsWithoutPadding(changed, 5, 3, stride));
  // The folder holds first, changed and tall; a temporary file left behind by the replacement
  // would make it four.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir / "a")) ++files;
  EXPECT_EQ(files, 3);
}

TEST(TestPngTest, PicturesThatCannotBeEncodedOrWrittenAreRefused) {
  vxtest::TempDir dir;
  const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
  EXPECT_FALSE(vxtest::writeTestPng(dir / "null.png", nullptr, 4, 4, 16));
  EXPECT_FALSE(vxtest::writeTestPng(dir / "empty.png", pixels.data(), 0, 4, 16));
  // Four pixels need 16 bytes, so a stride of 15 would make the rows overlap.
  EXPECT_FALSE(vxtest::writeTestPng(dir / "short-stride.png", pixels.data(), 4, 4, 15));
  vxtest::writeFile(dir / "blocker", "a file, not a folder");
  // A regular file stands where the parent folder would have to be, so the path cannot be created.
  EXPECT_FALSE(vxtest::writeTestPng(dir / "blocker/inside.png", pixels.data(), 4, 4, 16));
  EXPECT_FALSE(std::filesystem::exists(dir / "null.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "short-stride.png"));
}

TEST(TestPngTest, ASolidPictureIsThePictureOfItsColourAndItsSizeAndColourAreEncodedOnce) {
  vxtest::TempDir dir;
  ASSERT_TRUE(vxtest::writeSolidTestPng(dir / "solid.png", 3, 2, 10, 20, 30, 40));
  const std::size_t after = vxtest::testPngEncodings();
  std::vector<std::uint8_t> expected;
  for (int i = 0; i < 3 * 2; ++i) expected.insert(expected.end(), {10, 20, 30, 40});
  EXPECT_EQ(decoded(dir / "solid.png"), expected);
  // The same pixels given whole are the same picture.
  ASSERT_TRUE(vxtest::writeTestPng(dir / "whole.png", expected.data(), 3, 2, 3 * 4));
  ASSERT_TRUE(vxtest::writeSolidTestPng(dir / "again.png", 3, 2, 10, 20, 30, 40));
  EXPECT_EQ(vxtest::testPngEncodings(), after);
  EXPECT_EQ(vxtest::readFile(dir / "again.png"), vxtest::readFile(dir / "solid.png"));
  EXPECT_EQ(vxtest::readFile(dir / "whole.png"), vxtest::readFile(dir / "solid.png"));
  // Another colour or size is another picture.
  ASSERT_TRUE(vxtest::writeSolidTestPng(dir / "alpha.png", 3, 2, 10, 20, 30, 41));
  // 2 x 3 has the same 24 pixel bytes as 3 x 2, so only the dimensions can tell the two pictures
  // apart.
  ASSERT_TRUE(vxtest::writeSolidTestPng(dir / "wide.png", 2, 3, 10, 20, 30, 40));
  EXPECT_EQ(vxtest::testPngEncodings(), after + 2);
  EXPECT_FALSE(vxtest::writeSolidTestPng(dir / "empty.png", 0, 2, 1, 2, 3, 4));
}

}  // namespace
