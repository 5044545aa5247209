// vx_fps_images_tool: draws the counter images of the director's statistics
// display. Each image holds the glyphs "." (46) to "9" (57) side by side, one
// per cell of 12 x 32 points, white on transparent black, centred in their
// cells: 256 x 32 pixels at scale 1 and 512 x 64 pixels at scale 2.
//
//   vx_fps_images_tool OUTPUT_DIR
//
// writes OUTPUT_DIR/vx_fps_images.png and OUTPUT_DIR/vx_fps_images-hd.png.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/image/PngCodec.h"
#include "platform/text/FontRasterizer.h"

namespace {

constexpr char kFirstChar = '.';
constexpr char kLastChar = '9';
constexpr int kCellWidth = 12;    // points
constexpr int kCellHeight = 32;   // points
constexpr int kImageWidth = 256;  // points; the glyphs take the left part
constexpr float kFontSize = 19;   // points: an advance of about 11.4 points in the face below

// The face of the digits, named for this program alone.
constexpr std::string_view kAliases = R"({
  "aliases": { "VxCounterDigits": { "family": "DejaVu Sans Mono", "weight": "bold" } }
})";

// The image at `scale` as RGBA rows (top first), or nothing when a glyph
// cannot be drawn.
std::optional<std::vector<std::uint8_t>> drawImage(platform::FontRasterizer& fonts, int scale) {
  const int width = kImageWidth * scale;
  const int height = kCellHeight * scale;
  const int cellWidth = kCellWidth * scale;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);

  platform::TextStyle style;
  style.fontName = "VxCounterDigits";
  style.fontSize = kFontSize * static_cast<float>(scale);
  style.align = platform::TextAlign::Centre;
  style.verticalAlign = platform::TextVerticalAlign::Middle;
  style.lineBreak = platform::LineBreakMode::Clip;
  style.fill = platform::TextColor{1, 1, 1, 1};

  for (char c = kFirstChar; c <= kLastChar; ++c) {
    const int cell = c - kFirstChar;
    auto glyph = fonts.render(std::string(1, c), style, cellWidth, height, platform::TextPixelFormat::Alpha8);
    if (!glyph) {
      fmt::print(stderr, "vx_fps_images_tool: cannot draw the glyph '{}'\n", c);
      return std::nullopt;
    }
    // The first and last rows stay clear: a character outside the map reads
    // its cell's edge row, which must show nothing.
    for (int y = 1; y < height - 1; ++y) {
      for (int x = 0; x < cellWidth; ++x) {
        const std::uint8_t coverage = glyph->pixels[static_cast<std::size_t>(y) * cellWidth + x];
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + cell * cellWidth + x) * 4];
        p[0] = p[1] = p[2] = coverage ? 255 : 0;
        p[3] = coverage;
      }
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fmt::print(stderr, "Usage: vx_fps_images_tool OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out(argv[1]);

  platform::FontRasterizer fonts;
  if (!fonts.loadAliasesFromText(kAliases)) {
    fmt::print(stderr, "vx_fps_images_tool: bad alias table\n");
    return 1;
  }
  auto face = fonts.resolveFont("VxCounterDigits");
  if (!face || face->isDefault) {
    fmt::print(stderr, "vx_fps_images_tool: the face DejaVu Sans Mono Bold is not installed\n");
    return 1;
  }
  fmt::print("vx_fps_images_tool: drawing with {} {} ({})\n", face->family, face->style, face->file.string());

  const struct {
    int scale;
    const char* name;
  } images[] = {{1, "vx_fps_images.png"}, {2, "vx_fps_images-hd.png"}};
  for (const auto& image : images) {
    const auto rgba = drawImage(fonts, image.scale);
    if (!rgba) return 1;
    const int width = kImageWidth * image.scale;
    const int height = kCellHeight * image.scale;
    const auto file = out / image.name;
    if (!platform::writePng(file, rgba->data(), width, height, static_cast<std::size_t>(width) * 4)) {
      fmt::print(stderr, "vx_fps_images_tool: cannot write {}\n", file.string());
      return 1;
    }
    fmt::print("vx_fps_images_tool: wrote {} ({} x {})\n", file.string(), width, height);
  }
  return 0;
}
