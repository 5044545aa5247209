#include "platform/image/PvrtcDecoder.h"

#include <vector>

#include <gtest/gtest.h>

using platform::Bytes;
using platform::decodePvrtc;
using platform::pvrtcDataSize;

namespace {

// Colour words (the second 32 bits of a block; bit 0 is the mode bit).
// A = opaque 5-5-4 in bits 15..1, B = opaque 5-5-5 in bits 31..16.
constexpr std::uint32_t kRedABlueB = 0x801FFC00;  // A (31, 0, 0), B (0, 0, 31)
// A = (31, 0, 8 -> 17) and B = (31, 0, 17): the same colour, (255, 0, 140) in 8 bits.
constexpr std::uint32_t kSameColour = 0xFC11FC10;
// Both translucent: alpha 3 -> 6 (4 bits) -> 102, red 15 -> 31 -> 255.
constexpr std::uint32_t kTranslucentRed = 0x3F003F00;
constexpr std::uint32_t kOpaqueBlack = 0x80008000;

using Rgba = std::vector<int>;

void appendLittleEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// `count` identical blocks.
Bytes blocks(std::size_t count, std::uint32_t modulation, std::uint32_t colours) {
  Bytes data;
  for (std::size_t i = 0; i < count; ++i) {
    appendLittleEndian(data, modulation);
    appendLittleEndian(data, colours);
  }
  return data;
}

Rgba pvrtcPixel(const Bytes& rgba, int width, int x, int y) {
  const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(PvrtcDecoderTest, DataSizeCountsAtLeastTwoBlocksEachWay) {
  struct Case {
    int width, height, bpp;
    std::size_t bytes;
  };
  const Case cases[] = {
      {8, 8, 4, 32},     {256, 256, 4, 32768}, {16, 8, 2, 32}, {32, 8, 2, 64},  {64, 16, 4, 512},
      {4, 4, 4, 32},     {1, 1, 2, 32},        {8, 32, 2, 128},  // small levels still take 2 x 2 blocks
      {100, 64, 4, 0},   {64, 0, 4, 0},        {8, 8, 3, 0},    {16384, 8, 4, 0},  // refused
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pvrtcDataSize(c.width, c.height, c.bpp), c.bytes) << c.width << "x" << c.height << " " << c.bpp;
  }
}

TEST(PvrtcDecoderTest, BlocksOfOneColourDecodeToThatColourEverywhere) {
  struct Case {
    int width, height, bpp;
    std::uint32_t modulation;
  };
  const Case cases[] = {
      {8, 8, 4, 0x00000000}, {16, 16, 4, 0x1B1B1B1B}, {32, 8, 4, 0xFFFFFFFF}, {8, 32, 4, 0x12345678},
      {16, 8, 2, 0x00000000}, {32, 32, 2, 0xA5A5A5A5}, {64, 8, 2, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    const Bytes data = blocks(pvrtcDataSize(c.width, c.height, c.bpp) / 8, c.modulation, kSameColour);
    const std::optional<Bytes> rgba = decodePvrtc(data, c.width, c.height, c.bpp, true);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(rgba->size(), static_cast<std::size_t>(c.width) * c.height * 4);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(pvrtcPixel(*rgba, c.width, x, y), (Rgba{255, 0, 140, 255}))
            << c.width << "x" << c.height << " " << c.bpp << "bpp at " << x << "," << y;
      }
    }
  }
}

TEST(PvrtcDecoderTest, FourBitModulationWeighsAAgainstB) {
  struct Case {
    const char* what;
    std::uint32_t modulation, colours;
    Rgba expected;
  };
  const Case cases[] = {
      {"0 picks A", 0x00000000, kRedABlueB, {255, 0, 0, 255}},
      {"1 is 3/8 of B", 0x55555555, kRedABlueB, {159, 0, 95, 255}},
      {"2 is 5/8 of B", 0xAAAAAAAA, kRedABlueB, {95, 0, 159, 255}},
      {"3 picks B", 0xFFFFFFFF, kRedABlueB, {0, 0, 255, 255}},
      {"punch-through 1 is half", 0x55555555, kRedABlueB | 1, {127, 0, 127, 255}},
      {"punch-through 2 is half and transparent", 0xAAAAAAAA, kRedABlueB | 1, {127, 0, 127, 0}},
      {"punch-through 3 picks B", 0xFFFFFFFF, kRedABlueB | 1, {0, 0, 255, 255}},
      {"translucent colours", 0x00000000, kTranslucentRed, {255, 0, 0, 102}},
  };
  for (const Case& c : cases) {
    const std::optional<Bytes> rgba = decodePvrtc(blocks(4, c.modulation, c.colours), 8, 8, 4, true);
    ASSERT_TRUE(rgba) << c.what;
    for (int i = 0; i < 64; ++i) ASSERT_EQ(pvrtcPixel(*rgba, 8, i % 8, i / 8), c.expected) << c.what << " pixel " << i;
  }
}

TEST(PvrtcDecoderTest, EachFourBitPixelReadsItsOwnTwoBits) {
  // Pixel (x, y) of a block uses bits 2 * (4 * y + x): only pixel (1, 2) picks B.
  const std::uint32_t modulation = 3u << (2 * (4 * 2 + 1));
  const std::optional<Bytes> rgba = decodePvrtc(blocks(4, modulation, kRedABlueB), 8, 8, 4, true);
  ASSERT_TRUE(rgba);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const Rgba expected = (x % 4 == 1 && y % 4 == 2) ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
      EXPECT_EQ(pvrtcPixel(*rgba, 8, x, y), expected) << x << "," << y;
    }
  }
}

TEST(PvrtcDecoderTest, TwoBitModulationModes) {
  // Which colour block pixel (x, y) gets: 'A', 'B' or 'H' (half of each).
  using Pattern = char (*)(int x, int y);
  struct Case {
    const char* what;
    std::uint32_t modulation, colours;
    Pattern expected;
  };
  const Case cases[] = {
      // Mode bit clear: one bit per pixel, row by row.
      {"direct, odd columns of row 0 pick B", 0x000000AA, kRedABlueB,
       [](int x, int y) { return (y == 0 && x % 2 == 1) ? 'B' : 'A'; }},
      // Mode bit set: pixels with x + y even are stored, 2 bits each. Rows 0
      // and 2 store B, rows 1 and 3 store A.
      {"both neighbours averaged", 0x00FF00FE, kRedABlueB | 1,
       [](int x, int y) { return (x + y) % 2 == 1 ? 'H' : y % 2 == 0 ? 'B' : 'A'; }},  // (8+8+0+0+2)/4 = 4
      // Bit 0 set, bit 20 clear: left and right only.
      {"horizontal averaging", 0x00EF00FF, kRedABlueB | 1, [](int, int y) { return y % 2 == 0 ? 'B' : 'A'; }},
      // Bit 0 and bit 20 set: above and below only.
      {"vertical averaging", 0x00FF00FF, kRedABlueB | 1, [](int x, int) { return x % 2 == 0 ? 'B' : 'A'; }},
  };
  for (const Case& c : cases) {
    const std::optional<Bytes> rgba = decodePvrtc(blocks(4, c.modulation, c.colours), 16, 8, 2, true);
    ASSERT_TRUE(rgba) << c.what;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        const char which = c.expected(x % 8, y % 4);
        const Rgba expected = which == 'A' ? Rgba{255, 0, 0, 255} : which == 'B' ? Rgba{0, 0, 255, 255}
                                                                                 : Rgba{127, 0, 127, 255};
        EXPECT_EQ(pvrtcPixel(*rgba, 16, x, y), expected) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(PvrtcDecoderTest, ColoursInterpolateBetweenBlockCentresAndWrap) {
  // 4 x 2 blocks of 4 bpp, all B (modulation 3) and black except the block at
  // x 2, y 1, which is red. Morton order with y in the low bit: index
  // y | (x & 1) << 1 | (x >> 1) << 2 = 5.
  const int width = 16, height = 8;
  Bytes data;
  for (int i = 0; i < 8; ++i) {
    appendLittleEndian(data, 0xFFFFFFFF);
    appendLittleEndian(data, i == 5 ? 0xFC008000 : kOpaqueBlack);
  }
  const std::optional<Bytes> rgba = decodePvrtc(data, width, height, 4, true);
  ASSERT_TRUE(rgba);
  struct Case {
    int x, y, red;
  };
  const Case cases[] = {
      {10, 6, 255},  // the red block's centre
      {12, 6, 127},  // halfway to the next centre on the right
      {8, 6, 127},   // halfway to the one on the left
      {10, 4, 127},  // halfway up
      {10, 0, 127},  // halfway down, wrapping round from the bottom edge
      {11, 7, 143},  // a quarter of the way both ways: weight 9/16 of 31 -> 143
      {14, 6, 0},    // the next block's centre
      {2, 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(pvrtcPixel(*rgba, width, c.x, c.y), (Rgba{c.red, 0, 0, 255})) << c.x << "," << c.y;
}

TEST(PvrtcDecoderTest, RgbVariantsIgnoreAlpha) {
  const std::optional<Bytes> translucent = decodePvrtc(blocks(4, 0, kTranslucentRed), 8, 8, 4, false);
  const std::optional<Bytes> punched = decodePvrtc(blocks(4, 0xAAAAAAAA, kRedABlueB | 1), 8, 8, 4, false);
  ASSERT_TRUE(translucent && punched);
  EXPECT_EQ(pvrtcPixel(*translucent, 8, 3, 3), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pvrtcPixel(*punched, 8, 3, 3), (Rgba{127, 0, 127, 255}));
}

TEST(PvrtcDecoderTest, SmallLevelsAreTheTopLeftOfTwoByTwoBlocks) {
  for (auto [width, height, bpp] : {std::tuple{4, 4, 4}, {1, 1, 4}, {8, 2, 2}, {2, 8, 2}}) {
    const std::optional<Bytes> rgba = decodePvrtc(blocks(4, 0, kSameColour), width, height, bpp, true);
    ASSERT_TRUE(rgba) << width << "x" << height;
    ASSERT_EQ(rgba->size(), static_cast<std::size_t>(width) * height * 4);
    EXPECT_EQ(pvrtcPixel(*rgba, width, width - 1, height - 1), (Rgba{255, 0, 140, 255}));
  }
}

TEST(PvrtcDecoderTest, RefusesShortDataAndInvalidSizes) {
  const Bytes enough = blocks(16, 0, kSameColour);  // 16 x 16 at 4 bpp
  EXPECT_TRUE(decodePvrtc(enough, 16, 16, 4, true));
  EXPECT_FALSE(decodePvrtc(platform::ByteView(enough.data(), enough.size() - 1), 16, 16, 4, true));
  EXPECT_FALSE(decodePvrtc({}, 8, 8, 4, true));
  struct Case {
    int width, height, bpp;
  };
  for (const Case& c : {Case{12, 16, 4}, Case{16, 0, 4}, Case{-16, 16, 2}, Case{16, 16, 8}, Case{16384, 8, 2}}) {
    EXPECT_FALSE(decodePvrtc(enough, c.width, c.height, c.bpp, true)) << c.width << "x" << c.height << " " << c.bpp;
  }
}
