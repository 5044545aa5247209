#pragma once
// Text into pixels: font names resolved through the bundle's alias table and
// fontconfig, glyphs by FreeType (with a CJK face for characters a font lacks),
// line breaking by ICU. Sizes and coordinates are pixels at the caller's scale.
// Safe to call from any thread: the font state is behind one mutex.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Geometry.h"

namespace platform {

// Horizontal alignment; the values are the engine's kVxAlign codes.
enum class TextAlign : int { Left = 0, Centre = 1, Right = 2 };
// Vertical alignment inside the box; the values are the engine's codes.
enum class TextVerticalAlign : int { Top = 0, Middle = 1, Bottom = 2 };
// Line-break modes; the values are the engine's codes.
enum class LineBreakMode : int {
  WordWrap = 0,
  CharacterWrap = 1,
  Clip = 2,
  TruncateHead = 3,
  TruncateTail = 4,
  TruncateMiddle = 5,
};

// A colour of four 0..1 channels, not premultiplied.
struct TextColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;
  friend bool operator==(const TextColor&, const TextColor&) = default;
};

struct TextStroke {
  bool enabled = false;
  TextColor color;
  float width = 0;  // line width in pixels, centred on the outline
};

struct TextShadow {
  bool enabled = false;
  float offsetX = 0;  // pixels, positive to the right
  float offsetY = 0;  // pixels, positive upwards (towards the top row)
  float blur = 0;     // blur radius in pixels; 0 gives a hard shadow
  TextColor color{0, 0, 0, 1.0f / 3.0f};
};

struct TextStyle {
  std::string fontName = "Helvetica";
  float fontSize = 12;  // pixels
  TextAlign align = TextAlign::Left;
  TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
  LineBreakMode lineBreak = LineBreakMode::WordWrap;
  TextColor fill{1, 1, 1, 1};
  TextStroke stroke;
  TextShadow shadow;
};

// How a text bitmap stores its pixels.
enum class TextPixelFormat {
  Alpha8,              // one coverage byte per pixel
  Rgba8Premultiplied,  // R, G, B, A bytes, colours multiplied by alpha
};

// Pixels with the top row first and no padding between rows.
struct TextBitmap {
  int width = 0;
  int height = 0;
  TextPixelFormat format = TextPixelFormat::Alpha8;
  std::vector<std::uint8_t> pixels;

  int bytesPerPixel() const { return format == TextPixelFormat::Alpha8 ? 1 : 4; }
  // A zero-filled bitmap, or nothing when a side is not positive or the size
  // exceeds the limits below.
  static std::optional<TextBitmap> make(int width, int height, TextPixelFormat format);

  static constexpr int kMaxSide = 8192;
  static constexpr std::int64_t kMaxPixels = 4096LL * 4096LL;
};

// The face a font name resolved to.
struct FontFace {
  std::filesystem::path file;
  int index = 0;       // face index inside a collection file
  std::string family;  // family name the face reports
  std::string style;   // style name the face reports ("Bold", "Regular", ...)
  bool bold = false;
  bool italic = false;
  bool isDefault = false;  // the name was unknown and the default face stands in
  friend bool operator==(const FontFace&, const FontFace&) = default;
};

class FontRasterizer {
 public:
  // The process-wide instance, its alias table read from the bundle's
  // "fonts/aliases.json".
  static FontRasterizer& shared();

  // An instance with an empty alias table: every name that fontconfig does
  // not know as a family gets the default face.
  FontRasterizer();
  ~FontRasterizer();
  FontRasterizer(const FontRasterizer&) = delete;
  FontRasterizer& operator=(const FontRasterizer&) = delete;

  // Replaces the alias table with the one in `file`. The whole file is
  // checked first; a missing or malformed file changes nothing and answers false.
  bool loadAliases(const std::filesystem::path& file);
  bool loadAliasesFromText(std::string_view json);

  // Registers a font file shipped in the bundle so that its file name without
  // extension and its family name resolve to it. Files outside the bundle, or
  // files FreeType cannot open, are refused (false). A file already registered
  // answers true and changes nothing.
  bool registerFontFile(const std::filesystem::path& file);

  // The face `name` resolves to: a registered file, an alias, an installed
  // family of that name, else the default face. Nothing only when no face
  // at all can be found.
  std::optional<FontFace> resolveFont(std::string_view name);

  // The size of `text` laid out with the style's font, size and line-break
  // mode. A zero (or negative) constraint width means unbounded: lines end only
  // at line feeds. A positive constraint height keeps only the whole lines that
  // fit (at least one). Alignment, stroke and shadow do not change the size.
  // Empty text measures 0 x 0. Nothing for a style that cannot be used (no
  // face, size not in (0, 1024]).
  std::optional<Size> measure(std::string_view text, const TextStyle& style, Size constraint = {});

  // Draws `text` into `box` (pixels, y down from the top row of `target`),
  // lines wrapped or truncated to the box width as the style says, aligned
  // horizontally and vertically in the box, composited over what `target`
  // holds. Lines below the box are dropped; the shadow may fall outside the
  // box but not outside the target. False, with `target` unchanged, for a style
  // that cannot be used or a malformed target.
  bool draw(std::string_view text, const TextStyle& style, const Rect& box, TextBitmap& target);

  // A new zero-filled bitmap of width x height with `text` drawn in the whole
  // of it (see draw), or nothing when draw fails or the size is refused.
  std::optional<TextBitmap> render(std::string_view text, const TextStyle& style, int width, int height,
                                   TextPixelFormat format);

  static constexpr float kMaxFontSize = 1024;

 private:
  struct Impl;
  std::mutex mutex_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
