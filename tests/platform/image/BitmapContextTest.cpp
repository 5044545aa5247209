/*
 * Checks how drawImageInBitmap places a decoded picture in a bitmap of another size: copied to the
 * top left, clipped or padded with zeroes, and premultiplied when it has alpha. A generated
 * picture gives every pixel a colour computed from its position, so a pixel taken from the wrong
 * place shows up.
 */
#include "platform/image/BitmapContext.h"

#include <gtest/gtest.h>

using platform::Bitmap;
using platform::Bytes;
using platform::DecodedImage;
using platform::drawImageInBitmap;

namespace {

// A width x height picture whose pixel (x, y) is (x + 1, y + 1, 10 * x + y, alpha).
DecodedImage picture(int width, int height, bool hasAlpha, std::uint8_t alpha) {
  // The cast comes first so that the whole product is computed as size_t, not int.
  DecodedImage image{width, height, Bytes(static_cast<std::size_t>(width) * height * 4), hasAlpha};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.rgba.data() + (y * width + x) * 4;
      p[0] = static_cast<std::uint8_t>(x + 1);
      p[1] = static_cast<std::uint8_t>(y + 1);
      // Pixel (1, 1) is (2, 2, 11), the value several tests expect.
      p[2] = static_cast<std::uint8_t>(10 * x + y);
      p[3] = alpha;
    }
  }
  return image;
}

// Answers ints rather than bytes, so a failed comparison prints numbers and not characters.
std::vector<int> pixel(const Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.rgba.data() + (static_cast<std::size_t>(y) * bitmap.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

// The expected value is c * a / 255 to the nearest whole number: 3 * 127 / 255 is 1.49 and gives
// 1. Alpha itself is stored unchanged.
TEST(BitmapContextTest, PremultipliesColoursRoundingToNearest) {
  struct Case {
    std::uint8_t c, a, expected;
  };
  const Case cases[] = {
      {255, 128, 128},  // exact
      {100, 51, 20},    // exact
      {3, 127, 1},      // 1.49 rounds down
      {3, 128, 2},      // 1.51 rounds up
      {200, 0, 0},      // fully transparent
      {77, 255, 77},    // opaque keeps the colour
  };
  for (const Case& c : cases) {
    DecodedImage image{1, 1, {c.c, c.c, c.c, c.a}, true};
    const std::optional<Bitmap> bitmap = drawImageInBitmap(image, 1, 1);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(pixel(*bitmap, 0, 0), (std::vector<int>{c.expected, c.expected, c.expected, c.a}))
        << int(c.c) << " at alpha " << int(c.a);
  }
}

TEST(BitmapContextTest, PlacesThePictureTopLeftAndZeroesTheRest) {
  for (bool hasAlpha : {true, false}) {
    // Alpha 255 makes premultiplying a no-op, so both kinds keep the colours.
    const std::optional<Bitmap> bitmap = drawImageInBitmap(picture(3, 2, hasAlpha, 255), 8, 4);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 8);
    ASSERT_EQ(bitmap->height, 4);
    ASSERT_EQ(bitmap->rgba.size(), 8u * 4 * 4);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        const std::vector<int> expected =
            (x < 3 && y < 2) ? std::vector<int>{x + 1, y + 1, 10 * x + y, 255} : std::vector<int>{0, 0, 0, 0};
        EXPECT_EQ(pixel(*bitmap, x, y), expected) << x << "," << y << " alpha " << hasAlpha;
      }
    }
  }
}

// The source alpha is 0 here, so premultiplying by mistake would turn the colours black. Full
// alpha goes only to pixels the picture covers; the padding stays all zero.
TEST(BitmapContextTest, OpaquePicturesAreNotPremultipliedAndGetFullAlpha) {
  // Without alpha the alpha bytes of the source mean nothing.
  const std::optional<Bitmap> bitmap = drawImageInBitmap(picture(2, 2, false, 0), 4, 2);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(pixel(*bitmap, 1, 1), (std::vector<int>{2, 2, 11, 255}));
  EXPECT_EQ(pixel(*bitmap, 2, 1), (std::vector<int>{0, 0, 0, 0}));
}

// Rows must be stepped by the picture's own width. Stepping by the bitmap's 2 would read source
// pixel (3, 0), which is (4, 1, 30), in place of (1, 1).
TEST(BitmapContextTest, ClipsAPictureLargerThanTheBitmap) {
  const std::optional<Bitmap> bitmap = drawImageInBitmap(picture(4, 3, true, 255), 2, 2);
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->rgba.size(), 2u * 2 * 4);
  EXPECT_EQ(pixel(*bitmap, 1, 1), (std::vector<int>{2, 2, 11, 255}));
}

TEST(BitmapContextTest, RefusesAbsurdSizesAndInconsistentImages) {
  const DecodedImage good = picture(2, 2, true, 200);
  DecodedImage shortBuffer = good;
  // One byte short of the 16 that 2x2 pixels need.
  shortBuffer.rgba.pop_back();
  DecodedImage noWidth = good;
  noWidth.width = 0;
  DecodedImage lyingHeight = good;
  // 2 * 2^30 * 4 is 2^33, which wraps to 0 in 32 bits, so a size check done in 32 bits would let
  // this small buffer through.
  lyingHeight.height = 1 << 30;  // width * height * 4 overflows 32 bits
  struct Case {
    const char* what;
    const DecodedImage* image;
    int width, height;
  };
  const Case cases[] = {
      {"zero width", &good, 0, 4},
      {"negative height", &good, 4, -4},
      {"too wide", &good, platform::kMaxBitmapDimension + 1, 4},
      {"too high", &good, 4, platform::kMaxBitmapDimension + 1},
      {"buffer too short", &shortBuffer, 4, 4},
      {"image without width", &noWidth, 4, 4},
      {"image claiming a huge height", &lyingHeight, 4, 4},
  };
  for (const Case& c : cases) EXPECT_FALSE(drawImageInBitmap(*c.image, c.width, c.height)) << c.what;
  // The limit itself is still allowed; only sizes beyond it are refused.
  EXPECT_TRUE(drawImageInBitmap(good, platform::kMaxBitmapDimension, 1));
}
