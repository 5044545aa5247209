#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/input/VxLayerRGBA.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/Strings.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

using vxtest::Rgba;

// The test font (tests/fixtures/bmfont/test.fnt), line height 32, in a 32 x 16
// image:
//   A: x 0..7, offset (0, 4), advance 10; top half red, bottom half yellow
//   B: x 8..15, offset (1, 8), advance 10; green
//   C: x 16..23, offset (0, 0), advance 6; blue
//   space: empty, advance 5
// and the kerning A then B of -2.
using vxtest::kRed;
constexpr Rgba kYellow{255, 255, 0, 255};
using vxtest::kGreen;
using vxtest::kBlue;
using vxtest::kBlack;

class VxLabelBMFontTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    VxLabelBMFont::purgeCachedData();
    vxtest::writeFile(home_.path() / "fonts/test.fnt", vxtest::readFile(vxtest::fixture("bmfont/test.fnt")));
    std::vector<std::uint8_t> image(32 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) {
        const Rgba c = x < 8 ? (y < 8 ? kRed : kYellow) : x < 16 ? kGreen : kBlue;
        std::uint8_t* p = &image[static_cast<std::size_t>((y * 32 + x) * 4)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    }
    writePng("fonts/test.png", 32, 16, image);
  }
  void TearDown() override {
    VxLabelBMFont::purgeCachedData();
    SpriteFixture::TearDown();
  }

  static Ref<VxLabelBMFont> label(const std::string& text, float width = -1, int alignment = kVxAlignLeft) {
    return VxLabelBMFont::labelWithString(text, "fonts/test.fnt", width, alignment);
  }
  static VxSprite* glyph(const VxLabelBMFont* label, int tag) {
    return dynamic_cast<VxSprite*>(label->getChildByTag(tag));
  }
  // The character sprites that show, by tag.
  static std::vector<int> shownTags(const VxLabelBMFont* label) {
    std::vector<int> tags;
    if (!label->children()) return tags;
    for (platform::Object* item : *label->children()) {
      auto* node = static_cast<VxNode*>(item);
      if (node->visible()) tags.push_back(node->tag());
    }
    std::sort(tags.begin(), tags.end());
    return tags;
  }
};

TEST_F(VxLabelBMFontTest, TwoLinesPlaceGlyphsByOffsetsAndKerningAcrossTheBreak) {
  auto l = label("A\nB");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->contentSize(), (CGSize{10, 64}));
  EXPECT_EQ(l->anchorPoint(), (CGPoint{0.5f, 0.5f}));
  // A: (xOffset + width / 2, 32 + 32 - yOffset - height / 2).
  EXPECT_EQ(glyph(l.get(), 0)->position(), (CGPoint{4, 52}));
  EXPECT_EQ(glyph(l.get(), 0)->zOrder(), 0);
  EXPECT_EQ(glyph(l.get(), 1), nullptr) << "a line feed has no sprite";
  // B on the second line, kerned against A: 0 + 1 + 4 - 2, 32 - 8 - 8.
  EXPECT_EQ(glyph(l.get(), 2)->position(), (CGPoint{3, 16}));
  EXPECT_EQ(glyph(l.get(), 2)->textureRect(), (CGRect{{8, 0}, {8, 16}}));
  EXPECT_EQ(l->kerningAmountForFirst(u'A', u'B'), -2);
  EXPECT_EQ(l->kerningAmountForFirst(u'B', u'A'), 0);
}

TEST_F(VxLabelBMFontTest, PixelsOfTheFontBecomePointsAtTheContentScale) {
  HeadlessDirector::attachView(64, 64, 2);
  auto l = VxLabelBMFont::labelWithString("A\nB", "fonts/test.fnt", -1, kVxAlignLeft, CGPoint{1, 2});
  ASSERT_TRUE(l);
  EXPECT_EQ(l->contentSize(), (CGSize{5, 32}));
  EXPECT_EQ(glyph(l.get(), 0)->position(), (CGPoint{2, 26}));
  EXPECT_EQ(glyph(l.get(), 2)->textureRect(), (CGRect{{4 + 1, 0 + 2}, {4, 8}})) << "plus the image offset";
}

TEST_F(VxLabelBMFontTest, ContentSizeCountsLinesAndTheLastGlyphsOverhang) {
  struct Case {
    const char* text;
    CGSize size;
    const char* why;
  };
  const Case cases[] = {
      {"AB", {18, 32}, "advances with the kerning"},
      {"AB\n", {18, 32}, "a trailing line feed adds no height"},
      {"A\n\nA", {10, 96}, "an empty line counts"},
      {"AC", {18, 32}, "C is 8 wide on an advance of 6: 16 + 2"},
      {"C\nAAA", {30, 64}, "only the last drawn glyph's overhang is added"},
      {"AAA\nC", {32, 64}, "the overhang is added to the longest line's width"},
  };
  for (const Case& c : cases) {
    auto l = label(c.text);
    ASSERT_TRUE(l) << c.text;
    EXPECT_EQ(l->contentSize(), c.size) << c.why;
  }
}

TEST_F(VxLabelBMFontTest, AMissingGlyphDrawsNothingAndKeepsPenAndKerning) {
  auto l = label("AZB");
  ASSERT_TRUE(l);
  EXPECT_EQ(shownTags(l.get()), (std::vector<int>{0, 2}));
  // B is kerned against A, and placed as if Z were not there.
  EXPECT_EQ(glyph(l.get(), 2)->position().x, 13);
  EXPECT_EQ(l->contentSize().width, 18);
  EXPECT_EQ(l->string(), "AZB");
}

TEST_F(VxLabelBMFontTest, ShorterAndEmptyTextsHideSpritesWhichALongerTextShowsAgain) {
  auto l = label("ABC");
  ASSERT_TRUE(l);
  VxSprite* c = glyph(l.get(), 2);
  l->setString("AB");
  EXPECT_EQ(shownTags(l.get()), (std::vector<int>{0, 1}));
  l->setString("");
  EXPECT_TRUE(shownTags(l.get()).empty());
  EXPECT_EQ(l->contentSize(), (CGSize{18, 32})) << "the empty text keeps the size";
  l->setString("CCC");
  EXPECT_EQ(shownTags(l.get()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(glyph(l.get(), 2), c) << "sprites are reused by tag";
  EXPECT_EQ(c->textureRect(), (CGRect{{16, 0}, {8, 16}}));
  EXPECT_EQ(l->children()->count(), 3u);
}

TEST_F(VxLabelBMFontTest, TextsWithCRLFLineEndsLayOutAsLines) {
  // The carriage return is a character the font lacks; the line feed breaks.
  for (float width : {-1.0f, 100.0f}) {
    auto l = label("A\r\nB", width);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->string(), "A\r\nB") << "width " << width;
    EXPECT_EQ(l->contentSize().height, 64) << "width " << width;
    EXPECT_EQ(glyph(l.get(), 3)->position(), (CGPoint{3, 16})) << "width " << width;
  }
}

TEST_F(VxLabelBMFontTest, WrappingMovesTheWholeWordThatPassesTheWidth) {
  // "AAA BBB": B2 ends at 54 > 50, so BBB goes to the next line.
  auto l = label("AAA BBB", 50);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->string(), "AAA\nBBB") << "the space ending the broken line is trimmed";
  EXPECT_EQ(l->contentSize(), (CGSize{30, 64}));
  EXPECT_EQ(glyph(l.get(), 4)->position(), (CGPoint{3, 16})) << "B starts the second line";

  // A wider width gives the text back as it was set.
  l->setWidth(200);
  EXPECT_EQ(l->string(), "AAA BBB");
  EXPECT_EQ(l->contentSize().height, 32);
}

TEST_F(VxLabelBMFontTest, WrappingKeepsEveryCharacter) {
  struct Case {
    const char* before;
    const char* text;
    float width;
    const char* laidOut;
  };
  const Case cases[] = {
      {"", "AAA BBB\n", 50, "AAA\nBBB\n"},  // a final line feed
      {"", "AZA BBB", 50, "AZA\nBBB"},      // a glyph the font lacks
      {"AAAAAAAA", "A\nB", 50, "A\nB"},     // sprites left by a longer text
      {"", "AAAAAAA", 30, "AAAAAAA"},       // a word longer than the width stays whole
      {"", "A AAAAAAA", 30, "A\nAAAAAAA"},  // and moves once
      {"", "A\r\nAAA BBB", 50, "A\r\nAAA\nBBB"},
  };
  for (const Case& c : cases) {
    auto l = label(c.before, c.width);
    ASSERT_TRUE(l);
    l->setString(c.text);
    EXPECT_EQ(l->string(), c.laidOut) << c.text;
  }
}

TEST_F(VxLabelBMFontTest, AlignmentShiftsEachLineByItsOwnWidth) {
  // "AAA" is 30 wide (its last glyph ends at 28); "A" ends at 8.
  struct Case {
    int alignment;
    float firstLineX;
    float secondLineX;
  };
  const Case cases[] = {
      {kVxAlignLeft, 4, 4},
      {kVxAlignCentre, 4 + (15 - 14), 4 + (15 - 4)},
      {kVxAlignRight, 4 + (30 - 28), 4 + (30 - 8)},
  };
  for (const Case& c : cases) {
    auto l = label("\nAAA\nA", -1, c.alignment);
    ASSERT_TRUE(l);
    EXPECT_EQ(glyph(l.get(), 1)->position().x, c.firstLineX) << c.alignment;
    EXPECT_EQ(glyph(l.get(), 3)->position().x, c.firstLineX + 20) << c.alignment;
    EXPECT_EQ(glyph(l.get(), 5)->position().x, c.secondLineX) << c.alignment;
  }

  // A new anchor point lays the characters out again, without the shifts.
  auto centred = label("AAA\nA", -1, kVxAlignCentre);
  ASSERT_TRUE(centred);
  centred->setAnchorPoint(CGPoint{0, 0});
  EXPECT_EQ(glyph(centred.get(), 4)->position().x, 4);
}

TEST_F(VxLabelBMFontTest, CentringTruncatesTheLineWidthAndItsHalf) {
  // shift = width / 2 - (the line's end truncated, then halved in integer division).
  struct Case {
    const char* text;
    int scale;
    int tag;  // the last glyph
    float labelWidth;
    float x;  // where it stands after the shift
    const char* why;
  };
  const Case cases[] = {
      // B ends at 9: half of 9 is 4, so the shift is 5 - 4 = 1 and B moves from 5 to 6.
      {"B", 1, 0, 10, 6, "an odd line width is halved downwards"},
      // At scale 2 B stands at 5.5 and ends at 7.5 points: 7 halved is 3, and
      // the shift 4 - 3 = 1 moves it to 6.5.
      {"CB", 2, 1, 8, 6.5f, "a fractional end is truncated before halving"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HeadlessDirector::attachView(64, 64, c.scale);
    auto l = label(c.text, -1, kVxAlignCentre);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->contentSize().width, c.labelWidth);
    EXPECT_EQ(glyph(l.get(), c.tag)->position().x, c.x);
  }
}

TEST_F(VxLabelBMFontTest, ColourAndOpacityReachTheCharactersThroughTheCascade) {
  auto parent = VxLayerRGBA::node();
  parent->setCascadeColorEnabled(true);
  parent->setCascadeOpacityEnabled(true);
  parent->setColor(_vxColor3B{255, 128, 0});
  parent->setOpacity(128);
  auto l = label("AB");
  ASSERT_TRUE(l);
  parent->addChild(l);
  l->setColor(_vxColor3B{200, 255, 100});
  l->setOpacity(255);
  EXPECT_EQ(l->color(), (_vxColor3B{200, 255, 100}));
  EXPECT_EQ(l->displayedColor(), (_vxColor3B{200, 128, 0}));
  EXPECT_EQ(l->displayedOpacity(), 128);
  EXPECT_EQ(glyph(l.get(), 1)->displayedColor(), (_vxColor3B{200, 128, 0}));
  EXPECT_EQ(glyph(l.get(), 1)->displayedOpacity(), 128);
  // A sprite made later takes the label's displayed values.
  l->setString("ABC");
  EXPECT_EQ(glyph(l.get(), 2)->displayedColor(), (_vxColor3B{200, 128, 0}));
  EXPECT_EQ(glyph(l.get(), 2)->displayedOpacity(), 128);
}

TEST_F(VxLabelBMFontTest, FontFilesThatCannotBeParsedAreRefused) {
  EXPECT_FALSE(VxLabelBMFont::labelWithString("A", "fonts/none.fnt"));
  auto empty = make<VxLabelBMFont>();
  ASSERT_TRUE(empty->init());
  EXPECT_EQ(empty->string(), "");
  auto l = label("AB");
  ASSERT_TRUE(l);
  l->setFntFile("fonts/none.fnt");
  EXPECT_EQ(l->fntFile(), "fonts/test.fnt");
  EXPECT_EQ(l->configuration()->commonHeight(), 32);
}

TEST_F(VxLabelBMFontTest, ALabelDrawsItsGlyphsFromTheFontImage) {
  attachView(64, 64);
  auto scene = VxScene::node();
  auto l = label("AB");
  ASSERT_TRUE(l);
  // 18 x 32 around (40, 40): the label's origin is at (31, 24).
  l->setPosition(CGPoint{40, 40});
  scene->addChild(l);
  director_->runWithScene(scene);
  readScreen();
  // A spans x 31..39, y 36..52: red above, yellow below.
  EXPECT_EQ(at(35, 49), kRed);
  EXPECT_EQ(at(35, 39), kYellow);
  // B spans x 40..48, y 32..48.
  EXPECT_EQ(at(44, 34), kGreen);
  EXPECT_EQ(at(44, 50), kBlack);
  EXPECT_EQ(at(20, 40), kBlack);
}

}  // namespace
