/*
 * Checks that image bytes are told apart by their leading signature and then decoded into 8-bit
 * RGBA with a flag for alpha. Small PNGs are assembled by hand from chunks, so the colour type and
 * transparency chunk can be chosen freely, while the JPEGs and the files to be broken come from
 * the project's encoders. A decoded image is tested for presence before its fields are read, and
 * damaged or unknown input must give no image.
 */
#include "platform/image/ImageDecoder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "tests/platform/image/PngChunks.h"

using platform::Bytes;
using platform::decodeImage;
using platform::DecodedImage;
using platform::ImageFileType;
using platform::imageFileTypeOf;

namespace {

using vxtest::appendBigEndian;
using vxtest::appendChunk;

// A 2 x 1 PNG of 8-bit `colorType` whose rows are `samples` (filter byte
// added here), with an optional tRNS chunk.
Bytes smallPng(std::uint8_t colorType, const Bytes& samples, const Bytes& trns = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  appendBigEndian(header, 2);
  appendBigEndian(header, 1);
  // After the two sizes come bit depth, colour type, compression, filter method and interlace,
  // which makes the 13 bytes an IHDR must have.
  header.insert(header.end(), {8, colorType, 0, 0, 0});
  appendChunk(png, "IHDR", header);
  // The PNG format requires tRNS to stand before the first IDAT.
  if (!trns.empty()) appendChunk(png, "tRNS", trns);
  // Filter type 0 stores the samples unchanged; one such byte is enough because the image has a
  // single row.
  Bytes raw = {0};
  raw.insert(raw.end(), samples.begin(), samples.end());
  // `size` goes in as the buffer's capacity and comes back from compress() as the length used, so
  // the buffer is trimmed afterwards.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes compressed(size);
  compress(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  compressed.resize(size);
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace

TEST(ImageDecoderTest, TellsTheTypeFromTheFirstBytes) {
  struct Case {
    const char* what;
    Bytes data;
    ImageFileType expected;
  };
  const Case cases[] = {
      {"png signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, ImageFileType::Png},
      {"png signature cut short", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, ImageFileType::Unknown},
      {"jpeg markers", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFileType::Jpeg},
      {"jpeg without a second marker", {0xFF, 0xD8, 0x00}, ImageFileType::Unknown},
      {"gif", {'G', 'I', 'F', '8', '9', 'a'}, ImageFileType::Unknown},
      {"empty", {}, ImageFileType::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(imageFileTypeOf(c.data), c.expected) << c.what;
}

TEST(ImageDecoderTest, PngReportsAlphaFromItsColourTypeOrTransparencyChunk) {
  struct Case {
    const char* what;
    Bytes png;
    bool hasAlpha;
    std::uint8_t secondAlpha;
  };
  // A tRNS for RGB holds one 16-bit sample per channel: {0, 40, 0, 50, 0, 60} names the colour
  // (40, 50, 60), which is the second pixel, so that pixel's alpha becomes 0.
  const Case cases[] = {
      {"rgb", smallPng(2, {10, 20, 30, 40, 50, 60}), false, 255},
      {"rgb with tRNS", smallPng(2, {10, 20, 30, 40, 50, 60}, {0, 40, 0, 50, 0, 60}), true, 0},
      {"rgba", smallPng(6, {10, 20, 30, 255, 40, 50, 60, 128}), true, 128},
      {"grey", smallPng(0, {10, 200}), false, 255},
      {"grey with alpha", smallPng(4, {10, 255, 200, 7}), true, 7},
  };
  for (const Case& c : cases) {
    const std::optional<DecodedImage> image = decodeImage(c.png);
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->width, 2) << c.what;
    EXPECT_EQ(image->height, 1) << c.what;
    EXPECT_EQ(image->hasAlpha, c.hasAlpha) << c.what;
    // Must stop the test on a mismatch, because index 7 (alpha of pixel 1: 1 * 4 + 3) is read
    // next.
    ASSERT_EQ(image->rgba.size(), 8u) << c.what;
    EXPECT_EQ(image->rgba[7], c.secondAlpha) << c.what;
  }
}

TEST(ImageDecoderTest, JpegDecodesAsOpaque) {
  const Bytes pixels(6 * 5 * 4, 0x40);  // alpha 0x40 in the source is not kept
  const std::optional<Bytes> jpeg = platform::encodeJpeg(pixels.data(), 6, 5, 24, 90);
  ASSERT_TRUE(jpeg);
  const std::optional<DecodedImage> image = decodeImage(*jpeg);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 6);
  EXPECT_EQ(image->height, 5);
  EXPECT_FALSE(image->hasAlpha);
  EXPECT_EQ(image->rgba[3], 255);
}

TEST(ImageDecoderTest, RefusesUnknownContentAndBrokenFilesOfAKnownType) {
  const Bytes pixels(4 * 4 * 4, 0x80);
  const std::optional<Bytes> png = platform::encodePng(pixels.data(), 4, 4, 16);
  const std::optional<Bytes> jpeg = platform::encodeJpeg(pixels.data(), 4, 4, 16, 80);
  ASSERT_TRUE(png && jpeg);
  EXPECT_FALSE(decodeImage(platform::asView("GIF89a not supported")));
  // Half a file keeps its signature, so the type is still recognised and the refusal has to come
  // from decoding.
  EXPECT_FALSE(decodeImage(Bytes(png->begin(), png->begin() + png->size() / 2)));
  EXPECT_FALSE(decodeImage(Bytes(jpeg->begin(), jpeg->begin() + jpeg->size() / 2)));
  // A JPEG body behind a PNG signature is refused by the PNG decoder.
  Bytes disguised = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  disguised.insert(disguised.end(), jpeg->begin(), jpeg->end());
  EXPECT_FALSE(decodeImage(disguised));
}
