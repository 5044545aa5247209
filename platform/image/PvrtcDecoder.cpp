#include "platform/image/PvrtcDecoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int log2Of(int powerOfTwo) {
  int shift = 0;
  while ((1 << shift) < powerOfTwo) ++shift;
  return shift;
}

// A block colour: red, green, blue on 5 bits, alpha on 4 bits.
struct Color5554 {
  int r = 0;
  int g = 0;
  int b = 0;
  int a = 0;
};

// Colour A: bits 1..15 of the colour word. Opaque (bit 15 set): RGB 5-5-4.
// Translucent: ARGB 3-4-4-3.
Color5554 colorA(std::uint32_t word) {
  if (word & 0x8000u) {
    return {static_cast<int>((word >> 10) & 0x1F), static_cast<int>((word >> 5) & 0x1F),
            static_cast<int>((word & 0x1E) | ((word & 0x1E) >> 4)), 0xF};
  }
  const int r4 = static_cast<int>((word >> 8) & 0xF);
  const int g4 = static_cast<int>((word >> 4) & 0xF);
  const int b3 = static_cast<int>((word >> 1) & 0x7);
  const int a3 = static_cast<int>((word >> 12) & 0x7);
  return {(r4 << 1) | (r4 >> 3), (g4 << 1) | (g4 >> 3), (b3 << 2) | (b3 >> 1), a3 << 1};
}

// Colour B: bits 16..31. Opaque (bit 31 set): RGB 5-5-5. Translucent: ARGB 3-4-4-4.
Color5554 colorB(std::uint32_t word) {
  if (word & 0x80000000u) {
    return {static_cast<int>((word >> 26) & 0x1F), static_cast<int>((word >> 21) & 0x1F),
            static_cast<int>((word >> 16) & 0x1F), 0xF};
  }
  const int r4 = static_cast<int>((word >> 24) & 0xF);
  const int g4 = static_cast<int>((word >> 20) & 0xF);
  const int b4 = static_cast<int>((word >> 16) & 0xF);
  const int a3 = static_cast<int>((word >> 28) & 0x7);
  return {(r4 << 1) | (r4 >> 3), (g4 << 1) | (g4 >> 3), (b4 << 1) | (b4 >> 3), a3 << 1};
}

// Position of block (x, y) in a blocksX x blocksY grid (both powers of two).
std::size_t mortonIndex(std::uint32_t x, std::uint32_t y, std::uint32_t blocksX, std::uint32_t blocksY) {
  const std::uint32_t shorter = std::min(blocksX, blocksY);
  std::uint64_t index = 0;
  int shift = 0;
  for (std::uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift) {
    if (y & bit) index |= std::uint64_t{1} << (2 * shift);
    if (x & bit) index |= std::uint64_t{1} << (2 * shift + 1);
  }
  const std::uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
  index |= static_cast<std::uint64_t>(rest) << (2 * shift);
  return static_cast<std::size_t>(index);
}

std::uint32_t readLittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Modulation weights of B out of 8. Punch-through pixels (4 bpp with the mode
// bit set, value 2) weigh 4 and are fully transparent; they are marked by
// adding kPunchThrough.
constexpr int kStandardWeights[4] = {0, 3, 5, 8};
constexpr int kPunchThrough = 16;
constexpr int kPunchThroughWeights[4] = {0, 4, 4 + kPunchThrough, 8};

// A 2 bpp pixel that is not stored: its weight is averaged from neighbours.
constexpr int kNotStored = -1;

struct Geometry {
  int blockWidth;     // 4 or 8 pixels
  int blocksX;        // at least 2
  int blocksY;        // at least 2
  int decodedWidth;   // blocksX * blockWidth
  int decodedHeight;  // blocksY * 4
};

std::optional<Geometry> geometryFor(int width, int height, int bitsPerPixel) {
  if (bitsPerPixel != 2 && bitsPerPixel != 4) return std::nullopt;
  if (!isPowerOfTwo(width) || !isPowerOfTwo(height)) return std::nullopt;
  if (width > kMaxPvrtcDimension || height > kMaxPvrtcDimension) return std::nullopt;
  Geometry g{};
  g.blockWidth = bitsPerPixel == 4 ? 4 : 8;
  g.blocksX = std::max(width / g.blockWidth, 2);
  g.blocksY = std::max(height / 4, 2);
  g.decodedWidth = g.blocksX * g.blockWidth;
  g.decodedHeight = g.blocksY * 4;
  return g;
}

// Fills `weights` (decodedWidth x decodedHeight) with each pixel's modulation
// weight for 4 bpp blocks.
void modulation4(const std::vector<std::uint32_t>& modWords, const std::vector<std::uint8_t>& modeBits,
                 const Geometry& g, std::vector<int>& weights) {
  for (int by = 0; by < g.blocksY; ++by) {
    for (int bx = 0; bx < g.blocksX; ++bx) {
      const std::size_t block = static_cast<std::size_t>(by) * g.blocksX + bx;
      const int* table = modeBits[block] ? kPunchThroughWeights : kStandardWeights;
      std::uint32_t word = modWords[block];
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x, word >>= 2) {
          weights[static_cast<std::size_t>(by * 4 + y) * g.decodedWidth + bx * 4 + x] = table[word & 3];
        }
      }
    }
  }
}

// The same for 2 bpp blocks. With the mode bit clear, one bit per pixel picks
// A or B. With it set, only the pixels where (x + y) is even are stored (two
// bits each) and the others average their stored neighbours: all four, or
// only left and right, or only above and below, as the block says.
void modulation2(const std::vector<std::uint32_t>& modWords, const std::vector<std::uint8_t>& modeBits,
                 const Geometry& g, std::vector<int>& weights) {
  enum Averaging : std::uint8_t { kBoth, kHorizontal, kVertical };
  std::vector<std::uint8_t> averaging(modWords.size(), kBoth);
  const auto at = [&](int x, int y) -> int& {
    x = (x + g.decodedWidth) % g.decodedWidth;
    y = (y + g.decodedHeight) % g.decodedHeight;
    return weights[static_cast<std::size_t>(y) * g.decodedWidth + x];
  };
  for (int by = 0; by < g.blocksY; ++by) {
    for (int bx = 0; bx < g.blocksX; ++bx) {
      const std::size_t block = static_cast<std::size_t>(by) * g.blocksX + bx;
      std::uint32_t word = modWords[block];
      if (!modeBits[block]) {
        for (int y = 0; y < 4; ++y) {
          for (int x = 0; x < 8; ++x, word >>= 1) at(bx * 8 + x, by * 4 + y) = (word & 1) ? 8 : 0;
        }
        continue;
      }
      // Bit 0 is a flag: set means one-direction averaging, and then bit 20
      // (the low bit of the centre pixel) says which; the centre pixel's
      // value is its high bit doubled. The first pixel likewise keeps only
      // its high bit.
      if (word & 1) {
        averaging[block] = (word & (1u << 20)) ? kVertical : kHorizontal;
        word = (word & (1u << 21)) ? (word | (1u << 20)) : (word & ~(1u << 20));
      }
      word = (word & 2) ? (word | 1) : (word & ~1u);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
          if (((x ^ y) & 1) == 0) {
            at(bx * 8 + x, by * 4 + y) = kStandardWeights[word & 3];
            word >>= 2;
          } else {
            at(bx * 8 + x, by * 4 + y) = kNotStored;
          }
        }
      }
    }
  }
  // Neighbours of a pixel that is not stored are stored pixels (the block
  // sides are even, so the checkerboard continues across blocks).
  for (int y = 0; y < g.decodedHeight; ++y) {
    for (int x = 0; x < g.decodedWidth; ++x) {
      if (at(x, y) != kNotStored) continue;
      const std::size_t block = static_cast<std::size_t>(y / 4) * g.blocksX + x / 8;
      const int left = at(x - 1, y), right = at(x + 1, y), up = at(x, y - 1), down = at(x, y + 1);
      switch (averaging[block]) {
        case kBoth:
          at(x, y) = (left + right + up + down + 2) / 4;
          break;
        case kHorizontal:
          at(x, y) = (left + right + 1) / 2;
          break;
        case kVertical:
          at(x, y) = (up + down + 1) / 2;
          break;
      }
    }
  }
}

}  // namespace

std::size_t pvrtcDataSize(int width, int height, int bitsPerPixel) {
  const std::optional<Geometry> g = geometryFor(width, height, bitsPerPixel);
  if (!g) return 0;
  return static_cast<std::size_t>(g->blocksX) * static_cast<std::size_t>(g->blocksY) * 8;
}

std::optional<Bytes> decodePvrtc(ByteView data, int width, int height, int bitsPerPixel, bool hasAlpha) {
  const std::optional<Geometry> geometry = geometryFor(width, height, bitsPerPixel);
  if (!geometry) return std::nullopt;
  const Geometry& g = *geometry;
  const std::size_t blockCount = static_cast<std::size_t>(g.blocksX) * static_cast<std::size_t>(g.blocksY);
  if (data.size() < blockCount * 8) return std::nullopt;

  std::vector<Color5554> colorsA(blockCount), colorsB(blockCount);
  std::vector<std::uint32_t> modWords(blockCount);
  std::vector<std::uint8_t> modeBits(blockCount);
  for (int by = 0; by < g.blocksY; ++by) {
    for (int bx = 0; bx < g.blocksX; ++bx) {
      const std::size_t block = static_cast<std::size_t>(by) * g.blocksX + bx;
      const std::uint8_t* p =
          data.data() + mortonIndex(static_cast<std::uint32_t>(bx), static_cast<std::uint32_t>(by),
                                    static_cast<std::uint32_t>(g.blocksX), static_cast<std::uint32_t>(g.blocksY)) *
                            8;
      modWords[block] = readLittleEndian32(p);
      const std::uint32_t colorWord = readLittleEndian32(p + 4);
      modeBits[block] = static_cast<std::uint8_t>(colorWord & 1);
      colorsA[block] = colorA(colorWord);
      colorsB[block] = colorB(colorWord);
    }
  }

  std::vector<int> weights(static_cast<std::size_t>(g.decodedWidth) * static_cast<std::size_t>(g.decodedHeight));
  if (bitsPerPixel == 4) {
    modulation4(modWords, modeBits, g, weights);
  } else {
    modulation2(modWords, modeBits, g, weights);
  }

  // Colours are interpolated with weights out of blockWidth * 4 (16 or 32)
  // and widened to 8 bits in the same step: 5-bit c becomes (c << 3) | (c >> 2),
  // 4-bit a becomes (a << 4) | a.
  const int scaleShift = log2Of(g.blockWidth * 4);
  const auto widen5 = [scaleShift](int sum) { return ((sum << 3) >> scaleShift) + (sum >> (scaleShift + 2)); };
  const auto widen4 = [scaleShift](int sum) { return ((sum << 4) >> scaleShift) + (sum >> scaleShift); };

  Bytes out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const int halfWidth = g.blockWidth / 2;
  for (int y = 0; y < height; ++y) {
    // Blocks whose centres surround the pixel, and the distance from the upper one.
    const int fy = y - 2 + g.decodedHeight;
    const int top = (fy / 4) % g.blocksY, bottom = (top + 1) % g.blocksY;
    const int dy = fy % 4;
    for (int x = 0; x < width; ++x) {
      const int fx = x - halfWidth + g.decodedWidth;
      const int left = (fx / g.blockWidth) % g.blocksX, right = (left + 1) % g.blocksX;
      const int dx = fx % g.blockWidth;
      const int wP = (g.blockWidth - dx) * (4 - dy), wQ = dx * (4 - dy);
      const int wR = (g.blockWidth - dx) * dy, wS = dx * dy;
      const std::size_t p = static_cast<std::size_t>(top) * g.blocksX + left;
      const std::size_t q = static_cast<std::size_t>(top) * g.blocksX + right;
      const std::size_t r = static_cast<std::size_t>(bottom) * g.blocksX + left;
      const std::size_t s = static_cast<std::size_t>(bottom) * g.blocksX + right;
      const auto blend = [&](const std::vector<Color5554>& c, int Color5554::*channel) {
        return c[p].*channel * wP + c[q].*channel * wQ + c[r].*channel * wR + c[s].*channel * wS;
      };
      const int a[4] = {widen5(blend(colorsA, &Color5554::r)), widen5(blend(colorsA, &Color5554::g)),
                        widen5(blend(colorsA, &Color5554::b)), widen4(blend(colorsA, &Color5554::a))};
      const int b[4] = {widen5(blend(colorsB, &Color5554::r)), widen5(blend(colorsB, &Color5554::g)),
                        widen5(blend(colorsB, &Color5554::b)), widen4(blend(colorsB, &Color5554::a))};

      int weight = weights[static_cast<std::size_t>(y) * g.decodedWidth + x];
      const bool punchThrough = weight >= kPunchThrough;
      if (punchThrough) weight -= kPunchThrough;
      std::uint8_t* pixel = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>((a[c] * (8 - weight) + b[c] * weight) / 8);
      if (punchThrough) pixel[3] = 0;
      if (!hasAlpha) pixel[3] = 255;
    }
  }
  return out;
}

}  // namespace platform
