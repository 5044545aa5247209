#include "ui/RichTextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gameui::colorFromHexString;
using gameui::layoutRichText;
using gameui::RichTextLayout;
using gameui::RichTextStyle;

// Every glyph is 10 points wide and as high as its font size.
CGSize fixedGlyph(const std::string&, const std::string&, float size) { return CGSize{10, size}; }

RichTextStyle padStyle(float width = 200, int rowHeight = 20, int fontSize = 16) {
  RichTextStyle style;
  style.fontSize = fontSize;
  style.rowHeight = rowHeight;
  style.viewWidth = width;
  style.pad = true;
  return style;
}

RichTextLayout layout(const std::string& markup, const RichTextStyle& style = padStyle()) {
  return layoutRichText(markup, style, fixedGlyph);
}

std::vector<float> glyphYs(const RichTextLayout& laid) {
  std::vector<float> ys;
  for (const auto& glyph : laid.glyphs) ys.push_back(glyph.position.y);
  return ys;
}

TEST(RichTextLayoutTest, ColourTextIsSixHexDigitsAfterAnOptionalPrefixElseWhite) {
  const _vxColor3B green{0, 255, 0};
  const _vxColor3B white{255, 255, 255};
  struct Case {
    const char* text;
    _vxColor3B expected;
  } cases[] = {
      {"00ff00", green},
      {"0x00ff00", green},
      {"0X00FF00", green},
      {"#00ff00", green},
      {"  00ff00\n", green},
      {"#0f0", white},
      {"green", white},
      {"", white},
      {"00ff0", white},
      {"0x00ff00ff", white},
      {"#12345", white},
      {"ff0000", {255, 0, 0}},
      {"#EBE2D0", {0xEB, 0xE2, 0xD0}},
      {"zz8000", {0, 0x80, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(colorFromHexString(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(gameui::hexStringFromColor({0xEB, 0x0A, 0xD0}), "#EB0AD0");
}

TEST(RichTextLayoutTest, RowsFollowEachOtherAndBlankRowsAdvanceThePen) {
  // Pad glyphs sit 2 points above the bottom of their line; the pen starts
  // at -gapping and each line is max(row height, glyph height) = 20 high.
  struct Case {
    const char* markup;
    std::vector<float> ys;
    float bottom;
  } cases[] = {
      {"a*b", {-20, -40}, -44},
      {"a*^10*b", {-20, -52}, -56},  // 10 + gapping
      {"a*^*b", {-20, -62}, -66},    // row height + gapping
      {"a*^xy*b", {-20, -42}, -46},  // gapping only, nothing drawn
      {"a**b", {-20, -40}, -44},     // an empty row takes no space
      {"^", {}, -26},
  };
  for (const Case& c : cases) {
    const RichTextLayout laid = layout(c.markup);
    EXPECT_EQ(glyphYs(laid), c.ys) << c.markup;
    EXPECT_EQ(laid.bottom, c.bottom) << c.markup;
  }
  // A glyph taller than the row height makes its whole line taller.
  const RichTextLayout tall = layout("a|b#ffffff#30");
  EXPECT_EQ(glyphYs(tall), (std::vector<float>{-30, -30}));
}

TEST(RichTextLayoutTest, SegmentsTakeTheirColourSizeAndFont) {
  RichTextStyle style = padStyle();
  style.colorStr = "#EBE2D0";
  style.fontName = "Body";
  const RichTextLayout laid = layout("r#ff0000|d|f#00ff00#24#1|u#00ff00#24#9|v#00ff00##", style);
  ASSERT_EQ(laid.glyphs.size(), 5u);
  EXPECT_EQ(laid.glyphs[0].color, (_vxColor3B{255, 0, 0}));
  EXPECT_EQ(laid.glyphs[1].color, (_vxColor3B{0xEB, 0xE2, 0xD0}));
  EXPECT_EQ(laid.glyphs[1].fontName, "Body");
  EXPECT_EQ(laid.glyphs[1].fontSize, 16);
  EXPECT_EQ(laid.glyphs[2].fontName, "Marker Felt");
  EXPECT_EQ(laid.glyphs[2].fontSize, 24);
  EXPECT_EQ(laid.glyphs[3].fontName, "Body") << "an unknown font index keeps the default font";
  EXPECT_EQ(laid.glyphs[4].fontSize, 16) << "an empty size keeps the default size";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(laid.glyphs[i].position.x, 10 * i);
  EXPECT_TRUE(laid.links.empty());
}

TEST(RichTextLayoutTest, PhoneHalvesMarkupSizesAndRaisesGlyphsOnePoint) {
  RichTextStyle style = padStyle(200, 10, 8);
  style.pad = false;
  const RichTextLayout laid = layout("a#ffffff#15|b", style);
  ASSERT_EQ(laid.glyphs.size(), 2u);
  EXPECT_EQ(laid.glyphs[0].fontSize, 7);
  EXPECT_EQ(laid.glyphs[1].fontSize, 8);
  EXPECT_EQ(laid.glyphs[0].position.y, -2 - 10 + 1);
  EXPECT_EQ(gameui::emoticonSize(false), 15);
}

// A least size raises every smaller segment, the text's own size and the
// markup's alike, and leaves larger ones; its rows grow with the letters.
TEST(RichTextLayoutTest, ALeastSizeRaisesSmallerSegmentsOnly) {
  struct Case {
    bool pad;
    int least;
    std::vector<float> sizes;  // of "a" (the text's size 8), "b" (markup 14) and "c" (markup 40)
  };
  const Case cases[] = {
      {true, 0, {8, 14, 40}},                                    // none
      {true, 11, {11, 14, 40}},                                  // only the text's own size is under it
      {true, 16, {16, 16, 40}},      {false, 11, {11, 11, 20}},  // the phone halves the markup's sizes first
      {false, 500, {200, 200, 200}},  // never past the largest size markup may give
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pad " << c.pad << ", least " << c.least);
    RichTextStyle style = padStyle(200, 10, 8);
    style.pad = c.pad;
    style.leastFontSize = c.least;
    const RichTextLayout laid = layout("a|b#ffffff#14|c#ffffff#40", style);
    ASSERT_EQ(laid.glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(laid.glyphs[i].fontSize, c.sizes[i]) << i;
    // The row is as high as its tallest letters, with the gap above and below.
    EXPECT_FLOAT_EQ(laid.height(), 2 * 2 + std::max(10.0f, c.sizes[2]));
  }
}

TEST(RichTextLayoutTest, AGlyphEndingAtTheWidthStaysAndTheNextWraps) {
  const RichTextLayout fits = layout("abc", padStyle(30));
  EXPECT_EQ(glyphYs(fits), (std::vector<float>{-20, -20, -20}));
  EXPECT_FALSE(fits.wrapped);
  EXPECT_EQ(fits.width, 30);

  const RichTextLayout wraps = layout("abcd", padStyle(30));
  EXPECT_EQ(glyphYs(wraps), (std::vector<float>{-20, -20, -20, -42})) << "next line: H + gapping lower";
  EXPECT_EQ(wraps.glyphs[3].position.x, 0);
  EXPECT_EQ(wraps.bottom, -46);
  EXPECT_TRUE(wraps.wrapped);

  // The width rule: the longest line without a wrap, the view width after one.
  EXPECT_EQ(layout("ab*a", padStyle(100)).width, 20);
  EXPECT_EQ(layout("abcd*a", padStyle(35)).width, 35);
}

// The glyphs of each line, top line first.
std::vector<std::string> lineTexts(const RichTextLayout& laid) {
  std::vector<std::string> lines;
  float y = 0;
  for (const auto& glyph : laid.glyphs) {
    if (lines.empty() || glyph.position.y != y) lines.emplace_back();
    y = glyph.position.y;
    lines.back() += glyph.glyph;
  }
  return lines;
}

TEST(RichTextLayoutTest, LinesBreakBeforeNumbersCountsWordsAndLinksThatFitALine) {
  struct Case {
    const char* markup;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      // A reward line: the count moves whole to the next line.
      {"银两×500", 50, {"银两", "×500"}},
      {"经验×100", 40, {"经验", "×100"}},
      {"银两×2000", 60, {"银两", "×2000"}},
      // Digits, decimals and per cents stay whole.
      {"共12345", 50, {"共", "12345"}},
      {"加成2.5%", 50, {"加成", "2.5%"}},
      {"共1,000两", 60, {"共1,000", "两"}},
      // A Latin word stays whole; words break at the space.
      {"hi Wang", 50, {"hi ", "Wang"}},
      // A link moves whole to the next line.
      {"点击|查看详情#ff0000#16#0#URLx", 50, {"点击", "查看详情"}},
      // Chinese text still breaks between any two characters.
      {"一二三四五六", 40, {"一二三四", "五六"}},
      // A run wider than a line breaks where the line ends, as before.
      {"1234567", 40, {"1234", "567"}},
      {"abcdef", 30, {"abc", "def"}},
      // Nothing to move at the start of a line.
      {"×50", 20, {"×5", "0"}},
      // A comma or full stop never starts a line: the character before it
      // comes along; an opening bracket never ends one.
      {"一二三，四", 30, {"一二", "三，四"}},
      {"一二三。", 30, {"一二", "三。"}},
      {"一二《三》", 30, {"一二", "《三》"}},
      {"一二三四，", 40, {"一二三", "四，"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lineTexts(layout(c.markup, padStyle(c.width))), c.lines) << c.markup << " in " << c.width;
  }
  // The link moved whole has one rectangle, on the line it moved to.
  const RichTextLayout laid = layout("点击|查看详情#ff0000#16#0#URLx", padStyle(50));
  ASSERT_EQ(laid.links.size(), 1u);
  ASSERT_EQ(laid.links[0].rects.size(), 1u);
  EXPECT_EQ(laid.links[0].rects[0].origin.x, 0);
  EXPECT_EQ(laid.links[0].rects[0].size.width, 40);
}

// The pairs a line break must not part, as the layout and the layout check
// both read them.
TEST(RichTextLayoutTest, ALineBreakMustNotPartDigitsCountsLatinWordsOrAPhraseAndItsMarks) {
  const struct Case {
    char32_t before, after;
    bool joined;
  } cases[] = {
      {U'5', U'0', true},    {U'×', U'5', true},   {U'x', U'2', true},   {U'a', U'b', true},
      {U'1', U',', true},    {U'.', U'5', true},   {U'0', U'%', true},   {U'两', U'×', false},
      {U'银', U'两', false}, {U' ', U'W', false},  {U'0', U'两', false}, {U'×', U'两', false},
      // A phrase and the mark that closes it, an opening mark and what it
      // opens.
      {U'三', U'，', true},  {U'三', U'。', true},  {U'》', U'！', true}, {U'《', U'三', true},
      {U'“', U'好', true},   {U'，', U'四', false}, {U'三', U'《', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gameui::keepsTogether(c.before, c.after), c.joined)
        << static_cast<unsigned>(c.before) << " " << static_cast<unsigned>(c.after);
  }
}

TEST(RichTextLayoutTest, EmoticonCodesAreOpenerDigitsCloser) {
  struct Case {
    const char* markup;
    std::vector<int> numbers;
    std::size_t glyphs;
  } cases[] = {
      {"{!}", {0}, 0}, {"{!07}", {7}, 0},         {"{!a}", {}, 4},  {"{!", {}, 2},
      {"{!12", {}, 4}, {"x{!3}{!4}y", {3, 4}, 2}, {"{!1a}", {}, 5}, {"{}", {}, 2},
  };
  for (const Case& c : cases) {
    const RichTextLayout laid = layout(c.markup);
    std::vector<int> numbers;
    for (const auto& emoticon : laid.emoticons) numbers.push_back(emoticon.number);
    EXPECT_EQ(numbers, c.numbers) << c.markup;
    EXPECT_EQ(laid.glyphs.size(), c.glyphs) << c.markup;
  }
  // Placement: centre x and the bottom of the line; the emoticon (30 on pad)
  // sets the line height.
  const RichTextLayout laid = layout("a{!5}b");
  ASSERT_EQ(laid.emoticons.size(), 1u);
  EXPECT_EQ(laid.emoticons[0].x, 10 + 15);
  EXPECT_EQ(laid.emoticons[0].y, -32);
  EXPECT_EQ(laid.glyphs[1].position.x, 40);
}

TEST(RichTextLayoutTest, LinksGiveOneRectanglePerLineUnderTheirKey) {
  const RichTextLayout laid = layout("x|abcd#ff0000#16#0#URLhttp://a", padStyle(30));
  ASSERT_EQ(laid.links.size(), 1u);
  EXPECT_EQ(laid.links[0].key, "URLhttp://a:::#FF0000");
  ASSERT_EQ(laid.links[0].rects.size(), 2u);
  const CGRect first = laid.links[0].rects[0];
  const CGRect second = laid.links[0].rects[1];
  EXPECT_EQ((std::vector<float>{first.origin.x, first.origin.y, first.size.width, first.size.height}),
            (std::vector<float>{10, -22, 20, 20}));
  EXPECT_EQ((std::vector<float>{second.origin.x, second.origin.y, second.size.width, second.size.height}),
            (std::vector<float>{0, -44, 20, 20}));

  // The same action and colour: the later segment replaces the earlier.
  const RichTextLayout twice = layout("ab#ff0000#16#0#K|cd#ff0000#16#0#K|ef#00ff00#16#0#K");
  ASSERT_EQ(twice.links.size(), 2u);
  ASSERT_EQ(twice.link("K:::#FF0000")->rects.size(), 1u);
  EXPECT_EQ(twice.link("K:::#FF0000")->rects[0].origin.x, 20);
  EXPECT_NE(twice.link("K:::#00FF00"), nullptr);

  // An empty fifth field is still a link; an empty text a zero rectangle.
  const RichTextLayout empty = layout("ab#ffffff#16#0#|#ffffff#16#0#E");
  ASSERT_NE(empty.link(":::#FFFFFF"), nullptr);
  ASSERT_NE(empty.link("E:::#FFFFFF"), nullptr);
  EXPECT_EQ(empty.link("E:::#FFFFFF")->rects[0].size.width, 0);
}

TEST(RichTextLayoutTest, EscapedTextCannotMakeRowsSegmentsOrLinks) {
  EXPECT_EQ(gameui::markupEscape("^a*b|c#d#e#0#URLx{!1}"), "abcde0URLx{!1}");
  const std::string name = gameui::markupEscape("^Bob*|#ff0000#30#0#PRA::1");
  const RichTextLayout laid = layout(name + "#00ff00");
  EXPECT_TRUE(laid.links.empty());
  for (const auto& glyph : laid.glyphs) EXPECT_EQ(glyph.color, (_vxColor3B{0, 255, 0}));
  EXPECT_EQ(laid.glyphs.size(), name.size());
}

TEST(RichTextLayoutTest, MoveTopShiftsEverything) {
  RichTextLayout laid = layout("ab{!1}#ff0000#16#0#K");
  laid.moveTop(100);
  EXPECT_EQ(laid.top, 100);
  EXPECT_EQ(laid.bottom, 100 - 34);
  EXPECT_EQ(laid.glyphs[0].position.y, 100 - 2 - 30 + 2);
  EXPECT_EQ(laid.emoticons[0].y, 100 - 32);
  EXPECT_EQ(laid.links[0].rects[0].origin.y, 100 - 32);
}

}  // namespace
