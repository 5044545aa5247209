/*
 * Checks the JPEG codec by encoding known RGBA pixels, decoding the result and comparing within a
 * tolerance, since JPEG is lossy. Grey input is produced with libjpeg directly, which gives the
 * decoder a single-channel file. Further tests feed bad arguments, cut or edited files and sizes
 * around the decoder's limit, and expect an empty result rather than a partial image. The
 * file-writing test runs its failing calls first and the successful one last, so it can show that
 * the old content survives until a write succeeds.
 */
#include "platform/image/JpegCodec.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "tests/support/TempDir.h"

using platform::Bytes;
using platform::ByteView;
using platform::decodeJpeg;
using platform::encodeJpeg;
using platform::writeJpeg;

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// Four flat quadrants (red, green, blue, grey), alpha varying, rows `stride`
// bytes apart with 0xEE padding. Flat areas survive JPEG with small errors.
Bytes quadrants(int width, int height, std::size_t stride) {
  static constexpr Rgb kColors[4] = {{220, 30, 30}, {30, 200, 40}, {40, 40, 210}, {128, 128, 128}};
  // Filling everything with 0xEE first leaves the bytes after each row's pixels recognisable, so
  // an encoder that ignored `stride` would mix them into the picture.
  Bytes pixels(stride * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The row half adds 0 or 2 and the column half 0 or 1. For 37 x 21 the halves split at x =
      // 18 and y = 10, so (30, 3) gives 0 + 1, green, and (4, 17) gives 2 + 0, blue.
      const Rgb& c = kColors[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
      std::uint8_t* p = pixels.data() + y * stride + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = static_cast<std::uint8_t>(x * 9);  // ignored by the encoder
    }
  }
  return pixels;
}

// Expects rows without padding, as the decoder returns them; the padded source buffers are indexed
// by their stride instead.
const std::uint8_t* pixelAt(const Bytes& rgba, int width, int x, int y) {
  return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
}

// A grey JPEG made with libjpeg directly, one byte per pixel.
Bytes greyJpeg(int width, int height, std::uint8_t level) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The standard handler ends the process on a fatal libjpeg error, so this helper has no failure
  // result. It must be set before the compressor is created.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer and size 0, libjpeg allocates the output itself and the caller has
  // to free it.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that field has to be set before this call.
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width), level);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop; the same row is
  // written each time.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rowPointer = row.data();
    jpeg_write_scanlines(&cinfo, &rowPointer, 1);
  }
  // Finishing flushes the last data and stores the final address and length in `buffer` and
  // `size`, so the copy below must come after it.
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  // Destroying the compressor does not release the memory destination's buffer.
  std::free(buffer);
  return out;
}

}  // namespace

TEST(JpegCodecTest, RoundTripKeepsTheSizeAndColoursNearAndAlphaOpaque) {
  // Odd sizes (not multiples of the 16-pixel MCU) and padded rows.
  const int width = 37, height = 21;
  // 37 * 4 = 148 bytes of pixels plus 12 of padding, 160 in all.
  const std::size_t stride = width * 4 + 12;
  const Bytes pixels = quadrants(width, height, stride);
  const std::optional<Bytes> encoded = encodeJpeg(pixels.data(), width, height, stride, 95);
  ASSERT_TRUE(encoded);
  const std::optional<platform::JpegImage> image = decodeJpeg(*encoded);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, width);
  ASSERT_EQ(image->height, height);
  ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(width * height * 4));

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(pixelAt(image->rgba, width, x, y)[3], 255) << x << "," << y;
  }
  // Pixels well inside each quadrant, away from the colour edges.
  for (auto [x, y] : {std::pair{4, 3}, {30, 3}, {4, 17}, {30, 17}}) {
    const std::uint8_t* expected = pixels.data() + y * stride + x * 4;
    const std::uint8_t* actual = pixelAt(image->rgba, width, x, y);
    // A tolerance of 6 levels allows for the loss at quality 95; a swapped channel or shifted row
    // would miss by far more in the coloured quadrants.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], 6) << x << "," << y << " channel " << c;
  }
}

TEST(JpegCodecTest, LowerQualityGivesSmallerFiles) {
  const int width = 64, height = 64;
  Bytes pixels(width * height * 4);
  // Multiplying by a large odd number and keeping bits 13 to 20 gives noise-like pixels. Their
  // fine detail is costly to keep, so the two qualities differ clearly in size.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
  const std::optional<Bytes> low = encodeJpeg(pixels.data(), width, height, width * 4, 10);
  const std::optional<Bytes> high = encodeJpeg(pixels.data(), width, height, width * 4, 95);
  ASSERT_TRUE(low && high);
  EXPECT_LT(low->size(), high->size());
}

TEST(JpegCodecTest, EncodeRefusesBadArguments) {
  const Bytes pixels(4 * 4 * 4, 100);
  struct Case {
    const char* what;
    const std::uint8_t* rgba;
    int width, height;
    std::size_t stride;
    int quality;
  };
  // Each case breaks one rule: a stride of 15 is one byte short of 4 * 4, and 70000 does not fit
  // JPEG's 16-bit width field. That last case still points at a 64-byte buffer, so it has to be
  // refused before any pixel is read.
  const Case cases[] = {
      {"no pixels", nullptr, 4, 4, 16, 80},       {"zero width", pixels.data(), 0, 4, 16, 80},
      {"negative height", pixels.data(), 4, -1, 16, 80}, {"stride too short", pixels.data(), 4, 4, 15, 80},
      {"quality 0", pixels.data(), 4, 4, 16, 0},  {"quality 101", pixels.data(), 4, 4, 16, 101},
      {"wider than JPEG allows", pixels.data(), 70000, 1, 280000, 80},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(encodeJpeg(c.rgba, c.width, c.height, c.stride, c.quality)) << c.what;
  }
  // Both ends of the quality range, 1 and 100, are accepted.
  EXPECT_TRUE(encodeJpeg(pixels.data(), 4, 4, 16, 1));
  EXPECT_TRUE(encodeJpeg(pixels.data(), 4, 4, 16, 100));
}

TEST(JpegCodecTest, DecodeRefusesTruncatedOrForeignData) {
  const Bytes pixels = quadrants(32, 32, 128);
  const std::optional<Bytes> encoded = encodeJpeg(pixels.data(), 32, 32, 128, 90);
  ASSERT_TRUE(encoded);
  // Shows that the whole file decodes, so the refusals below come from the missing bytes alone.
  ASSERT_TRUE(decodeJpeg(*encoded));
  // Cut inside the headers, inside the entropy-coded data, and just before
  // the end-of-image marker; each must be refused rather than padded.
  for (std::size_t keep : {std::size_t{3}, std::size_t{100}, encoded->size() / 2, encoded->size() - 2}) {
    EXPECT_FALSE(decodeJpeg(ByteView(encoded->data(), keep))) << "kept " << keep << " bytes";
  }
  EXPECT_FALSE(decodeJpeg(ByteView()));
  EXPECT_FALSE(decodeJpeg(platform::asView("not a jpeg at all")));
  Bytes garbage = {0xFF, 0xD8, 0xFF, 0xE0};
  // FF E0 opens a segment whose length then reads 0x5A5A, or 23130 bytes, far beyond the 200
  // present.
  garbage.resize(200, 0x5A);
  EXPECT_FALSE(decodeJpeg(garbage));
}

TEST(JpegCodecTest, DecodeHonoursTheSizeLimit) {
  struct Case {
    int width, height;
    bool accepted;
  };
  // The limit is 8192 pixels on either side and is inclusive; one more in width or in height is
  // refused.
  for (const Case& c : {Case{8192, 8, true}, Case{8193, 8, false}, Case{8, 8193, false}}) {
    const Bytes pixels(static_cast<std::size_t>(c.width) * c.height * 4, 90);
    const std::optional<Bytes> encoded = encodeJpeg(pixels.data(), c.width, c.height, c.width * 4, 50);
    // Encoding succeeds even for the oversized cases, so the limit belongs to the decoder.
    ASSERT_TRUE(encoded);
    const std::optional<platform::JpegImage> image = decodeJpeg(*encoded);
    EXPECT_EQ(image.has_value(), c.accepted) << c.width << "x" << c.height;
    if (image) {
      EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    }
  }
}

TEST(JpegCodecTest, DecodeRefusesAHeaderClaimingAHugeImage) {
  // A real file whose frame header is edited to claim 60000 x 60000 pixels:
  // refused before any pixel buffer is made.
  const Bytes pixels(16 * 16 * 4, 70);
  std::optional<Bytes> encoded = encodeJpeg(pixels.data(), 16, 16, 64, 80);
  ASSERT_TRUE(encoded);
  Bytes& data = *encoded;
  std::size_t sof = 0;
  // Starts after the two-byte start-of-image marker and looks for FF C0, the baseline frame
  // header. The bound i + 9 keeps the edits up to sof + 8 inside the data.
  for (std::size_t i = 2; i + 9 < data.size(); ++i) {
    if (data[i] == 0xFF && data[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  }
  // Zero can stand for "not found" because the search starts at 2.
  ASSERT_NE(sof, 0u);
  // FF C0, length (2), precision (1), height (2), width (2).
  data[sof + 5] = 0xEA;
  // 0xEA60 is 60000, high byte first; the same pair is written for the width.
  data[sof + 6] = 0x60;
  data[sof + 7] = 0xEA;
  data[sof + 8] = 0x60;
  EXPECT_FALSE(decodeJpeg(data));
}

TEST(JpegCodecTest, DecodesGreyImagesToEqualChannels) {
  const Bytes grey = greyJpeg(10, 6, 77);
  const std::optional<platform::JpegImage> image = decodeJpeg(grey);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->width, 10);
  ASSERT_EQ(image->height, 6);
  const std::uint8_t* p = pixelAt(image->rgba, 10, 5, 3);
  EXPECT_NEAR(p[0], 77, 1);
  // The colour channels must match exactly, even though the level itself may be off by one.
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_EQ(p[3], 255);
}

TEST(JpegCodecTest, WriteJpegReplacesTheFileAtomically) {
  vxtest::TempDir dir;
  const std::filesystem::path file = dir / "shot.jpg";
  vxtest::writeFile(file, "previous");
  const Bytes pixels = quadrants(8, 8, 32);

  EXPECT_FALSE(writeJpeg(file, pixels.data(), 8, 8, 32, 0));   // bad quality
  EXPECT_FALSE(writeJpeg(file, nullptr, 8, 8, 32));           // no pixels
  EXPECT_FALSE(writeJpeg(dir / "missing" / "shot.jpg", pixels.data(), 8, 8, 32));
  EXPECT_FALSE(writeJpeg(dir.path(), pixels.data(), 8, 8, 32));  // a folder is in the way
  EXPECT_FALSE(writeJpeg("", pixels.data(), 8, 8, 32));
  // The refused calls that named this very file must not have emptied or replaced it.
  EXPECT_EQ(vxtest::readFile(file), "previous");

  ASSERT_TRUE(writeJpeg(file, pixels.data(), 8, 8, 32, 90));
  const std::string written = vxtest::readFile(file);
  const std::optional<platform::JpegImage> image = decodeJpeg(platform::asView(written));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 8);
  EXPECT_EQ(image->height, 8);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Also shows that the call with the "missing" folder did not create it, since it would count as
  // a second entry.
  EXPECT_EQ(entries, 1u);  // no temporary left behind
}
