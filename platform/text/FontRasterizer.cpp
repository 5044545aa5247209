/*
 * Lays out text and paints it into pixel buffers, with FreeType for glyphs, fontconfig for
 * choosing faces and ICU for line breaks. prepare resolves the font name and sizes the faces,
 * layout turns text into lines of glyphs, and draw rasterises the lines in reach into coverage
 * layers that composite blends with colours and shadow. measure goes through the same layout, so
 * its size agrees with what draw paints. Open faces are shared and resized for each call, so work
 * on them is done under one mutex.
 */
#include "platform/text/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <fontconfig/fontconfig.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"

namespace platform {

namespace {

constexpr char32_t kEllipsis = 0x2026;
constexpr std::size_t kMaxAliasFileBytes = 1 << 20;
constexpr float kMaxEffect = 256;  // largest stroke width, blur radius
// Without hinting, advances and outlines scale evenly and can sit at fractions of a pixel.
// Embedded bitmaps are skipped because rasterise handles outlines only. Layout and drawing share
// these flags so that they agree.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// A face request of the alias table.
struct FaceRequest {
  std::string family;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

// These built-in faces stand until a table is loaded, and also where a loaded table leaves out
// "default" or "fallback".
struct AliasTable {
  FaceRequest defaultFace{"Liberation Sans"};
  FaceRequest fallbackFace{"WenQuanYi Micro Hei"};
  std::map<std::string, FaceRequest, std::less<>> aliases;
};

// Reads {"family": ..., "weight": ..., "style": ...}; nothing when malformed.
std::optional<FaceRequest> parseRequest(const Value& v) {
  if (!v.is_object()) return std::nullopt;
  const auto& o = v.get_object();
  FaceRequest r;
  auto family = o.if_contains("family");
  if (!family || !family->is_string() || family->get_string().empty()) return std::nullopt;
  r.family = std::string(family->get_string());
  // A missing weight means regular, but an unknown word refuses the whole request; style below
  // works the same way.
  if (auto w = o.if_contains("weight")) {
    if (!w->is_string()) return std::nullopt;
    static const std::map<std::string, int, std::less<>> weights{
        {"light", FC_WEIGHT_LIGHT}, {"regular", FC_WEIGHT_REGULAR}, {"medium", FC_WEIGHT_MEDIUM},
        {"semibold", FC_WEIGHT_DEMIBOLD}, {"bold", FC_WEIGHT_BOLD}};
    auto it = weights.find(std::string_view(w->get_string()));
    if (it == weights.end()) return std::nullopt;
    r.weight = it->second;
  }
  if (auto s = o.if_contains("style")) {
    if (!s->is_string()) return std::nullopt;
    static const std::map<std::string, int, std::less<>> slants{
        {"normal", FC_SLANT_ROMAN}, {"italic", FC_SLANT_ITALIC}, {"oblique", FC_SLANT_OBLIQUE}};
    auto it = slants.find(std::string_view(s->get_string()));
    if (it == slants.end()) return std::nullopt;
    r.slant = it->second;
  }
  return r;
}

// One malformed entry refuses the whole table, so the caller either gets a complete one or keeps
// what it had.
std::optional<AliasTable> parseAliases(std::string_view json) {
  auto doc = parseJson(json);
  if (!doc || !doc->is_object()) return std::nullopt;
  const auto& o = doc->get_object();
  AliasTable t;
  if (auto d = o.if_contains("default")) {
    auto r = parseRequest(*d);
    if (!r) return std::nullopt;
    t.defaultFace = *r;
  }
  if (auto f = o.if_contains("fallback")) {
    auto r = parseRequest(*f);
    if (!r) return std::nullopt;
    t.fallbackFace = *r;
  }
  if (auto a = o.if_contains("aliases")) {
    if (!a->is_object()) return std::nullopt;
    for (const auto& [key, value] : a->get_object()) {
      auto r = parseRequest(value);
      // resolve looks at aliases before it tests for an empty name, so an empty key would take the
      // place of the default face there.
      if (!r || key.empty()) return std::nullopt;
      t.aliases[std::string(key)] = *r;
    }
  }
  return t;
}

// Replaces NaN and infinities before values are clamped or cast: clamp lets NaN through, and
// casting it to an integer is undefined.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float unit(float v) { return std::clamp(finiteOr(v, 0), 0.0f, 1.0f); }

TextColor sane(TextColor c) { return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)}; }

// Spaces for which this is true may hang past the line's edge and are left out of its width. The
// no-break space 0xA0 is excluded and counts like a letter.
bool isBreakableSpace(char32_t cp) { return cp == ' ' || cp == 0x3000 || (cp != 0xA0 && u_isWhitespace(cp)); }

// One glyph of a laid-out line.
struct Glyph {
  FT_Face face = nullptr;
  FT_UInt index = 0;
  char32_t cp = 0;
  float advance = 0;
  int32_t offset = 0;  // UTF-16 offset of its character in the paragraph
};

// On wrapped lines width leaves out trailing spaces although glyphs still holds them, so alignment
// goes by the visible text.
struct Line {
  std::vector<Glyph> glyphs;
  float width = 0;
};

// A rectangle of whole pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  // Boxes that do not meet give x1 <= x0 or y1 <= y0, which empty() recognises; callers test that
  // before using the result.
  PixelBox intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  PixelBox hull(const PixelBox& o) const {
    // An empty box adds nothing; without this test its zero corners would stretch the hull to the
    // origin.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  PixelBox moved(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  PixelBox grown(int m) const { return {x0 - m, y0 - m, x1 + m, y1 + m}; }
  // The pixels a float rectangle touches; far-away values are pulled in so
  // that the integers stay small (callers intersect with the target anyway).
  static PixelBox covering(float left, float top, float right, float bottom) {
    constexpr float lim = 4.0f * TextBitmap::kMaxSide;
    auto c = [&](float v) { return static_cast<int>(std::clamp(v, -lim, lim)); };
    // Rounds outwards: left 1.2 and right 3.1 give the columns [1, 4).
    return {c(std::floor(left)), c(std::floor(top)), c(std::ceil(right)), c(std::ceil(bottom))};
  }
};

// A coverage layer, 0..1 per pixel, over a box of target pixels.
struct Layer {
  PixelBox box;
  int width = 0;
  int height = 0;
  std::vector<float> v;
  PixelBox touched;  // the target pixels any glyph was put on; empty at first
  // An empty box is replaced by the zero box, since a negative side would turn into a huge buffer
  // size. The members are initialised in declaration order, so box must stay before width and
  // height, and these before v.
  explicit Layer(const PixelBox& b)
      : box(b.empty() ? PixelBox{} : b),
        width(box.x1 - box.x0),
        height(box.y1 - box.y0),
        v(static_cast<std::size_t>(width) * height, 0.0f) {}
  // Takes positions inside the layer and checks nothing, whereas get takes target pixels and
  // answers 0 outside.
  float& at(int x, int y) { return v[static_cast<std::size_t>(y) * width + x]; }
  // The coverage at target pixel (tx, ty); 0 outside the box.
  float get(int tx, int ty) const {
    if (tx < box.x0 || tx >= box.x1 || ty < box.y0 || ty >= box.y1) return 0;
    return v[static_cast<std::size_t>(ty - box.y0) * width + (tx - box.x0)];
  }
};

// The fill coverage and, with a stroke, the stroke coverage over one box.
struct InkLayers {
  Layer fill;
  std::optional<Layer> stroke;
  InkLayers(const PixelBox& b, bool withStroke) : fill(b) {
    if (withStroke) stroke.emplace(b);
  }
  // The alpha of the fill painted over the stroke.
  float alpha(int tx, int ty, float fillAlpha, float strokeAlpha) const {
    const float fa = fillAlpha * fill.get(tx, ty);
    const float sa = stroke ? strokeAlpha * stroke->get(tx, ty) : 0.0f;
    // What the fill leaves uncovered shows the stroke: fill 0.5 over stroke 0.5 gives 0.5 + 0.5 x
    // 0.5 = 0.75.
    return fa + sa * (1 - fa);
  }
};

// Puts a FreeType 8-bit bitmap with its top-left corner at target pixel
// (left, top), keeping the larger coverage where glyphs overlap and nothing
// outside target columns [clipX0, clipX1).
void blit(Layer& layer, const FT_Bitmap& bm, int left, int top, int clipX0, int clipX1) {
  // Fewer than two grey levels would make the scale below divide by zero.
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.num_grays < 2 || layer.v.empty()) return;
  const float scale = 1.0f / static_cast<float>(bm.num_grays - 1);
  const int xMin = std::max(layer.box.x0, clipX0), xMax = std::min(layer.box.x1, clipX1);
  const PixelBox glyph{left, top, left + static_cast<int>(bm.width), top + static_cast<int>(bm.rows)};
  const PixelBox put = glyph.intersect({xMin, layer.box.y0, xMax, layer.box.y1});
  if (put.empty()) return;
  // composite visits only the touched area, so what is written below must lie within it.
  layer.touched = layer.touched.hull(put);
  for (unsigned row = 0; row < bm.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < layer.box.y0 || y >= layer.box.y1) continue;
    // Rows are stepped by pitch, which may include padding and is signed, hence the signed
    // product.
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col) {
      const int x = left + static_cast<int>(col);
      if (x < xMin || x >= xMax) continue;
      float& dst = layer.at(x - layer.box.x0, y - layer.box.y0);
      // Overlapping glyphs with coverage 0.6 each stay at 0.6, where adding would give 1.2 and a
      // dark seam.
      dst = std::max(dst, src[col] * scale);
    }
  }
}

// Gaussian blur in place, separable, with the given standard deviation.
// Taps that fall outside the layer count as zero; the samples whose taps all
// fall inside run without the bounds test.
void blur(Layer& layer, float sigma) {
  // composite uses the same threshold when it works out how far the blur spreads; change both
  // together.
  if (sigma <= 0.01f) return;
  // Three deviations hold nearly all of the curve: sigma 2 gives radius 6 and 13 taps.
  const int radius = static_cast<int>(std::ceil(sigma * 3));
  std::vector<float> kernel(static_cast<std::size_t>(radius) * 2 + 1);
  float sum = 0;
  for (int i = -radius; i <= radius; ++i) {
    const float k = std::exp(-(static_cast<float>(i * i)) / (2 * sigma * sigma));
    kernel[static_cast<std::size_t>(i + radius)] = k;
    sum += k;
  }
  // The taps are made to add up to 1, so the inside of a large even area keeps its value.
  for (float& k : kernel) k /= sum;
  const float* const taps = kernel.data() + radius;  // taps[i] for i in [-radius, radius]
  const int w = layer.width, h = layer.height;
  // One pass over `count` samples `stride` apart: out[n] = sum of taps[i] x in[n + i].
  auto pass = [radius, taps](const float* in, float* out, int count, std::ptrdiff_t stride, bool clampToOne) {
    for (int n = 0; n < count; ++n) {
      float acc = 0;
      if (n >= radius && n + radius < count) {
        const float* centre = in + n * stride;
        for (int i = -radius; i <= radius; ++i) acc += centre[i * stride] * taps[i];
      } else {
        // Keeps n + i within [0, count): with radius 6 and 10 samples, sample 0 uses taps 0 to 6
        // and sample 8 uses taps -6 to 1.
        for (int i = std::max(-radius, -n); i <= std::min(radius, count - 1 - n); ++i)
          acc += in[(n + i) * stride] * taps[i];
      }
      // Rounding can carry a sum slightly above 1; the last pass cuts that off, so the result is a
      // valid coverage.
      out[n * stride] = clampToOne ? std::min(acc, 1.0f) : acc;
    }
  };
  // A pass reads neighbours it has already gone by, so it cannot write over its input: rows go
  // from the layer to tmp, columns from tmp back to the layer.
  std::vector<float> tmp(layer.v.size(), 0.0f);
  for (int y = 0; y < h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * w;
    pass(layer.v.data() + row, tmp.data() + row, w, 1, false);
  }
  for (int x = 0; x < w; ++x) pass(tmp.data() + x, layer.v.data() + x, h, w, true);
}

// Rounds half away from zero, as lround does for the values in [0, 255] it
// is given here, without the call.
std::uint8_t toByte(float v) {
  const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
  const int whole = static_cast<int>(scaled);
  // An input of 0.5 scales to 127.5, the remainder is 0.5, and the result is 128.
  return static_cast<std::uint8_t>(scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

}  // namespace

std::optional<TextBitmap> TextBitmap::make(int width, int height, TextPixelFormat format) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
  // The product is taken in 64 bits so that it cannot overflow before it is compared.
  if (static_cast<std::int64_t>(width) * height > kMaxPixels) return std::nullopt;
  TextBitmap b;
  b.width = width;
  b.height = height;
  b.format = format;
  b.pixels.assign(static_cast<std::size_t>(width) * height * b.bytesPerPixel(), 0);
  return b;
}

// The state behind the mutex of FontRasterizer; its methods take no lock and count on the caller
// for that. It owns the open faces. A FontFace carries just a file and an index, which openFace
// turns back into the open face.
struct FontRasterizer::Impl {
  FT_Library library = nullptr;
  FcConfig* fontconfig = nullptr;
  AliasTable table;
  std::map<std::pair<std::string, int>, FT_Face> faces;  // open faces by file and index
  std::map<std::string, FontFace, std::less<>> registeredNames;
  std::set<std::filesystem::path> registeredFiles;
  std::map<std::string, FontFace, std::less<>> resolved;  // name -> face, cleared on table changes
  // The outer optional is empty until the lookup is made, the inner one when no such face was
  // found, so a failed lookup is remembered too.
  std::optional<std::optional<FontFace>> fallback;          // the CJK face, looked up once
  std::unique_ptr<icu::BreakIterator> lineBreaker;

  Impl() {
    // Without the library openFace answers null, so no font resolves and drawing answers false.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    fontconfig = FcInitLoadConfigAndFonts();
    UErrorCode status = U_ZERO_ERROR;
    lineBreaker.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    // Without a line breaker wordWrap treats the paragraph as one word and wraps it by characters.
    if (U_FAILURE(status)) lineBreaker.reset();
  }

  ~Impl() {
    // Faces go before the library, which would otherwise free them itself and leave these pointers
    // dangling.
    for (auto& [key, face] : faces) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    if (fontconfig) FcConfigDestroy(fontconfig);
  }

  FT_Face openFace(const std::filesystem::path& file, int index) {
    if (!library) return nullptr;
    auto key = std::make_pair(file.string(), index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, key.first.c_str(), index, &face) != 0) return nullptr;
    // A face with bitmap sizes only has no outlines to draw.
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    faces.emplace(key, face);
    return face;
  }

  std::optional<FontFace> describe(const std::filesystem::path& file, int index) {
    FT_Face face = openFace(file, index);
    if (!face) return std::nullopt;
    FontFace f;
    f.file = file;
    f.index = index;
    f.family = face->family_name ? face->family_name : "";
    f.style = face->style_name ? face->style_name : "";
    f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return f;
  }

  // The installed face fontconfig picks for the request; with `exactFamily`
  // only a face of that very family is accepted (fontconfig otherwise answers
  // a substitute for any name).
  std::optional<FontFace> match(const FaceRequest& request, bool exactFamily) {
    if (!fontconfig) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.weight);
    FcPatternAddInteger(pattern, FC_SLANT, request.slant);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // fontconfig expects both substitutions, in this order, before a match; they add the user's
    // configuration and the default values to the pattern.
    FcConfigSubstitute(fontconfig, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(fontconfig, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found) return std::nullopt;
    std::optional<FontFace> out;
    FcChar8* file = nullptr;
    int index = 0;
    bool familyOk = !exactFamily;
    // A face can list several family names, for instance in different languages, and any of them
    // may be the one asked for. The loop ends when the list runs out.
    for (int i = 0; exactFamily && !familyOk; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(found, FC_FAMILY, i, &family) != FcResultMatch) break;
      familyOk = equalsIgnoreCaseAscii(reinterpret_cast<const char*>(family), request.family);
    }
    if (familyOk && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      // The upper 16 bits of fontconfig's index can select a named instance of a variable font;
      // the lower ones are the face's place in the file. The file text belongs to `found`, so the
      // face is described before that is destroyed.
      out = describe(reinterpret_cast<const char*>(file), index & 0xFFFF);
    }
    FcPatternDestroy(found);
    return out;
  }

  // Looks in turn at registered files, aliases and installed families. An alias accepts
  // fontconfig's substitute, while a plain name must match exactly, so an unknown name falls
  // through to the default face and is marked as such. The answer is cached, the default included;
  // a complete failure is not, and is tried again next time.
  std::optional<FontFace> resolve(std::string_view name) {
    if (auto it = resolved.find(name); it != resolved.end()) return it->second;
    std::optional<FontFace> face;
    if (auto it = registeredNames.find(name); it != registeredNames.end()) {
      face = it->second;
    } else if (auto alias = table.aliases.find(name); alias != table.aliases.end()) {
      face = match(alias->second, false);
    } else if (!name.empty()) {
      face = match(FaceRequest{std::string(name)}, true);
    }
    if (!face) {
      face = match(table.defaultFace, false);
      if (face) face->isDefault = true;
    }
    if (face) resolved.emplace(std::string(name), *face);
    return face;
  }

  FT_Face fallbackFace() {
    // Only the very family asked for is taken, since a substitute might have no CJK glyphs.
    if (!fallback) fallback = match(table.fallbackFace, true);
    return *fallback ? openFace((*fallback)->file, (*fallback)->index) : nullptr;
  }

  // ----- layout

  struct Run {
    // ascent and lineHeight stay zero until metrics has run, which layout does at its end.
    FT_Face primary = nullptr;
    FT_Face secondary = nullptr;  // CJK fallback, may be null
    float size = 0;
    float ascent = 0;
    float lineHeight = 0;
  };

  static bool setSize(FT_Face face, float size) {
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 12.5 becomes
    // 800. The size is a state of the shared face, so prepare sets it anew for each call.
    return face && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72) == 0;
  }

  // Faces and size of the style; nothing when the style cannot be used.
  std::optional<Run> prepare(const TextStyle& style) {
    if (!std::isfinite(style.fontSize) || style.fontSize <= 0 || style.fontSize > kMaxFontSize)
      return std::nullopt;
    auto face = resolve(style.fontName);
    if (!face) return std::nullopt;
    Run run;
    run.primary = openFace(face->file, face->index);
    if (!setSize(run.primary, style.fontSize)) return std::nullopt;
    run.secondary = fallbackFace();
    // When the primary face is the fallback itself a second lookup would find nothing new. A
    // missing fallback fails in setSize, which accepts null.
    if (run.secondary == run.primary || !setSize(run.secondary, style.fontSize)) run.secondary = nullptr;
    run.size = style.fontSize;
    return run;
  }

  Glyph glyphFor(const Run& run, char32_t cp, int32_t offset) {
    Glyph g;
    g.cp = cp;
    g.offset = offset;
    g.face = run.primary;
    g.index = FT_Get_Char_Index(run.primary, cp);
    // Index 0 is the face's missing-glyph sign. It is kept, from the primary face, when the
    // fallback lacks the character too.
    if (g.index == 0 && run.secondary) {
      FT_UInt alt = FT_Get_Char_Index(run.secondary, cp);
      if (alt != 0) {
        g.face = run.secondary;
        g.index = alt;
      }
    }
    // The linear advance is in 16.16 fixed point, so 65536 is one pixel, and it keeps fractions
    // that the rounded advance would lose. A glyph that fails to load takes no width.
    if (FT_Load_Glyph(g.face, g.index, kLoadFlags) == 0)
      g.advance = static_cast<float>(g.face->glyph->linearHoriAdvance) / 65536.0f;
    return g;
  }

  // Line metrics over the faces the text uses.
  static void metrics(Run& run, bool usesSecondary) {
    auto apply = [&](FT_Face f) {
      const auto& m = f->size->metrics;
      // The scale turns font units into 64ths of a pixel: an ascender of 1024 in an em of 2048 at
      // 16 pixels gives 512, so 8 pixels.
      const float asc = static_cast<float>(FT_MulFix(f->ascender, m.y_scale)) / 64.0f;
      const float height = static_cast<float>(FT_MulFix(f->height, m.y_scale)) / 64.0f;
      run.ascent = std::max(run.ascent, asc);
      run.lineHeight = std::max(run.lineHeight, height);
    };
    apply(run.primary);
    if (usesSecondary && run.secondary) apply(run.secondary);
    // A whole number of pixels puts each baseline at the same fraction of a pixel, so the lines
    // look alike.
    run.lineHeight = std::ceil(run.lineHeight);
  }

  static float widthOf(const std::vector<Glyph>& glyphs, std::size_t from, std::size_t to, bool trimSpaces) {
    while (trimSpaces && to > from && isBreakableSpace(glyphs[to - 1].cp)) --to;
    float w = 0;
    for (std::size_t i = from; i < to; ++i) w += glyphs[i].advance;
    return w;
  }

  static Line makeLine(const std::vector<Glyph>& glyphs, std::size_t from, std::size_t to, bool trimSpaces) {
    Line line;
    line.glyphs.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(from),
                       glyphs.begin() + static_cast<std::ptrdiff_t>(to));
    line.width = widthOf(glyphs, from, to, trimSpaces);
    return line;
  }

  // Greedy character wrap of glyphs [from, to); the last part is left open
  // in `start` for the caller to continue.
  static void characterWrap(const std::vector<Glyph>& glyphs, std::size_t& start, std::size_t to, float maxWidth,
                            std::vector<Line>& out) {
    // With advances of 10 and a box of 25, the third glyph would reach 30, so a line closes after
    // two and `start` moves to the third.
    float w = 0;
    for (std::size_t i = start; i < to; ++i) {
      // The first glyph of a line is taken whatever its width, so a very narrow box gives lines of
      // one glyph and not empty ones. A space does not start a new line but hangs past the edge.
      if (i > start && w + glyphs[i].advance > maxWidth && !isBreakableSpace(glyphs[i].cp)) {
        out.push_back(makeLine(glyphs, start, i, true));
        start = i;
        w = 0;
      }
      w += glyphs[i].advance;
    }
  }

  void wordWrap(const icu::UnicodeString& para, const std::vector<Glyph>& glyphs, float maxWidth,
                std::vector<Line>& out) {
    // Glyph index of each break opportunity (UTF-16 offsets from ICU).
    std::vector<std::size_t> breaks;
    if (lineBreaker) {
      // ICU reports breaks as UTF-16 offsets, while skipped controls and surrogate pairs make
      // glyph indices differ, so each break is mapped to the first glyph at or after it. Both
      // lists ascend, so g never goes back.
      lineBreaker->setText(para);
      std::size_t g = 0;
      for (int32_t b = lineBreaker->next(); b != icu::BreakIterator::DONE; b = lineBreaker->next()) {
        while (g < glyphs.size() && glyphs[g].offset < b) ++g;
        breaks.push_back(g);
      }
    }
    // Makes sure that the last segment ends at the last glyph, even without a breaker.
    if (breaks.empty() || breaks.back() != glyphs.size()) breaks.push_back(glyphs.size());
    std::size_t lineStart = 0, segStart = 0;
    for (std::size_t end : breaks) {
      // Breaks can fall on the same glyph where only skipped characters lie between them.
      if (end <= segStart) continue;
      // The width is taken without trailing spaces, so the space after a word does not push the
      // word down. "aa bb" at 10 per glyph in a box of 35: up to the first break it is 20 wide, up
      // to the second 50, so "bb" moves to a new line.
      if (widthOf(glyphs, lineStart, end, true) > maxWidth) {
        if (segStart > lineStart) {  // the segment moves to a new line
          out.push_back(makeLine(glyphs, lineStart, segStart, true));
          lineStart = segStart;
        }
        // Measured again because lineStart may have moved. characterWrap leaves lineStart at the
        // unfinished rest, and the next words continue on that line.
        if (widthOf(glyphs, lineStart, end, true) > maxWidth)  // one word wider than the box
          characterWrap(glyphs, lineStart, end, maxWidth, out);
      }
      segStart = end;
    }
    // The open rest becomes the last line; an empty paragraph gives one empty line here.
    out.push_back(makeLine(glyphs, lineStart, glyphs.size(), true));
  }

  Line truncate(const Run& run, const std::vector<Glyph>& glyphs, LineBreakMode mode, float maxWidth) {
    Line all = makeLine(glyphs, 0, glyphs.size(), false);
    if (all.width <= maxWidth) return all;
    Line line;
    Glyph ellipsis = glyphFor(run, kEllipsis, glyphs.empty() ? 0 : glyphs.back().offset);
    // The budget is what remains for kept glyphs. Five glyphs of 10 in a width of 38 with an
    // ellipsis of 10 leave 28: cutting the tail keeps two, and the line is 30 wide.
    float budget = maxWidth - ellipsis.advance;
    if (budget < 0) return line;  // not even the ellipsis fits
    std::size_t front = 0, back = glyphs.size();  // keep [0, front) and [back, size)
    auto fits = [&](std::size_t i) { return glyphs[i].advance <= budget; };
    if (mode == LineBreakMode::TruncateTail) {
      while (front < back && fits(front)) budget -= glyphs[front++].advance;
    } else if (mode == LineBreakMode::TruncateHead) {
      while (back > front && fits(back - 1)) budget -= glyphs[--back].advance;
    } else {
      // Cuts the middle: glyphs are taken in turn from the front and the back, the front first. A
      // side closes when its next glyph does not fit, and the other goes on alone until it closes
      // too.
      bool takeFront = true, frontOpen = true, backOpen = true;
      while (front < back && (frontOpen || backOpen)) {
        if (takeFront && frontOpen) {
          if (fits(front)) budget -= glyphs[front++].advance;
          else frontOpen = false;
        } else if (!takeFront && backOpen) {
          if (fits(back - 1)) budget -= glyphs[--back].advance;
          else backOpen = false;
        }
        takeFront = !takeFront;
      }
    }
    line.glyphs.assign(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(front));
    line.glyphs.push_back(ellipsis);
    line.glyphs.insert(line.glyphs.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(back), glyphs.end());
    line.width = widthOf(line.glyphs, 0, line.glyphs.size(), false);
    return line;
  }

  // Lays out `text` in lines no wider than maxWidth (unbounded when <= 0).
  std::vector<Line> layout(Run& run, std::string_view text, LineBreakMode mode, float maxWidth) {
    std::vector<Line> lines;
    icu::UnicodeString all = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    bool usesSecondary = false;
    int32_t start = 0;
    const int32_t n = all.length();
    // The equal sign lets an empty text through once, so it yields one empty line, which sizeOf
    // then counts as no size.
    while (start <= n) {
      int32_t end = start;
      while (end < n && all.charAt(end) != u'\n' && all.charAt(end) != u'\r' && all.charAt(end) != 0x2028) ++end;
      icu::UnicodeString para(all, start, end - start);
      std::vector<Glyph> glyphs;
      // Steps by whole characters, so a surrogate pair makes one glyph, while i stays the UTF-16
      // offset that wordWrap compares with ICU's breaks.
      for (int32_t i = 0; i < para.length(); i = para.moveIndex32(i, 1)) {
        const auto cp = static_cast<char32_t>(para.char32At(i));
        if (cp < 0x20 || cp == 0x7F) continue;  // controls draw nothing
        glyphs.push_back(glyphFor(run, cp, i));
        usesSecondary = usesSecondary || glyphs.back().face != run.primary;
      }
      const bool bounded = maxWidth > 0;
      if (!bounded || mode == LineBreakMode::Clip) {
        lines.push_back(makeLine(glyphs, 0, glyphs.size(), false));
      } else if (mode == LineBreakMode::WordWrap) {
        wordWrap(para, glyphs, maxWidth, lines);
      } else if (mode == LineBreakMode::CharacterWrap) {
        std::size_t s = 0;
        characterWrap(glyphs, s, glyphs.size(), maxWidth, lines);
        // characterWrap leaves the last part open; without this line the end of the paragraph
        // would be lost.
        lines.push_back(makeLine(glyphs, s, glyphs.size(), true));
      } else {
        lines.push_back(truncate(run, glyphs, mode, maxWidth));
      }
      if (end >= n) break;
      // A carriage return with a line feed is one break: in "a\r\nb" the break is at 1 and the
      // next paragraph starts at 3.
      start = end + ((all.charAt(end) == u'\r' && end + 1 < n && all.charAt(end + 1) == u'\n') ? 2 : 1);
      if (start == n) {  // a final line feed ends an empty last line
        lines.push_back(Line{});
        break;
      }
    }
    // Comes after all paragraphs, when it is known whether a character needed the fallback face.
    // The larger metrics then hold for all lines alike.
    metrics(run, usesSecondary);
    return lines;
  }

  static std::size_t linesThatFit(const Run& run, std::size_t count, float boxHeight) {
    if (boxHeight <= 0 || run.lineHeight <= 0) return count;
    // The small addition keeps a box of exactly n lines from losing one to rounding. A box of 50
    // with lines of 20 takes two; a box lower than one line still gets one, and a height of zero
    // or less sets no limit.
    const auto fit = static_cast<std::size_t>(std::floor(boxHeight / run.lineHeight + 1e-4f));
    return std::min(count, std::max<std::size_t>(1, fit));
  }

  static Size sizeOf(const Run& run, const std::vector<Line>& lines, std::size_t count) {
    // A single empty line has no size, but an empty line among others keeps its height.
    if (lines.empty() || (lines.size() == 1 && lines[0].glyphs.empty())) return {};
    float w = 0;
    for (std::size_t i = 0; i < count; ++i) w = std::max(w, lines[i].width);
    return {std::ceil(w), run.lineHeight * static_cast<float>(count)};
  }

  // ----- drawing

  // Renders one glyph at pen (x, baseline) into each set of layers.
  static void rasterise(const Glyph& g, float x, float baseline, InkLayers* const* sets, std::size_t setCount,
                        FT_Stroker stroker, int clipX0, int clipX1) {
    // A face has one glyph slot, which the previous load overwrote, so the outline is loaded again
    // for each drawing.
    if (!g.face || FT_Load_Glyph(g.face, g.index, kLoadFlags) != 0) return;
    FT_GlyphSlot slot = g.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    const float fx = std::floor(x), fy = std::floor(baseline);
    // The whole part of the position places the bitmap and the fraction moves the outline, in
    // 64ths: x = 10.25 gives column 10 and a shift of 16. The vertical shift is negated because
    // FreeType's y axis points up.
    FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround((x - fx) * 64)),
                         -static_cast<FT_Pos>(std::lround((baseline - fy) * 64)));
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    if (stroker) {
      FT_Glyph glyph = nullptr;
      // FT_Get_Glyph copies the outline, so the slot stays intact for the fill. The stroke has to
      // come first, because rendering the slot below replaces its outline with a bitmap.
      if (FT_Get_Glyph(slot, &glyph) == 0) {
        // The final 1 of both calls frees the glyph they replace, so there is one glyph to free at
        // the end, whichever step failed.
        if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 &&
            FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
          auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
          for (std::size_t i = 0; i < setCount; ++i)
            if (sets[i]->stroke) blit(*sets[i]->stroke, bg->bitmap, ix + bg->left, iy - bg->top, clipX0, clipX1);
        }
        FT_Done_Glyph(glyph);
      }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0)
      for (std::size_t i = 0; i < setCount; ++i)
        blit(sets[i]->fill, slot->bitmap, ix + slot->bitmap_left, iy - slot->bitmap_top, clipX0, clipX1);
  }

  bool draw(std::string_view text, const TextStyle& style, const Rect& box, TextBitmap& target) {
    // The target's fields can be set by anyone, and the pixel loops rely on the buffer having
    // exactly this size.
    if (target.width <= 0 || target.height <= 0 ||
        target.pixels.size() != static_cast<std::size_t>(target.width) * target.height * target.bytesPerPixel())
      return false;
    const float bx = finiteOr(box.origin.x, 0), by = finiteOr(box.origin.y, 0);
    const float bw = std::max(finiteOr(box.size.width, 0), 0.0f);
    const float bh = std::max(finiteOr(box.size.height, 0), 0.0f);
    auto run = prepare(style);
    if (!run) return false;
    auto lines = layout(*run, text, style.lineBreak, bw);
    const std::size_t count = linesThatFit(*run, lines.size(), bh);
    const Size size = sizeOf(*run, lines, count);
    // Empty text counts as drawn; false is kept for an unusable style or target.
    if (size.width == 0 && size.height == 0) return true;  // nothing to draw

    float top = by;
    // Without a box height there is nothing to align to, and the text starts at the top. Text
    // taller than the box gets a negative shift and sticks out on both sides.
    if (bh > 0 && style.verticalAlign == TextVerticalAlign::Middle) top += (bh - size.height) / 2;
    if (bh > 0 && style.verticalAlign == TextVerticalAlign::Bottom) top += bh - size.height;

    const bool strokeOn = style.stroke.enabled && std::isfinite(style.stroke.width) && style.stroke.width > 0;
    const float strokeWidth = strokeOn ? std::min(style.stroke.width, kMaxEffect) : 0.0f;

    // Pen start of each line, and the pixels that ink can reach.
    std::vector<float> starts(count);
    float inkLeft = std::numeric_limits<float>::max(), inkRight = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < count; ++i) {
      float x = bx;
      if (style.align == TextAlign::Centre) x += (bw - lines[i].width) / 2;
      if (style.align == TextAlign::Right) x += bw - lines[i].width;
      starts[i] = x;
      inkLeft = std::min(inkLeft, x);
      // Counts hanging spaces too, unlike the alignment above, so the range covers the whole run
      // of the pen.
      inkRight = std::max(inkRight, x + widthOf(lines[i].glyphs, 0, lines[i].glyphs.size(), false));
    }
    const float margin = run->size + strokeWidth / 2 + 2;  // overhang of glyphs and stroke
    PixelBox ink = PixelBox::covering(inkLeft - margin, top - margin, inkRight + margin, top + size.height + margin);
    int clipX0 = std::numeric_limits<int>::min(), clipX1 = std::numeric_limits<int>::max();
    if (style.lineBreak == LineBreakMode::Clip && bw > 0) {
      // Only the columns are used; the rows passed here are dummies.
      const PixelBox clip = PixelBox::covering(bx, 0, bx + bw, 0);
      clipX0 = clip.x0;
      clipX1 = clip.x1;
      ink = ink.intersect({clipX0, ink.y0, clipX1, ink.y1});
    }
    const PixelBox whole{0, 0, target.width, target.height};
    const PixelBox visible = ink.intersect(whole);

    // The shadow is the ink moved by (dx, dy) and blurred: it needs the ink
    // of `source`, which may lie outside the target.
    Shadow shadow;
    PixelBox source;
    if (style.shadow.enabled) {
      const float lim = static_cast<float>(TextBitmap::kMaxSide);
      shadow.dx = static_cast<int>(std::lround(std::clamp(finiteOr(style.shadow.offsetX, 0), -lim, lim)));
      // A positive offset in the style moves the shadow up, while the target's rows count
      // downwards. Rounding to whole pixels lets the shadow be shifted without resampling.
      shadow.dy = -static_cast<int>(std::lround(std::clamp(finiteOr(style.shadow.offsetY, 0), -lim, lim)));
      shadow.sigma = std::clamp(finiteOr(style.shadow.blur, 0), 0.0f, kMaxEffect) / 2;
      // A blur of 4 gives sigma 2 and a reach of 6 + 1 = 7 pixels; it has to be at least the
      // radius that blur uses.
      const int reach = static_cast<int>(std::ceil(shadow.sigma * 3)) + 1;
      shadow.area = ink.moved(shadow.dx, shadow.dy).grown(reach).intersect(whole);
      // Goes back from the visible shadow to the ink that makes it: the shift is undone, then the
      // reach is added again, because a pixel at the edge of the area takes in ink that far away.
      if (!shadow.area.empty()) source = shadow.area.moved(-shadow.dx, -shadow.dy).grown(reach).intersect(ink);
    }
    if (visible.empty() && source.empty()) return true;  // all of it falls outside the target

    // Two sets are kept because the shadow's ink can lie beyond the target's edge, where the
    // visible layers end. Each glyph is rasterised once and put into both.
    InkLayers shown(visible, strokeOn);
    InkLayers shaded(source, strokeOn);
    InkLayers* sets[2];
    std::size_t setCount = 0;
    if (!visible.empty()) sets[setCount++] = &shown;
    if (!source.empty()) sets[setCount++] = &shaded;
    const PixelBox reached = visible.hull(source);

    FT_Stroker stroker = nullptr;
    // The stroker takes a radius in 64ths of a pixel, so a width of 3 gives 96. If it cannot be
    // made, the stroke layers stay empty and the fill is drawn alone.
    if (strokeOn && FT_Stroker_New(library, &stroker) == 0)
      FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(strokeWidth / 2 * 64)), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
    const float glyphReach = run->size * 2 + strokeWidth;
    for (std::size_t i = 0; i < count; ++i) {
      float x = starts[i];
      const float baseline = top + run->lineHeight * static_cast<float>(i) + run->ascent;
      // Skips lines that cannot touch either set of layers. glyphReach is deliberately wide, since
      // a glyph may extend beyond its advance and line.
      if (baseline + glyphReach < static_cast<float>(reached.y0) ||
          baseline - glyphReach > static_cast<float>(reached.y1))
        continue;
      for (const Glyph& g : lines[i].glyphs) {
        const float next = x + g.advance;
        if (next + glyphReach >= static_cast<float>(reached.x0) && x - glyphReach <= static_cast<float>(reached.x1))
          rasterise(g, x, baseline, sets, setCount, stroker, clipX0, clipX1);
        // The pen also moves past skipped glyphs, or those after them would shift left.
        x = next;
      }
    }
    if (stroker) FT_Stroker_Done(stroker);
    composite(style, shown, style.shadow.enabled ? &shaded : nullptr, shadow, visible.hull(shadow.area), target);
    return true;
  }

  struct Shadow {
    int dx = 0;  // target pixels, right
    int dy = 0;  // target pixels, down
    float sigma = 0;
    PixelBox area;  // the target pixels the shadow can reach
  };

  // Paints the ink (the fill over its stroke) over its shadow, and both over
  // the target's pixels, in `region` of the target. The stroke runs along
  // the glyphs' outlines, half of it inside the letters: under the fill only
  // its outer half shows, a rim around letters that keep their own colour
  // (over them it would cover the stems of small text entirely).
  static void composite(const TextStyle& style, const InkLayers& ink, const InkLayers* shaded, const Shadow& shadow,
                        const PixelBox& region, TextBitmap& target) {
    const TextColor fc = sane(style.fill);
    const TextColor sc = sane(style.stroke.color);
    const TextColor hc = sane(style.shadow.color);
    // Only the pixels ink was put on, and those the blur spreads it to, can
    // be other than clear: the shadow and the painting keep to them.
    auto inked = [](const InkLayers& layers) {
      return layers.stroke ? layers.fill.touched.hull(layers.stroke->touched) : layers.fill.touched;
    };
    std::optional<Layer> shade;  // the shadow's alpha before the move, blurred
    if (shaded && !shaded->fill.v.empty()) {
      // The same radius as in blur, so the area has room for all that the blur spreads.
      const int spread = shadow.sigma <= 0.01f ? 0 : static_cast<int>(std::ceil(shadow.sigma * 3));
      const PixelBox area = inked(*shaded).grown(spread).intersect(shaded->fill.box);
      if (!area.empty()) shade.emplace(area);
    }
    if (shade) {
      // The shadow follows the combined alpha of fill and stroke, so a half-transparent fill casts
      // a weaker shadow and the ink's colours play no part. The blur needs its own layer, as the
      // ink layers hold unweighted coverage.
      for (int y = shade->box.y0; y < shade->box.y1; ++y)
        for (int x = shade->box.x0; x < shade->box.x1; ++x)
          shade->at(x - shade->box.x0, y - shade->box.y0) = shaded->alpha(x, y, fc.a, sc.a);
      blur(*shade, shadow.sigma);
    }
    const bool colour = target.format == TextPixelFormat::Rgba8Premultiplied;
    const PixelBox shadeReach = shade ? shade->box.moved(shadow.dx, shadow.dy) : PixelBox{};
    // region lies within the target, so the pixel indices below need no further check.
    const PixelBox painted = region.intersect(inked(ink).hull(shadeReach));
    for (int y = painted.y0; y < painted.y1; ++y)
      for (int x = painted.x0; x < painted.x1; ++x) {
        const float fa = fc.a * ink.fill.get(x, y);
        const float sa = ink.stroke ? sc.a * ink.stroke->get(x, y) : 0.0f;
        const float inkA = fa + sa * (1 - fa);
        // The layer holds the shadow before the move, so the pixel that lands on x is read at x -
        // dx.
        const float ha = shade ? hc.a * shade->get(x - shadow.dx, y - shadow.dy) : 0.0f;
        const float a = inkA + ha * (1 - inkA);
        if (a <= 0) continue;
        const std::size_t t = static_cast<std::size_t>(y) * target.width + static_cast<std::size_t>(x);
        if (!colour) {
          // A one-byte target stores alpha alone: 0.5 over a stored 0.5 gives about 0.75.
          target.pixels[t] = toByte(a + target.pixels[t] / 255.0f * (1 - a));
          continue;
        }
        std::uint8_t* px = &target.pixels[t * 4];
        const float keep = 1 - a;
        const float under = ha * (1 - inkA);
        // Each colour is weighted by the share that stays visible: the fill by fa, the stroke by
        // what the fill leaves, the shadow by what both leave. The sums are therefore already
        // premultiplied by a.
        const float r = fc.r * fa + sc.r * sa * (1 - fa) + hc.r * under;
        const float g = fc.g * fa + sc.g * sa * (1 - fa) + hc.g * under;
        const float b = fc.b * fa + sc.b * sa * (1 - fa) + hc.b * under;
        const std::uint8_t alpha = toByte(a + px[3] / 255.0f * keep);
        // Colour and alpha are rounded separately, so a channel could come out one above alpha,
        // which premultiplied pixels must not have.
        px[0] = std::min(alpha, toByte(r + px[0] / 255.0f * keep));
        px[1] = std::min(alpha, toByte(g + px[1] / 255.0f * keep));
        px[2] = std::min(alpha, toByte(b + px[2] / 255.0f * keep));
        px[3] = alpha;
      }
  }
};

FontRasterizer& FontRasterizer::shared() {
  // Destroyed at exit so that FreeType and fontconfig release what they hold.
  static FontRasterizer instance;
  static std::once_flag aliases;
  // The table is read once per process. If that fails the built-in faces stay in use, and no later
  // call tries again.
  std::call_once(aliases, [] {
    instance.loadAliases(FileLocations::shared().bundleRoot() / "fonts" / "aliases.json");
  });
  return instance;
}

FontRasterizer::FontRasterizer() : impl_(std::make_unique<Impl>()) {}

FontRasterizer::~FontRasterizer() = default;

bool FontRasterizer::loadAliases(const std::filesystem::path& file) {
  auto text = readFileLimited(file, kMaxAliasFileBytes);
  return text && loadAliasesFromText(*text);
}

bool FontRasterizer::loadAliasesFromText(std::string_view json) {
  auto table = parseAliases(json);
  if (!table) return false;
  // Taken after parsing, so a bad text changes nothing and reading it holds nobody up.
  std::lock_guard lock(mutex_);
  impl_->table = std::move(*table);
  // Both caches were filled from the old table. The open faces stay, as they are kept by file and
  // index.
  impl_->resolved.clear();
  impl_->fallback.reset();
  return true;
}

bool FontRasterizer::registerFontFile(const std::filesystem::path& file) {
  std::error_code ec;
  // Links and ".." are resolved in both paths before they are compared, so a link inside the
  // bundle that leads out of it counts as outside.
  const auto bundle = std::filesystem::weakly_canonical(FileLocations::shared().bundleRoot(), ec);
  if (ec) return false;
  const auto path = std::filesystem::weakly_canonical(file, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) return false;
  auto rel = path.lexically_relative(bundle);
  // With the bundle at /app, /app/fonts/a.ttf becomes "fonts/a.ttf" and is accepted, while
  // /etc/a.ttf becomes "../etc/a.ttf" and is refused.
  if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return false;
  std::lock_guard lock(mutex_);
  if (impl_->registeredFiles.count(path)) return true;
  auto face = impl_->describe(path, 0);
  if (!face) return false;
  impl_->registeredFiles.insert(path);
  // The font answers to its file name without the extension and to its family name. emplace keeps
  // an existing entry, so the first file to claim a name holds it.
  impl_->registeredNames.emplace(deletingPathExtension(lastPathComponent(path.string())), *face);
  if (!face->family.empty()) impl_->registeredNames.emplace(face->family, *face);
  // Names asked for earlier may have been cached as the default face and must now find this font.
  impl_->resolved.clear();
  return true;
}

std::optional<FontFace> FontRasterizer::resolveFont(std::string_view name) {
  std::lock_guard lock(mutex_);
  return impl_->resolve(name);
}

std::optional<Size> FontRasterizer::measure(std::string_view text, const TextStyle& style, Size constraint) {
  std::lock_guard lock(mutex_);
  auto run = impl_->prepare(style);
  if (!run) return std::nullopt;
  const float maxWidth = std::max(finiteOr(constraint.width, 0), 0.0f);
  auto lines = impl_->layout(*run, text, style.lineBreak, maxWidth);
  // A height that is not finite becomes 0, which means no limit on the lines.
  const std::size_t count = Impl::linesThatFit(*run, lines.size(), finiteOr(constraint.height, 0));
  return Impl::sizeOf(*run, lines, count);
}

bool FontRasterizer::draw(std::string_view text, const TextStyle& style, const Rect& box, TextBitmap& target) {
  std::lock_guard lock(mutex_);
  return impl_->draw(text, style, box, target);
}

std::optional<TextBitmap> FontRasterizer::render(std::string_view text, const TextStyle& style, int width,
                                                 int height, TextPixelFormat format) {
  auto bitmap = TextBitmap::make(width, height, format);
  if (!bitmap) return std::nullopt;
  const Rect box{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
  // draw takes the lock, so it must not be held here. The result is empty both for refused
  // dimensions and for a style that cannot be used.
  if (!draw(text, style, box, *bitmap)) return std::nullopt;
  return bitmap;
}

}  // namespace platform
