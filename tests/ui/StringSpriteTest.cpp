/*
 * Checks StringSprite from its setters to its drawn pixels. A test attaches a view first, because
 * the pad or phone idiom decides whether sizes are halved, and then builds the element with
 * create, or with node, the setters and a final parse. Some tests stop at the numbers in layout()
 * and contentSize(); others draw the element into the headless window, read the screen back and
 * classify its pixels by colour. The last test draws the same markup with outline baking off and
 * on in the shared glyph cache, and compares the two screens byte by byte.
 */
#include "ui/StringSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/support/VxArray.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "ui/RichTextGlyphCache.h"

namespace {

using gameui::StringSprite;
using platform::DeviceProfile;
using vxtest::Rgba;

class StringSpriteTest : public vxtest::HeadlessDirector {
 protected:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 160;
  StringSpriteTest() : HeadlessDirector(kWidth, kHeight) {}

  // Scale 1 makes one point one pixel, so glyph positions and content sizes can be compared with
  // screen coordinates directly. A test may call it again to change idiom; elements made
  // afterwards follow the new one.
  void attach(DeviceProfile::Idiom idiom) { attachView(kWidth, kHeight, 1, idiom); }

  // Draws the element with its lower-left corner at the origin of a black
  // screen.
  void drawAlone(StringSprite& text) {
    // With the corner at the origin, the element's own coordinates are the screen's, which is what
    // lets tests scan from 0 to contentSize.
    text.setAnchorPoint(CGPoint{0, 0});
    text.setPosition(CGPoint{0, 0});
    clearScreen(0, 0, 0, 1);
    text.visit();
    readScreen();
  }

  // Counts the pixels of the element's area for which `match` holds.
  template <class Match>
  int count(const StringSprite& text, Match match) const {
    int found = 0;
    // Clipped to the window, since an element can be larger than the 240 x 160 pixels that were
    // read back. A fractional size loses its last partial pixel.
    const int w = std::min(kWidth, static_cast<int>(text.contentSize().width));
    const int h = std::min(kHeight, static_cast<int>(text.contentSize().height));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) found += match(at(x, y)) ? 1 : 0;
    }
    return found;
  }
};

TEST_F(StringSpriteTest, SetterSizesAreHalvedOnAPhoneAndKeptOnAPad) {
  attach(DeviceProfile::Idiom::Phone);
  auto phone = StringSprite::node();
  phone->setFontSize(15);
  phone->setRowHeight(31);
  phone->setViewSize(CGSize{301, 50});
  // Font and row sizes are halved as integers, so 15 gives 7 and 31 gives 15. The view width keeps
  // its fraction, 150.5, and the view height is not halved at all.
  EXPECT_EQ(phone->fontSize(), 7);
  EXPECT_EQ(phone->rowHeight(), 15);
  EXPECT_EQ(phone->viewSize().width, 150.5f);
  EXPECT_EQ(phone->viewSize().height, 50);

  phone->setLeastFontSize(23);
  EXPECT_EQ(phone->leastFontSize(), 11);

  attach(DeviceProfile::Idiom::Pad);
  auto pad = StringSprite::node();
  pad->setFontSize(15);
  pad->setViewSize(CGSize{301, 50});
  pad->setLeastFontSize(23);
  EXPECT_EQ(pad->fontSize(), 15);
  EXPECT_EQ(pad->viewSize().width, 301);
  EXPECT_EQ(pad->leastFontSize(), 23);
}

// The least size given to create reaches the layout: on a phone the text's
// size and a markup segment's smaller size are both raised to its half.
TEST_F(StringSpriteTest, ALeastSizeRaisesTheTextAndItsMarkupsSizes) {
  attach(DeviceProfile::Idiom::Phone);
  auto text = StringSprite::create(std::string("ab|cd#ffffff#18"), std::nullopt, std::nullopt, CGSize{400, 0},
                                   18, 24, false, 22);
  // The markup has four glyphs because the bar and the colour and size fields are not drawn. Both
  // 18s halve to 9, and the least size of 22 halves to 11, so all four glyphs end at 11.
  ASSERT_TRUE(text);
  ASSERT_EQ(text->layout().glyphs.size(), 4u);
  for (const auto& glyph : text->layout().glyphs) EXPECT_EQ(glyph.fontSize, 11) << glyph.glyph;
  // The same call without the last argument: no least size applies, and the glyphs stay at 9,
  // which also makes the element narrower.
  auto plain = StringSprite::create(std::string("ab|cd#ffffff#18"), std::nullopt, std::nullopt,
                                    CGSize{400, 0}, 18, 24, false);
  ASSERT_TRUE(plain);
  for (const auto& glyph : plain->layout().glyphs) EXPECT_EQ(glyph.fontSize, 9) << glyph.glyph;
  EXPECT_GT(text->contentSize().width, plain->contentSize().width);
}

TEST_F(StringSpriteTest, NoMarkupGivesAnEmptyElement) {
  attach(DeviceProfile::Idiom::Pad);
  auto text = StringSprite::create(std::nullopt, std::nullopt, std::nullopt, CGSize{200, 0}, 20, 24, true);
  // Missing markup still yields an element, with zero size and the default font name, so a caller
  // gets no null here. The child list may be either null or empty.
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->contentSize().width, 0);
  EXPECT_EQ(text->contentSize().height, 0);
  EXPECT_TRUE(text->children() == nullptr || text->children()->count() == 0);
  EXPECT_EQ(text->fontName(), std::optional<std::string>("Verdana-Bold"));
}

TEST_F(StringSpriteTest, ARedSegmentIsRedAndTheDefaultColourFollows) {
  attach(DeviceProfile::Idiom::Pad);
  auto text =
      StringSprite::create("IIII#ff0000|IIII", "Verdana-Bold", "00ff00", CGSize{220, 0}, 24, 30, false);
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->textSprite(), nullptr);
  const auto& glyphs = text->layout().glyphs;
  ASSERT_EQ(glyphs.size(), 8u);
  // Glyph 4 is the first of the second segment, so its x is the border between the two colours.
  const float split = glyphs[4].position.x;
  drawAlone(*text);
  int red = 0, green = 0;
  for (int y = 0; y < static_cast<int>(text->contentSize().height); ++y) {
    for (int x = 0; x < static_cast<int>(text->contentSize().width); ++x) {
      const Rgba p = at(x, y);
      // Strict limits count only nearly pure colour; soft glyph edges, blended with the black
      // screen, fall in neither group.
      if (p.r > 200 && p.g < 50 && p.b < 50) {
        ++red;
        EXPECT_LT(x, split) << "red only in the first segment";
      }
      if (p.g > 200 && p.r < 50 && p.b < 50) {
        ++green;
        EXPECT_GE(x, split - 1) << "the default colour only in the second";
      }
    }
  }
  // The checks inside the loop run only for matching pixels, so these totals keep the test from
  // passing on an empty screen.
  EXPECT_GT(red, 20);
  EXPECT_GT(green, 20);
}

TEST_F(StringSpriteTest, TheFirstRowReadsAboveTheSecond) {
  attach(DeviceProfile::Idiom::Pad);
  auto text = StringSprite::create("IIII#ff0000*IIII#00ff00", std::nullopt, std::nullopt, CGSize{220, 0}, 24,
                                   30, false);
  ASSERT_NE(text->textSprite(), nullptr);
  drawAlone(*text);
  // Rows count upwards from the bottom of the screen, so the first line of text must have the
  // larger y. The -1 marks that no green was found.
  int lowestRed = 1000, highestGreen = -1;
  for (int y = 0; y < static_cast<int>(text->contentSize().height); ++y) {
    for (int x = 0; x < static_cast<int>(text->contentSize().width); ++x) {
      const Rgba p = at(x, y);
      if (p.r > 200 && p.g < 50) lowestRed = std::min(lowestRed, y);
      if (p.g > 200 && p.r < 50) highestGreen = std::max(highestGreen, y);
    }
  }
  ASSERT_GE(highestGreen, 0);
  EXPECT_GT(lowestRed, highestGreen) << "the texture's band is shown upright";
}

TEST_F(StringSpriteTest, TheOutlineIsBlackAroundEachGlyph) {
  attach(DeviceProfile::Idiom::Pad);
  auto plain = StringSprite::create("IIII", std::nullopt, "ffffff", CGSize{220, 0}, 24, 30, false);
  auto outlined = StringSprite::create("IIII", std::nullopt, "ffffff", CGSize{220, 0}, 24, 30, true);
  ASSERT_NE(outlined->textSprite(), nullptr);
  // Over a grey screen the outline shows as dark pixels next to the white.
  auto blackCount = [&](StringSprite& text) {
    text.setAnchorPoint(CGPoint{0, 0});
    clearScreen(0.5f, 0.5f, 0.5f, 1);
    text.visit();
    readScreen();
    // Darker than the grey: black, or black blended at a glyph's soft edge.
    return count(text, [](Rgba p) { return p.r < 100 && p.g < 100 && p.b < 100; });
  };
  // White text blended over mid grey (128) can only get lighter, so without an outline nothing
  // falls below 100.
  EXPECT_EQ(blackCount(*plain), 0);
  EXPECT_GT(blackCount(*outlined), 20);
}

TEST_F(StringSpriteTest, TheTextureIsAsTallAsTheLinesAndTheBandIsClamped) {
  attach(DeviceProfile::Idiom::Pad);
  auto one = StringSprite::create("ab*cd", std::nullopt, std::nullopt, CGSize{200, 0}, 20, 40, false);
  // Two rows of 40 with a margin of 2 above and below: 84.
  EXPECT_EQ(one->textureHeight(), 2 + 40 + 40 + 2);
  EXPECT_EQ(one->contentSize().height, 84);

  auto small = StringSprite::create("a", std::nullopt, std::nullopt, CGSize{200, 0}, 20, 20, false);
  EXPECT_EQ(small->textureHeight(), StringSprite::kMinTextureHeight);
  EXPECT_EQ(small->contentSize().height, small->layout().height()) << "the band is the used lines only";
  EXPECT_LT(small->contentSize().height, StringSprite::kMinTextureHeight);

  // 61 rows of 40 need 2440 points before margins, so texture and element are both cut to the
  // maximum, while the layout still runs down past it.
  std::string tall = "a";
  for (int i = 0; i < 60; ++i) tall += "*a";
  auto clamped = StringSprite::create(tall, std::nullopt, std::nullopt, CGSize{200, 0}, 20, 40, false);
  EXPECT_EQ(clamped->textureHeight(), StringSprite::kMaxTextureHeight);
  EXPECT_EQ(clamped->contentSize().height, StringSprite::kMaxTextureHeight);
  EXPECT_GE(clamped->layout().bottom, -2500);
}

TEST_F(StringSpriteTest, TheElementIsAsWideAsItsLinesOrTheViewOnceWrapped) {
  attach(DeviceProfile::Idiom::Pad);
  auto shortLine = StringSprite::create("ab", std::nullopt, std::nullopt, CGSize{400, 0}, 20, 24, false);
  EXPECT_EQ(shortLine->contentSize().width, shortLine->layout().width + 2);
  EXPECT_LT(shortLine->contentSize().width, 100);
  auto wrapped =
      StringSprite::create(std::string(60, 'W'), std::nullopt, std::nullopt, CGSize{200, 0}, 20, 24, false);
  EXPECT_TRUE(wrapped->layout().wrapped);
  // A wrapped element takes the view's width plus the margin: 200 + 2 on a pad. On a phone the
  // view halves to 100 and the margin is 1, giving 101.
  EXPECT_EQ(wrapped->contentSize().width, 202);

  attach(DeviceProfile::Idiom::Phone);
  auto phone =
      StringSprite::create(std::string(60, 'W'), std::nullopt, std::nullopt, CGSize{200, 0}, 20, 24, false);
  EXPECT_EQ(phone->contentSize().width, 101);
}

}  // namespace

// The baked outline (one quad a glyph from the glyph cache) against the five
// tinted copies it replaces: on a pad and a retina phone, with a coloured
// segment, in Latin and CJK, and with glyphs pushed together so that outlines
// overlap the previous glyph (drawn as copies, in order). Every pixel of the
// element over a grey screen as the copies drew it.
TEST_F(StringSpriteTest, TheBakedOutlineDrawsWhatTheFourCopiesDrew) {
  struct Case {
    const char* name;
    int scale;
    DeviceProfile::Idiom idiom;
    const char* markup;
    int gapping;
    bool bakes;  // whether some glyph lands on whole pixels in a grey
  };
  const Case cases[] = {
      {"pad, Latin", 1, DeviceProfile::Idiom::Pad, "Wavy IIII#ff0000|lines#ffd700| gold", 2, true},
      {"pad, CJK", 1, DeviceProfile::Idiom::Pad, "[世界]#aaaaaa#18#0|阿青 : #ffffff|今天晚上八点城门口", 2,
       true},
      {"pad, overlapping", 1, DeviceProfile::Idiom::Pad, "WAVAW#00ff00|mmmm 今天晚上", -4, true},
      {"retina phone, CJK", 2, DeviceProfile::Idiom::Phone, "[世界]#aaaaaa#18#0|阿青 : #ffffff|今天晚上八点",
       2, true},
      {"retina phone, overlapping", 2, DeviceProfile::Idiom::Phone, "WAVAW#ff00ff|今天晚上", -4, false},
  };
  gameui::RichTextGlyphCache& cache = gameui::RichTextGlyphCache::shared();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dividing by the scale keeps the window at 240 x 160 pixels: at scale 2 the view is 120 x 80
    // points.
    attachView(static_cast<float>(kWidth / c.scale), static_cast<float>(kHeight / c.scale), c.scale, c.idiom);
    auto make = [&](bool bake) {
      // The switch belongs to the shared cache, so it is set before parse builds the text and
      // turned back on before returning; otherwise later elements would be built without baking.
      cache.setBakesOutlines(bake);
      auto text = StringSprite::node();
      text->setIsDouble(true);
      text->setViewSize(CGSize{400, 0});
      text->setRowHeight(60);
      text->setFontSize(48);
      text->setColorStr(std::string("ffffff"));
      text->setContentStr(std::string(c.markup));
      text->setGapping(c.gapping);
      text->parse();
      cache.setBakesOutlines(true);
      return text;
    };
    auto screenOf = [&](StringSprite& text) {
      text.setAnchorPoint(CGPoint{0, 0});
      text.setPosition(CGPoint{0, 0});
      clearScreen(0.5f, 0.5f, 0.5f, 1);
      text.visit();
      readScreen();
      // Returned by value, so the first screen survives the second readScreen.
      return pixels_;
    };
    auto copies = make(false);
    ASSERT_NE(copies->textSprite(), nullptr);
    const std::vector<std::uint8_t> expected = screenOf(*copies);
    // Counted after the copies are built, so that any growth comes from the baked element alone.
    const std::size_t entries = cache.count();
    auto baked = make(true);
    ASSERT_NE(baked->textSprite(), nullptr);
    if (c.bakes) {
      EXPECT_GT(cache.count(), entries) << "the outlined glyphs are baked";
    }
    const std::vector<std::uint8_t> drawn = screenOf(*baked);
    ASSERT_EQ(drawn.size(), expected.size());
    int worst = 0, dark = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      worst = std::max(worst, std::abs(int{drawn[i]} - int{expected[i]}));
      // Four bytes make a pixel, so each fourth index is a red byte, followed by green and blue.
      if (i % 4 == 0) dark += drawn[i] < 40 && drawn[i + 1] < 40 && drawn[i + 2] < 40 ? 1 : 0;
    }
    EXPECT_EQ(worst, 0) << "the same pixels";
    // Two screens without any outline would also be equal; this makes sure there was one to
    // compare.
    EXPECT_GT(dark, 50) << "the outline is drawn";
  }
}
