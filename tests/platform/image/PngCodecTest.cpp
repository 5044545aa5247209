/*
 * Checks the PNG codec in both directions: pixels that are encoded and decoded must come back
 * exactly, because PNG is lossless. Layouts that need converting are written with libpng from a
 * RawPng description, so the decoder is tested against files from another writer with
 * hand-computed RGBA results. Refusals are provoked by cutting or altering a valid file and by
 * headers announcing huge sizes. The file-writing tests list the folder afterwards, to show that
 * neither success nor failure leaves extra files.
 */
#include "platform/image/PngCodec.h"

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "tests/platform/image/PngChunks.h"
#include "tests/support/TempDir.h"

using platform::Bytes;
using platform::ByteView;
using platform::decodePng;
using platform::encodePng;
using platform::kMaxPngDimension;
using platform::writePng;

namespace {

// RGBA pixels with a different value in every channel of every pixel (for
// small images), rows `stride` bytes apart; padding bytes are 0xEE.
Bytes pattern(int width, int height, std::size_t stride) {
  Bytes pixels(stride * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = pixels.data() + y * stride + x * 4;
      // The formulas wrap modulo 256. Pixel (1, 1) gets 7 + 3 = 10, 13 + 1 = 14, 1 ^ 5 = 4 and 255
      // - 2 = 253, so swapped channels, rows or columns show up as differences.
      p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
      p[1] = static_cast<std::uint8_t>(y * 13 + 1);
      p[2] = static_cast<std::uint8_t>(x ^ (y * 5));
      p[3] = static_cast<std::uint8_t>(255 - x - y);
    }
  }
  return pixels;
}

// The same pixels without row padding.
Bytes packed(const Bytes& pixels, int width, int height, std::size_t stride) {
  Bytes out;
  for (int y = 0; y < height; ++y) {
    // With width 3 and stride 17, this takes bytes 0 to 11 and then 17 to 28, leaving out the five
    // padding bytes after each row.
    out.insert(out.end(), pixels.begin() + y * stride, pixels.begin() + y * stride + width * 4);
  }
  return out;
}

using vxtest::appendBigEndian;
using vxtest::appendChunk;

// A PNG whose header announces an 8-bit RGBA image of the given size, with a
// correct checksum, followed by one small IDAT and IEND.
Bytes headerOnlyPng(std::uint32_t width, std::uint32_t height) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  appendBigEndian(header, width);
  appendBigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  appendChunk(out, "IHDR", header);
  appendChunk(out, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  appendChunk(out, "IEND", {});
  return out;
}

// Writes a PNG of any layout with libpng itself, so the decoder sees files it
// does not write. `rows` holds each row's bytes as stored in the file.
struct RawPng {
  // The tests fill this struct by position, so the order of the fields matters.
  int width = 0;
  int height = 0;
  int colorType = PNG_COLOR_TYPE_RGBA;
  int bitDepth = 8;
  int interlace = PNG_INTERLACE_NONE;
  // Needs `height` rows, each long enough for the width and bit depth, since libpng reads as many
  // bytes as the header implies and cannot see the vectors' sizes.
  std::vector<Bytes> rows;
  std::vector<png_color> palette;
  // May be shorter than the palette; entries beyond its end are opaque.
  Bytes paletteAlpha;                    // tRNS for palette images
  std::optional<png_color_16> keyColour;  // tRNS for grey or RGB images
};

// libpng calls this repeatedly with pieces of the file, so each piece is appended. The I/O pointer
// is the `out` that writeRaw registers.
void appendToBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

Bytes writeRaw(RawPng& raw) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rowPointers;
  // Filled before setjmp, so a jump back on an error does not skip the vector's construction or
  // destruction. The pointers refer into raw.rows, which must not change until writing is done.
  for (Bytes& row : raw.rows) rowPointers.push_back(row.data());
  // setjmp returns 0 at first and non-zero when libpng reports an error by jumping back here. The
  // test is then marked as failed and an empty file is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test image";
    return {};
  }
  png_set_write_fn(png, &out, appendToBytes, nullptr);
  png_set_IHDR(png, info, raw.width, raw.height, raw.bitDepth, raw.colorType, raw.interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!raw.palette.empty()) png_set_PLTE(png, info, raw.palette.data(), static_cast<int>(raw.palette.size()));
  if (!raw.paletteAlpha.empty()) {
    png_set_tRNS(png, info, raw.paletteAlpha.data(), static_cast<int>(raw.paletteAlpha.size()), nullptr);
  }
  if (raw.keyColour) png_set_tRNS(png, info, nullptr, 0, &*raw.keyColour);
  // libpng keeps only the pointer to this array, so `rowPointers` has to live until png_write_png
  // returns.
  png_set_rows(png, info, rowPointers.data());
  // Writes header, image and end in one call, including the interlace passes if requested. The
  // identity transform stores the row bytes as they were given.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  // Directory order is unspecified, so comparing the result with a fixed list is reliable only for
  // a single entry.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

}  // namespace

TEST(PngCodecTest, EncodeThenDecodeGivesBackThePixels) {
  struct Case {
    int width, height;
    std::size_t stride;
  };
  const Case cases[] = {
      {1, 1, 4},
      {3, 2, 3 * 4 + 5},  // padded rows
      {17, 9, 17 * 4},
      {kMaxPngDimension, 2, kMaxPngDimension * 4},  // the largest width accepted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " stride " << c.stride);
    Bytes pixels = pattern(c.width, c.height, c.stride);
    std::optional<Bytes> encoded = encodePng(pixels.data(), c.width, c.height, c.stride);
    ASSERT_TRUE(encoded.has_value());
    std::optional<platform::PngImage> image = decodePng(*encoded);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // The decoder returns rows without padding, so the source is packed first; a padding byte that
    // slipped through would shift everything after it.
    EXPECT_EQ(image->rgba, packed(pixels, c.width, c.height, c.stride));
  }
}

TEST(PngCodecTest, EncodeRefusesBadArguments) {
  Bytes pixels(64, 0);
  struct Case {
    const char* name;
    const std::uint8_t* data;
    int width, height;
    std::size_t stride;
  };
  // A two-pixel row needs 8 bytes, so a stride of 7 is one too few.
  const Case cases[] = {
      {"no pixels", nullptr, 2, 2, 8},
      {"zero width", pixels.data(), 0, 2, 8},
      {"zero height", pixels.data(), 2, 0, 8},
      {"negative width", pixels.data(), -2, 2, 8},
      {"stride shorter than a row", pixels.data(), 2, 2, 7},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(encodePng(c.data, c.width, c.height, c.stride).has_value()) << c.name;
  }
}

TEST(PngCodecTest, DecodeConvertsOtherLayoutsToRgba8) {
  // Wraps the bytes of one row as the `rows` of an image of height 1.
  auto rows1 = [](Bytes row) { return std::vector<Bytes>{std::move(row)}; };
  struct Case {
    const char* name;
    RawPng raw;
    Bytes expected;
  };
  std::vector<Case> cases;
  {
    RawPng raw{3, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, rows1({0, 128, 255}), {}, {}, {}};
    cases.push_back({"grey", raw, {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}});
  }
  {
    // Bits are read from the top: 1, 0, 1 become 255, 0, 255, and the remaining five only fill up
    // the byte.
    RawPng raw{3, 1, PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, rows1({0b10100000}), {}, {}, {}};
    cases.push_back({"1-bit grey", raw, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
  }
  {
    // Samples come in pairs of grey and alpha, so 10, 20 becomes (10, 10, 10) with alpha 20.
    RawPng raw{2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, rows1({10, 20, 30, 40}), {}, {}, {}};
    cases.push_back({"grey with alpha", raw, {10, 10, 10, 20, 30, 30, 30, 40}});
  }
  {
    // The row holds palette indices. Index 1 gives (4, 5, 6) and index 0 gives (1, 2, 3) with
    // alpha 128, the only entry that has one.
    RawPng raw{3, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, rows1({1, 0, 2}),
               {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {128}, {}};
    cases.push_back({"palette, first entry translucent", raw, {4, 5, 6, 255, 1, 2, 3, 128, 7, 8, 9, 255}});
  }
  {
    // A pixel equal to the key in all three channels gets alpha 0 but keeps its colour; (1, 2, 4)
    // differs in blue alone and stays opaque.
    png_color_16 key{};
    key.red = 1;
    key.green = 2;
    key.blue = 3;
    RawPng raw{2, 1, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, rows1({1, 2, 3, 1, 2, 4}), {}, {}, key};
    cases.push_back({"RGB with a transparent colour", raw, {1, 2, 3, 0, 1, 2, 4, 255}});
  }
  {
    // 0x8080 is 128 * 257, so scaling to 8 bits and dropping the low byte both give 128, and the
    // expected value holds for either method.
    RawPng raw{1, 1, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, rows1({0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80}),
               {}, {}, {}};
    cases.push_back({"16-bit RGB", raw, {255, 0, 128, 255}});
  }
  {
    const int size = 9;  // more than one block of every interlace pass
    Bytes pixels = pattern(size, size, size * 4);
    RawPng raw{size, size, PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_ADAM7, {}, {}, {}, {}};
    // Rows are given whole, 36 bytes each; libpng picks the pixels for each interlace pass itself.
    for (int y = 0; y < size; ++y) raw.rows.emplace_back(pixels.begin() + y * size * 4, pixels.begin() + (y + 1) * size * 4);
    cases.push_back({"interlaced RGBA", raw, pixels});
  }

  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = writeRaw(c.raw);
    std::optional<platform::PngImage> image = decodePng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.raw.width);
    EXPECT_EQ(image->height, c.raw.height);
    EXPECT_EQ(image->rgba, c.expected);
  }
}

TEST(PngCodecTest, DecodeRefusesDataThatIsNotAWholePng) {
  Bytes pixels = pattern(16, 16, 64);
  Bytes good = *encodePng(pixels.data(), 16, 16, 64);
  // Shows that the uncut file decodes, so the failures below are due to the damage.
  ASSERT_TRUE(decodePng(good).has_value());

  auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
  Bytes damaged = good;
  // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so IDAT starts at 33 and
  // its data at 41. One flipped bit makes the stored checksum wrong.
  damaged[41 + 4] ^= 0x01;  // a byte of the IDAT data (after signature, IHDR and IDAT's length and type)

  struct Case {
    const char* name;
    Bytes data;
  };
  // The cuts follow that layout: 20 falls inside the IHDR data and 33 right after its checksum.
  // Without the last byte all pixels are still present, yet the file must be refused.
  const Case cases[] = {
      {"empty", {}},
      {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'}},
      {"signature only", cut(8)},
      {"cut inside the header", cut(20)},
      {"cut after the header", cut(33)},
      {"cut inside the image data", cut(good.size() / 2)},
      {"cut inside the last checksum", cut(good.size() - 1)},
      {"image data with a wrong checksum", damaged},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decodePng(c.data).has_value()) << c.name;
  }
}

TEST(PngCodecTest, DecodeRefusesImagesAboveTheSizeLimit) {
  // Whole, valid files one pixel beyond the limit.
  const std::pair<int, int> valid[] = {{kMaxPngDimension + 1, 1}, {1, kMaxPngDimension + 1}};
  for (auto [width, height] : valid) {
    Bytes pixels = pattern(width, height, static_cast<std::size_t>(width) * 4);
    std::optional<Bytes> file = encodePng(pixels.data(), width, height, static_cast<std::size_t>(width) * 4);
    // The encoder accepts one pixel more than the decoder does, which is what makes it possible to
    // test the limit with a valid file.
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE(decodePng(*file).has_value()) << width << "x" << height;
  }
  // Headers announcing far more than the data holds.
  const std::pair<std::uint32_t, std::uint32_t> announced[] = {{100000, 1}, {1, 100000}, {0x7FFFFFFF, 0x7FFFFFFF}};
  // 0x7FFFFFFF is the largest dimension the PNG format allows, and its byte count is far beyond 32
  // bits, so the size has to be refused before it is used for a buffer.
  for (auto [width, height] : announced) {
    EXPECT_FALSE(decodePng(headerOnlyPng(width, height)).has_value()) << width << "x" << height;
  }
}

TEST(PngCodecTest, WritePngReplacesTheFileAndLeavesNoTemporary) {
  vxtest::TempDir dir;
  auto file = dir / "shot.png";
  vxtest::writeFile(file, "old content");

  Bytes pixels = pattern(5, 4, 20);
  ASSERT_TRUE(writePng(file, pixels.data(), 5, 4, 20));

  std::string written = vxtest::readFile(file);
  std::optional<platform::PngImage> image = decodePng(platform::asView(written));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 4);
  // A stride of 20 is exactly 5 * 4, so the source has no padding and can be compared directly.
  EXPECT_EQ(image->rgba, pixels);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"shot.png"});
}

TEST(PngCodecTest, WritePngFailureKeepsThePreviousFile) {
  vxtest::TempDir dir;
  auto file = dir / "shot.png";
  vxtest::writeFile(file, "old content");
  Bytes pixels = pattern(2, 2, 8);

  EXPECT_FALSE(writePng(file, pixels.data(), 2, 2, 4));        // stride too short
  EXPECT_FALSE(writePng(file, nullptr, 2, 2, 8));              // no pixels
  EXPECT_FALSE(writePng(dir / "missing" / "shot.png", pixels.data(), 2, 2, 8));
  EXPECT_FALSE(writePng(dir.path(), pixels.data(), 2, 2, 8));  // a folder is in the way
  EXPECT_FALSE(writePng("", pixels.data(), 2, 2, 8));

  EXPECT_EQ(vxtest::readFile(file), "old content");
  // The folder named "missing" must not have been created either, as it would appear in this list.
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"shot.png"});
}
