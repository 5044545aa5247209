// Font resolution, measurement and rasterising of text into coverage and
// premultiplied colour bitmaps.

#include "platform/text/FontRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <thread>

#include "platform/foundation/FileLocations.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

// The bounding box of pixels whose alpha exceeds `threshold`; empty() when none.
struct InkBox {
  // Starts beyond any real coordinate so that the first inked pixel replaces all four values. A
  // single pixel at (3, 5) gives left 3, right 4 and width 1. width() and height() mean something
  // only when empty() is false.
  int left = std::numeric_limits<int>::max();
  int top = std::numeric_limits<int>::max();
  int right = -1;  // exclusive
  int bottom = -1;
  bool empty() const { return right < 0; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Rows are packed without padding, and a colour pixel has its alpha in the fourth byte. In a
// bitmap 64 wide, pixel (2, 1) has index 66: byte 66 for coverage, byte 267 for colour. There is
// no range check, so callers stay inside width and height.
int alphaAt(const TextBitmap& b, int x, int y) {
  const std::size_t i = static_cast<std::size_t>(y) * b.width + x;
  return b.format == TextPixelFormat::Alpha8 ? b.pixels[i] : b.pixels[i * 4 + 3];
}

// The comparison is strict: a pixel equal to the threshold does not count, and the default of 0
// takes in the faintest antialiased edge.
InkBox inkBox(const TextBitmap& b, int threshold = 0) {
  InkBox box;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (alphaAt(b, x, y) > threshold) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

// Adds up alpha rather than counting pixels, so it reflects weight as well as extent: two fully
// covered pixels give 510, the same two at half coverage about half that.
long totalInk(const TextBitmap& b) {
  long sum = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) sum += alphaAt(b, x, y);
  return sum;
}

class FontRasterizerTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
  // rasteriser without its alias table. Each test has its own `fonts`, so tables replaced in one
  // test do not reach the next.
  void SetUp() override { ASSERT_TRUE(fonts.loadAliases(vxtest::resourcesDir() / "fonts" / "aliases.json")); }

  TextStyle style(std::string font = "Helvetica", float size = 20) {
    TextStyle s;
    s.fontName = std::move(font);
    s.fontSize = size;
    return s;
  }

  // On failure this records the error and hands back an empty bitmap, so the caller can go on
  // without dereferencing an empty optional. Tests that expect a refusal call fonts.render
  // directly instead.
  TextBitmap render(std::string_view text, const TextStyle& s, int w = 256, int h = 64,
                    TextPixelFormat f = TextPixelFormat::Alpha8) {
    auto b = fonts.render(text, s, w, h, f);
    EXPECT_TRUE(b.has_value()) << text;
    return b ? std::move(*b) : TextBitmap{};
  }

  // A zero in the constraint leaves that axis unlimited: {100, 0} wraps at 100 with any number of
  // lines, and the default limits nothing.
  Size measure(std::string_view text, const TextStyle& s, Size constraint = {}) {
    auto size = fonts.measure(text, s, constraint);
    EXPECT_TRUE(size.has_value()) << text;
    return size.value_or(Size{});
  }

  FontRasterizer fonts;
};

// ----- font names

TEST_F(FontRasterizerTest, GameFontNamesResolveThroughTheAliasTable) {
  struct Case {
    const char* name;
    const char* family;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"Helvetica", "Liberation Sans", false, false},
      {"Helvetica-Bold", "Liberation Sans", true, false},
      {"Verdana-Bold", "DejaVu Sans", true, false},
      {"Marker Felt", "DejaVu Sans", true, true},
      {"STHeitiTC-Medium", "WenQuanYi Micro Hei", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto face = fonts.resolveFont(c.name);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->family, c.family);
    EXPECT_EQ(face->bold, c.bold);
    EXPECT_EQ(face->italic, c.italic);
    // The family alone would not prove that the table was used, because "Liberation Sans" is also
    // the default face. This flag tells the two apart.
    EXPECT_FALSE(face->isDefault);
  }
}

TEST_F(FontRasterizerTest, BoldAliasDrawsHeavierThanRegular) {
  const auto regular = render("Helvetica", style("Helvetica"));
  const auto bold = render("Helvetica", style("Helvetica-Bold"));
  // Bold must carry over 110% of the regular ink: for 1000 that is more than 1100. Multiplying
  // before dividing keeps the integer arithmetic exact enough.
  EXPECT_GT(totalInk(bold), totalInk(regular) * 11 / 10);
}

TEST_F(FontRasterizerTest, UnknownNamesGetTheDefaultFace) {
  // Covers an empty name, one that merely begins like a known alias, and one that looks like a
  // path. A name is matched as a whole and otherwise falls back to the default.
  for (const char* name : {"No Such Font", "", "helvetica-bold-ish", "../../etc/passwd"}) {
    SCOPED_TRACE(name);
    auto face = fonts.resolveFont(name);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->isDefault);
    EXPECT_EQ(face->family, "Liberation Sans");
    // The fallback has to be able to draw, not just be reported.
    EXPECT_GT(totalInk(render("Text", style(name))), 0);
  }
}

TEST_F(FontRasterizerTest, InstalledFamilyOutsideTheTableResolvesByItself) {
  auto face = fonts.resolveFont("DejaVu Serif");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->family, "DejaVu Serif");
  EXPECT_FALSE(face->isDefault);
}

TEST_F(FontRasterizerTest, MalformedAliasTablesAreRefusedWhole) {
  // The entry with "Other" is the telling one: its Helvetica part is valid, so a loader that
  // applied entries as it read them would switch Helvetica to DejaVu Serif before reaching the
  // error.
  const char* bad[] = {
      "",
      "not json",
      "[]",
      R"({"aliases": []})",
      R"({"aliases": {"Helvetica": {"weight": "bold"}}})",
      R"({"aliases": {"Helvetica": {"family": "DejaVu Serif", "weight": "heavyish"}}})",
      R"({"aliases": {"Helvetica": {"family": "DejaVu Serif", "style": 3}}})",
      R"({"aliases": {"Helvetica": {"family": "DejaVu Serif"}, "Other": 1}})",
      R"({"default": {"family": ""}})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(fonts.loadAliasesFromText(text));
    // Checked after each refusal: the table loaded in SetUp must still be in force, neither
    // cleared nor partly overwritten.
    EXPECT_EQ(fonts.resolveFont("Helvetica")->family, "Liberation Sans");
  }
  // A file that can't be read is refused like bad text, and the earlier aliases again survive.
  EXPECT_FALSE(fonts.loadAliases("/nonexistent/aliases.json"));
  EXPECT_EQ(fonts.resolveFont("Helvetica-Bold")->bold, true);
}

TEST_F(FontRasterizerTest, ReplacingTheAliasTableForgetsEarlierResolutions) {
  // Not just a precondition: this lookup gives the rasteriser a result it could remember, so a
  // stale answer would show up after the table is replaced.
  ASSERT_EQ(fonts.resolveFont("Helvetica")->family, "Liberation Sans");
  ASSERT_TRUE(fonts.loadAliasesFromText(
      R"({"default": {"family": "DejaVu Sans"}, "aliases": {"Helvetica": {"family": "DejaVu Serif"}}})"));
  EXPECT_EQ(fonts.resolveFont("Helvetica")->family, "DejaVu Serif");
  EXPECT_EQ(fonts.resolveFont("Unknown")->family, "DejaVu Sans");
}

TEST(FontRasterizerShared, ReadsTheBundleAliasTable) {
  // No table is loaded here, so the shared instance has to find the bundle's own by itself.
  auto face = FontRasterizer::shared().resolveFont("Helvetica-Bold");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->family, "Liberation Sans");
  EXPECT_TRUE(face->bold);
}

// ----- shipped font files

TEST(FontRasterizerRegistration, OnlyFilesInsideTheBundleAreRegistered) {
  vxtest::TempDir bundle;
  vxtest::TempDir outside;
  const char* kSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Throws when the system font is not installed at this path, so the test needs the DejaVu fonts
  // on the machine.
  std::filesystem::copy_file(kSource, bundle / "Shipped.ttf");
  std::filesystem::copy_file(kSource, outside / "Stray.ttf");
  vxtest::writeFile(bundle / "Broken.ttf", "not a font");
  // The variable names the bundle folder. It must be set before the reset, so that the locations
  // worked out afterwards point to the temporary bundle.
  setenv("VEXGAME_BUNDLE", bundle.path().c_str(), 1);
  FileLocations::shared().reset();

  FontRasterizer fonts;
  EXPECT_FALSE(fonts.registerFontFile(outside / "Stray.ttf"));
  EXPECT_FALSE(fonts.registerFontFile(bundle / "Missing.ttf"));
  EXPECT_FALSE(fonts.registerFontFile(bundle / "Broken.ttf"));
  // Starts with the bundle's path but leaves it through "..". Comparing the beginning of the text
  // would accept it, so the path has to be resolved before it is judged.
  EXPECT_FALSE(fonts.registerFontFile(bundle / ".." / outside.path().filename() / "Stray.ttf"));
  // Confirms that none of the refused calls registered the font anyway.
  EXPECT_TRUE(fonts.resolveFont("Stray")->isDefault);

  EXPECT_TRUE(fonts.registerFontFile(bundle / "Shipped.ttf"));
  EXPECT_TRUE(fonts.registerFontFile(bundle / "Shipped.ttf"));  // again: no change
  // The file is looked up by its name without the extension, not by the family stored inside the
  // font.
  auto face = fonts.resolveFont("Shipped");
  ASSERT_TRUE(face);
  EXPECT_FALSE(face->isDefault);
  // The system has the same font installed, so the file name is what shows that the registered
  // copy was chosen.
  EXPECT_EQ(face->file.filename(), "Shipped.ttf");

  // Undone before the reset, so that later tests work out their locations without the temporary
  // bundle.
  unsetenv("VEXGAME_BUNDLE");
  FileLocations::shared().reset();
}

// ----- scripts

TEST_F(FontRasterizerTest, CjkCharactersDrawFromTheFallbackFace) {
  // Liberation Sans has no Han glyphs: without the fallback both would draw
  // the same missing-glyph box.
  const auto zhong = render("中", style("Helvetica", 32), 64, 64);
  const auto wen = render("文", style("Helvetica", 32), 64, 64);
  EXPECT_GT(totalInk(zhong), 0);
  // Two different characters must give different pixels, which the shared missing-glyph box would
  // not.
  EXPECT_NE(zhong.pixels, wen.pixels);
  // STHeitiTC-Medium is an alias for WenQuanYi Micro Hei. Equal bitmaps mean the fallback picks
  // that same face and also places the glyph in the same spot.
  EXPECT_EQ(zhong.pixels, render("中", style("STHeitiTC-Medium", 32), 64, 64).pixels);
}

TEST_F(FontRasterizerTest, MixedScriptsRenderBothParts) {
  const auto s = style("Helvetica", 24);
  const float cjk = measure("中文", s).width;
  const float latin = measure("Label", s).width;
  const Size mixed = measure("中文 Label", s);
  // The space between the two parts belongs to neither measurement, so the mixed text must be
  // wider than their sum.
  EXPECT_GT(mixed.width, cjk + latin);

  const auto b = render("中文 Label", s, 256, 64);
  // Two copies of the bitmap, each about to lose the other's half. If the CJK part is 48 wide,
  // `left` keeps columns 0 to 47 and `right` keeps those from 48 on.
  TextBitmap left = b, right = b;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      auto i = static_cast<std::size_t>(y) * b.width + x;
      (x < cjk ? right : left).pixels[i] = 0;
    }
  // The CJK half must match the same characters drawn alone, so the Latin text after them changes
  // neither their shape nor their position.
  EXPECT_EQ(left.pixels, render("中文", s, 256, 64).pixels);
  EXPECT_GT(totalInk(right), 0);
  // The space leaves a gap, so the first Latin ink starts past the edge of the CJK part.
  EXPECT_GT(inkBox(right).left, static_cast<int>(cjk));
}

// ----- measurement

TEST_F(FontRasterizerTest, WidthGrowsWithTheTextAndHeightWithTheLines) {
  const auto s = style();
  // Empty text has no height either, not the height of one blank line.
  EXPECT_EQ(measure("", s), (Size{0, 0}));
  float previous = 0;
  for (const char* text : {"a", "ab", "abc", "abc def"}) {
    const Size size = measure(text, s);
    EXPECT_GT(size.width, previous) << text;
    EXPECT_GT(size.height, 0) << text;
    previous = size.width;
  }
  const float line = measure("a", s).height;
  EXPECT_FLOAT_EQ(measure("a\nb", s).height, 2 * line);
  // "\r\n" is one break, not two, and the final "\n" opens an empty last line that still counts:
  // "a", "b" and "" make three.
  EXPECT_FLOAT_EQ(measure("a\r\nb\n", s).height, 3 * line);
  // Line height scales with the font size: 40 is twice the 20 that style() uses by default.
  EXPECT_FLOAT_EQ(measure("a", style("Helvetica", 40)).height, 2 * line);
}

TEST_F(FontRasterizerTest, WrappingAtAWidthGivesMoreLinesNoWiderThanTheWidth) {
  const auto s = style();
  const float lineOfX = measure("x", s).height;
  struct Case {
    const char* text;
    LineBreakMode mode;
  };
  const Case cases[] = {
      {"the quick brown fox jumps over the lazy dog", LineBreakMode::WordWrap},
      {"中文中文中文中文中文中文中文中文", LineBreakMode::WordWrap},  // no spaces: ICU breaks between ideographs
      {"supercalifragilisticexpialidocious", LineBreakMode::WordWrap},  // one word wider than the box
      {"the quick brown fox jumps over the lazy dog", LineBreakMode::CharacterWrap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto ws = s;
    ws.lineBreak = c.mode;
    const Size one = measure(c.text, ws);
    // Taken from the text itself, not from "x", because a line drawn with the fallback face may be
    // taller than a Latin one.
    const float line = one.height;
    EXPECT_GE(line, lineOfX);
    // The single long word offers no place to break, so it has to be split between letters to pass
    // both checks below.
    const Size wrapped = measure(c.text, ws, {100, 0});
    EXPECT_GE(wrapped.height, 3 * line);
    EXPECT_LE(wrapped.width, 100);
    // A height constraint keeps whole lines only, and at least one.
    EXPECT_FLOAT_EQ(measure(c.text, ws, {100, 2.5f * line}).height, 2 * line);
    EXPECT_FLOAT_EQ(measure(c.text, ws, {100, 1}).height, line);
  }
}

TEST_F(FontRasterizerTest, WordWrapBreaksBetweenWordsNotInsideThem) {
  auto s = style();
  const float word = measure("alpha", s).width;
  // Room for one word plus 2 pixels of slack, too little for a second word, so the three words
  // land on three lines.
  const Size wrapped = measure("alpha alpha alpha", s, {word + 2, 0});
  EXPECT_FLOAT_EQ(wrapped.height, 3 * measure("alpha", s).height);
  EXPECT_FLOAT_EQ(wrapped.width, word);  // the spaces at the breaks do not count
}

TEST_F(FontRasterizerTest, ClipAndTruncationKeepOneLinePerParagraph) {
  const char* text = "the quick brown fox jumps over the lazy dog";
  for (auto mode : {LineBreakMode::Clip, LineBreakMode::TruncateHead, LineBreakMode::TruncateTail,
                    LineBreakMode::TruncateMiddle}) {
    auto s = style();
    s.lineBreak = mode;
    const Size size = measure(text, s, {100, 0});
    EXPECT_FLOAT_EQ(size.height, measure("x", s).height) << static_cast<int>(mode);
    // Only the truncating modes are held to the width; Clip is checked for its single line alone.
    if (mode != LineBreakMode::Clip) {
      EXPECT_LE(size.width, 100) << static_cast<int>(mode);
    }
  }
}

// ----- truncation

TEST_F(FontRasterizerTest, TruncationReplacesTheCutPartWithAnEllipsis) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz";
  // The UTF-8 bytes of U+2026. Its size() is therefore 3, which the length check further down
  // relies on.
  const std::string ellipsis = "\xE2\x80\xA6";
  auto plain = style();
  // Every way of keeping i leading and j trailing letters, as the mode allows.
  auto candidates = [&](LineBreakMode mode) {
    // For 26 letters, head and tail give 27 candidates each, and middle gives 378, one for each i
    // and j with i + j up to 26. With i = 2 and j = 3 the candidate is "ab", the ellipsis, then
    // "xyz".
    std::vector<std::string> out;
    for (std::size_t i = 0; i <= text.size(); ++i)
      for (std::size_t j = 0; i + j <= text.size(); ++j) {
        if (mode == LineBreakMode::TruncateTail && j != 0) continue;
        if (mode == LineBreakMode::TruncateHead && i != 0) continue;
        out.push_back(text.substr(0, i) + ellipsis + text.substr(text.size() - j));
      }
    return out;
  };
  for (auto mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateTail, LineBreakMode::TruncateMiddle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto s = plain;
    s.lineBreak = mode;
    const auto truncated = render(text, s, 120, 32);
    EXPECT_LE(inkBox(truncated).right, 120);
    EXPECT_LE(measure(text, s, {120, 0}).width, 120);
    std::string match;
    for (const auto& candidate : candidates(mode)) {
      // The rasteriser does not report which letters it kept, so they are found by drawing each
      // candidate without truncation and comparing pixels. Both renders need the same box, or
      // equal text would not give equal bitmaps.
      if (render(candidate, plain, 120, 32).pixels == truncated.pixels) {
        match = candidate;
        break;
      }
    }
    ASSERT_FALSE(match.empty()) << "the output is no prefix/suffix with an ellipsis";
    // Sizes are in bytes: more than 3 + 5 means at least six letters remain.
    EXPECT_GT(match.size(), ellipsis.size() + 5);  // it keeps what fits, not just the ellipsis
    if (mode == LineBreakMode::TruncateMiddle) {
      // Middle truncation has to keep something at both ends; a match with all its letters on one
      // side would fail here.
      EXPECT_EQ(match.front(), 'a');
      EXPECT_EQ(match.back(), 'z');
    }
  }
}

TEST_F(FontRasterizerTest, TextThatFitsIsNotTruncated) {
  auto s = style();
  s.lineBreak = LineBreakMode::TruncateTail;
  // With nothing to cut, the mode must not change a single pixel compared with the default style.
  EXPECT_EQ(render("short", s, 256, 32).pixels, render("short", style(), 256, 32).pixels);
  // A box narrower than the ellipsis shows nothing rather than overflowing.
  EXPECT_EQ(totalInk(render("short", s, 3, 32)), 0);
}

// ----- placement

TEST_F(FontRasterizerTest, AlignmentMovesTheInk) {
  auto s = style();
  InkBox boxes[3][3];
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v) {
      // The casts rely on both enums numbering their values 0, 1, 2 in the order near edge,
      // centre, far edge, because the checks below index the results that way.
      s.align = static_cast<TextAlign>(h);
      s.verticalAlign = static_cast<TextVerticalAlign>(v);
      boxes[h][v] = inkBox(render("Hi", s, 128, 128));
      ASSERT_FALSE(boxes[h][v].empty());
    }
  EXPECT_LT(boxes[0][0].left, 10);
  // The midpoint of the ink in a 128-pixel box should be close to 64. The few pixels of tolerance
  // allow for the blank margins around the glyphs.
  EXPECT_NEAR((boxes[1][0].left + boxes[1][0].right) / 2.0, 64, 3);
  EXPECT_GT(boxes[2][0].right, 118);
  EXPECT_LT(boxes[0][0].top, 10);
  // Looser than the horizontal check because the line is what gets centred, not the ink: "Hi" has
  // no descenders, so its ink sits above the middle of the line.
  EXPECT_NEAR((boxes[0][1].top + boxes[0][1].bottom) / 2.0, 64, 6);
  EXPECT_GT(boxes[0][2].bottom, 110);
  // Each axis moves independently of the other.
  EXPECT_EQ(boxes[2][2].left, boxes[2][0].left);
  // The horizontal setting differs between these two boxes, yet the top must be the same.
  EXPECT_EQ(boxes[2][2].top, boxes[0][2].top);
}

TEST_F(FontRasterizerTest, WrappedLinesAreAlignedOneByOne) {
  auto s = style();
  s.align = TextAlign::Right;
  const auto b = render("a\nlonger line", s, 200, 64);
  InkBox first, second;
  const int line = static_cast<int>(measure("a", s).height);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (alphaAt(b, x, y) > 0) {
        // Sorts pixels by row: those above the first line's height belong to "a", the rest to the
        // longer line. Only left and right are tracked, so top, bottom and height() are not usable
        // on these two boxes.
        InkBox& box = y < line ? first : second;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
      }
  EXPECT_NEAR(first.right, second.right, 3);
  // If the paragraph were shifted as one block, both lines would start at about the same column.
  // More than 50 pixels between them shows that each line was aligned by itself.
  EXPECT_GT(first.left, second.left + 50);
}

TEST_F(FontRasterizerTest, DrawPlacesTextInItsBoxOverExistingPixels) {
  auto target = TextBitmap::make(128, 64, TextPixelFormat::Alpha8);
  ASSERT_TRUE(target);
  // A marker in the corner, outside the text box, to show that draw() adds to the bitmap rather
  // than clearing it first.
  target->pixels[0] = 77;
  ASSERT_TRUE(fonts.draw("Hi", style(), Rect{{64, 32}, {64, 32}}, *target));
  // The threshold equals the marker's value, and the comparison is strict, so the marker is left
  // out of the box.
  const InkBox box = inkBox(*target, 77);
  EXPECT_GE(box.left, 64);
  EXPECT_GE(box.top, 32);
  EXPECT_EQ(target->pixels[0], 77);
}

TEST_F(FontRasterizerTest, LinesBelowTheBoxAreDropped) {
  const auto s = style();
  const int line = static_cast<int>(measure("A", s).height);
  // The box is two and a half lines high: with a line of 24 it would be 60, and the third line
  // would need 72. It has to be dropped whole, not drawn cut in half.
  const auto b = render("A\nB\nC", s, 64, line * 2 + line / 2);
  EXPECT_LT(inkBox(b).bottom, line * 2 + 1);
  // The same pixels as two-line text, so not even a trace of "C" is left in the spare half line.
  EXPECT_EQ(b.pixels, render("A\nB", s, 64, line * 2 + line / 2).pixels);
}

// ----- colour and effects

TEST_F(FontRasterizerTest, StrokeAndShadowEnlargeTheInk) {
  auto s = style("Helvetica", 32);
  s.align = TextAlign::Centre;
  s.verticalAlign = TextVerticalAlign::Middle;
  const auto rgba = TextPixelFormat::Rgba8Premultiplied;
  const InkBox plain = inkBox(render("Ab", s, 128, 128, rgba));

  auto stroked = s;
  stroked.stroke = {true, {1, 0, 0, 1}, 6};
  const InkBox withStroke = inkBox(render("Ab", stroked, 128, 128, rgba));
  // The stroke width is 6, and each side has to grow by at least 2 pixels. The exact amount
  // depends on antialiasing, so only a lower limit is checked.
  EXPECT_LE(withStroke.left, plain.left - 2);
  EXPECT_GE(withStroke.right, plain.right + 2);
  EXPECT_LE(withStroke.top, plain.top - 2);
  EXPECT_GE(withStroke.bottom, plain.bottom + 2);

  auto shadowed = s;
  // The values are the switch, x offset, y offset, blur and colour. Without blur the shadow is an
  // exact copy of the text, so the box grows by exactly 8 on two sides and by nothing on the
  // others.
  shadowed.shadow = {true, 8, -8, 0, {0, 0, 0, 1}};  // right and down
  const InkBox withShadow = inkBox(render("Ab", shadowed, 128, 128, rgba));
  EXPECT_EQ(withShadow.left, plain.left);
  EXPECT_EQ(withShadow.top, plain.top);
  EXPECT_EQ(withShadow.right, plain.right + 8);
  EXPECT_EQ(withShadow.bottom, plain.bottom + 8);

  shadowed.shadow.offsetY = 8;  // positive y is upwards
  const InkBox up = inkBox(render("Ab", shadowed, 128, 128, rgba));
  EXPECT_EQ(up.top, plain.top - 8);
  EXPECT_EQ(up.bottom, plain.bottom);

  // Blur spreads the shadow beyond its sharp outline, so the box must reach further than the
  // unblurred one held in `up`.
  shadowed.shadow.blur = 6;
  const InkBox blurred = inkBox(render("Ab", shadowed, 128, 128, rgba));
  EXPECT_LT(blurred.top, up.top);
  EXPECT_GT(blurred.right, up.right);
}

TEST_F(FontRasterizerTest, ShadowOfTextOutsideTheTargetStillFallsIntoIt) {
  auto s = style("Helvetica", 24);
  s.shadow = {true, 150, -20, 4, {0, 0, 1, 1}};
  auto target = TextBitmap::make(64, 64, TextPixelFormat::Rgba8Premultiplied);
  ASSERT_TRUE(target);
  // The box runs from x = -120 to -20, wholly left of the target. The offset of 150 brings the
  // start of the shadow to about x = 30, so skipping text just because its box misses the target
  // would lose it.
  ASSERT_TRUE(fonts.draw("Hi", s, Rect{{-120, 0}, {100, 30}}, *target));
  const InkBox box = inkBox(*target);
  ASSERT_FALSE(box.empty());
  // The offset is 20 down, but the blur reaches a little back up, so the limit is 15.
  EXPECT_GE(box.top, 15);  // moved down by the offset
  // Checks the red byte of each pixel. The shadow is pure blue, so red would mean that some of the
  // text itself had been drawn.
  for (std::size_t i = 0; i < target->pixels.size(); i += 4) ASSERT_EQ(target->pixels[i], 0);  // only shadow blue
}

TEST_F(FontRasterizerTest, PremultipliedOutputKeepsColourWithinAlpha) {
  auto s = style("Helvetica-Bold", 40);
  s.fill = {1, 0.5f, 0.25f, 0.8f};
  s.stroke = {true, {0.2f, 1, 0.6f, 0.7f}, 3};
  s.shadow = {true, 3, -3, 4, {0.9f, 0.9f, 1, 0.6f}};
  const auto b = render("Ag中", s, 128, 64, TextPixelFormat::Rgba8Premultiplied);
  int opaque = 0;
  for (std::size_t i = 0; i < b.pixels.size(); i += 4) {
    // In premultiplied form a colour byte can't exceed its alpha. For the fill alone, alpha 0.8 is
    // 204 and green is 0.5 * 0.8, or 102. Overlapping stroke, fill and shadow must keep to this
    // after rounding too.
    ASSERT_LE(b.pixels[i], b.pixels[i + 3]);
    ASSERT_LE(b.pixels[i + 1], b.pixels[i + 3]);
    ASSERT_LE(b.pixels[i + 2], b.pixels[i + 3]);
    // Counts pixels with any alpha at all, so that a blank bitmap, which passes the three checks
    // above trivially, still fails the test.
    opaque += b.pixels[i + 3] > 0;
  }
  EXPECT_GT(opaque, 100);

  // Inside a solid fill the colour is the fill colour times its alpha.
  auto solid = style("Helvetica-Bold", 60);
  solid.fill = {1, 0.5f, 0, 0.5f};
  const auto f = render("I", solid, 64, 80, TextPixelFormat::Rgba8Premultiplied);
  const InkBox box = inkBox(f);
  // The centre of the ink box falls inside the stem of the "I", away from antialiased edges. The
  // pixel index is multiplied by 4 to get its first byte.
  const std::size_t mid = (static_cast<std::size_t>((box.top + box.bottom) / 2) * f.width +
                           static_cast<std::size_t>((box.left + box.right) / 2)) * 4;
  // Alpha 0.5 * 255 is 127.5, so 128 give or take one. Red is 1 * 0.5, the same; green is 0.5 *
  // 0.5 * 255, about 64.
  EXPECT_NEAR(f.pixels[mid + 3], 128, 1);
  EXPECT_NEAR(f.pixels[mid + 0], 128, 1);
  EXPECT_NEAR(f.pixels[mid + 1], 64, 1);
  EXPECT_EQ(f.pixels[mid + 2], 0);
}

TEST_F(FontRasterizerTest, CoverageOutputMatchesColourAlpha) {
  auto s = style();
  const auto a8 = render("Coverage", s, 128, 32, TextPixelFormat::Alpha8);
  const auto rgba = render("Coverage", s, 128, 32, TextPixelFormat::Rgba8Premultiplied);
  // Pixel i is byte i in one bitmap and the alpha byte i * 4 + 3 in the other: pixel 10 compares
  // byte 10 with byte 43.
  for (std::size_t i = 0; i < a8.pixels.size(); ++i) ASSERT_EQ(a8.pixels[i], rgba.pixels[i * 4 + 3]);
}

// ----- refusals

TEST_F(FontRasterizerTest, UnusableStylesAndSizesAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN needs its own case because each ordered comparison with it is false, so a test like "size
  // <= 0" alone would let it through. 5000 is finite and positive but above the accepted range.
  for (float size : {0.0f, -3.0f, nan, std::numeric_limits<float>::infinity(), 5000.0f}) {
    SCOPED_TRACE(size);
    auto s = style("Helvetica", size);
    EXPECT_FALSE(fonts.measure("text", s));
    EXPECT_FALSE(fonts.render("text", s, 64, 64, TextPixelFormat::Alpha8));
  }
  // Zero, negative and one past the longest side. The last pair would take 8192 * 8192 * 4 =
  // 268435456 bytes in this format.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {TextBitmap::kMaxSide + 1, 1}, {8192, 8192}}) {
    EXPECT_FALSE(fonts.render("text", style(), w, h, TextPixelFormat::Rgba8Premultiplied)) << w << "x" << h;
  }
  TextBitmap malformed;
  malformed.width = 16;
  malformed.height = 16;
  // Even at one byte per pixel, 16 by 16 needs 256 bytes, not 10.
  malformed.pixels.resize(10);
  EXPECT_FALSE(fonts.draw("text", style(), Rect{{0, 0}, {16, 16}}, malformed));
  // The refusal must come before any writing: the ten bytes that resize() set to zero are still
  // zero.
  EXPECT_EQ(malformed.pixels, std::vector<std::uint8_t>(10, 0));
}

TEST_F(FontRasterizerTest, OddInputDrawsWithoutHarm) {
  auto s = style();
  s.stroke = {true, {1, 1, 1, 1}, std::numeric_limits<float>::quiet_NaN()};
  // An infinite and a huge offset, a negative blur, and colour parts outside 0 to 1. Unlike a bad
  // font size, these must not make the call fail.
  s.shadow = {true, std::numeric_limits<float>::infinity(), -1e30f, -5, {2, -1, 0, 9}};
  // Bytes that are not UTF-8, including a sequence cut off at the end, then a tab, only line
  // breaks, no text at all, and one word far longer than the box.
  const std::string texts[] = {"\xff\xfe broken utf-8 \xc3", "tab\there", "\n\n\n", "", std::string(5000, 'w')};
  for (const auto& text : texts) {
    // Only success is required; what such input looks like when drawn is left open.
    EXPECT_TRUE(fonts.render(text, s, 64, 32, TextPixelFormat::Rgba8Premultiplied));
    EXPECT_TRUE(fonts.measure(text, s, {50, 0}));
  }
  auto small = TextBitmap::make(16, 16, TextPixelFormat::Alpha8);
  ASSERT_TRUE(small);
  // Text that lands wholly outside the bitmap is not an error: the call succeeds and leaves the
  // pixels alone.
  EXPECT_TRUE(fonts.draw("far away", style(), Rect{{-1e9f, 1e9f}, {10, 10}}, *small));
  EXPECT_EQ(totalInk(*small), 0);
}

TEST_F(FontRasterizerTest, ConcurrentRenderingGivesTheSameResult) {
  auto s = style("STHeitiTC-Medium");
  // Drawn before any thread starts, so it serves as the single-threaded reference.
  const auto expected = render("中文 Label", s, 128, 32);
  std::vector<std::thread> threads;
  // One int per thread, so each thread writes only its own element and no lock is needed. A
  // vector<bool> would not do, since it may pack neighbouring flags into the same byte.
  std::vector<int> same(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      FontRasterizer& shared = fonts;
      for (int i = 0; i < 10; ++i) {
        // Goes to the rasteriser directly rather than through the fixture's render(), so a failed
        // call simply counts as no match.
        auto b = shared.render("中文 Label", s, 128, 32, TextPixelFormat::Alpha8);
        same[t] += b && b->pixels == expected.pixels;
      }
    });
  // All threads must be done before `same` is read.
  for (auto& th : threads) th.join();
  // Each of the four threads has to match the reference in all ten rounds.
  EXPECT_EQ(same, std::vector<int>(4, 10));
}

}  // namespace
