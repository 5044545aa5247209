/*
 * Turns the height of letters drawn into a picture into the font size of a label that would look
 * as tall. The picture's letter rows are counted by colour, the same word is rasterized in the
 * given face at a fixed large size and its rows counted by coverage, and the ratio of the two
 * gives the size. A result of 0 stands for failure at any step.
 */
#include "tests/support/BakedWords.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/image/PngCodec.h"
#include "platform/text/FontRasterizer.h"
#include "tests/support/BuildPaths.h"

namespace vxtest {

namespace {

// For a channel of 255 this accepts 200 and above.
constexpr int kLetterTolerance = 55;
// The share of coverage a face's pixel needs to count, as a letter pixel of
// a picture does.
constexpr std::uint8_t kLetterCoverage = 190;
// The size the face's letters are measured at: large enough that the rows at
// their edges do not matter.
constexpr float kFaceMeasurePixels = 200;

}  // namespace

// `rgba` must hold width * height * 4 bytes; the size is not checked here.
int letterRows(const std::vector<std::uint8_t>& rgba, int width, int height, LetterColour letters) {
  int first = -1, last = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) *
                                    4];
      if (p[3] >= 250 && std::abs(p[0] - letters.r) <= kLetterTolerance &&
          std::abs(p[1] - letters.g) <= kLetterTolerance && std::abs(p[2] - letters.b) <= kLetterTolerance) {
        // One pixel settles a row. Gaps between letter rows count too: first 5 and last 12 give 8.
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

int faceLetterRows(std::string_view word, const char* face, float pixels) {
  platform::FontRasterizer fonts;
  if (!fonts.loadAliases(resourcesDir() / "fonts" / "aliases.json")) return 0;
  platform::TextStyle style;
  style.fontName = face;
  style.fontSize = pixels;
  const auto size = fonts.measure(word, style);
  if (!size) return 0;
  // The cast drops the fraction and 4 spare pixels make up for it: 37.6 becomes 41.
  const int width = static_cast<int>(size->width) + 4;
  const int height = static_cast<int>(size->height) + 4;
  const auto bitmap = fonts.render(word, style, width, height, platform::TextPixelFormat::Alpha8);
  if (!bitmap) return 0;
  int first = -1, last = -1;
  for (int y = 0; y < bitmap->height; ++y) {
    for (int x = 0; x < bitmap->width; ++x) {
      if (bitmap->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width) +
                         static_cast<std::size_t>(x)] >= kLetterCoverage) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

float bakedLetterPoints(const std::string& picture, std::string_view word, const char* face,
                        LetterColour letters, float shownScale, float pixelsPerPoint) {
  std::ifstream in(resourcesDir() / picture, std::ios::binary);
  if (!in || pixelsPerPoint <= 0) return 0;
  // The extra parentheses keep this from being parsed as a function declaration.
  const platform::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto png = platform::decodePng(data);
  if (!png) return 0;
  const int rows = letterRows(png->rgba, png->width, png->height, letters);
  const int faceRows = faceLetterRows(word, face, kFaceMeasurePixels);
  if (rows == 0 || faceRows == 0) return 0;
  // For example, 40 rows at 2 pixels a point and scale 0.5 show as 10 points; if the face inks 160
  // rows at 200 pixels, the result is 10 * 200 / 160 = 12.5.
  const float shownRows = static_cast<float>(rows) / pixelsPerPoint * shownScale;
  return shownRows * kFaceMeasurePixels / static_cast<float>(faceRows);
}

}  // namespace vxtest
