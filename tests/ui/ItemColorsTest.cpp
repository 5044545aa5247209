// The fixed quality colours and their markup form.

#include "ui/itemColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/Contrast.h"

namespace {

TEST(ItemColorsTest, QualityColoursAndTheirHexTextsWithAFallbackForOtherValues) {
  struct Case {
    std::int32_t quality;
    _vxColor3B colour;
    const char* hex;
  };
  const Case cases[] = {
      {0, {238, 228, 208}, "#EEE4D0"}, {1, {49, 182, 82}, "#31B652"},    {2, {6, 148, 216}, "#0694D8"},
      {3, {239, 4, 222}, "#EF04DE"},   {4, {247, 73, 0}, "#F74900"},     {5, {247, 0, 0}, "#F70000"},
      {6, {254, 236, 130}, "#FEEC82"}, {-1, {254, 236, 130}, "#FEEC82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(itemQualityColor(c.quality), c.colour);
    EXPECT_EQ(itemQualityHexString(c.quality), c.hex);
  }
}

TEST(ItemColorsTest, HexTextIsRedFirstInCapitalsAndReadsOnlyTheLowTwentyFourBits) {
  EXPECT_EQ(colorHexString(0xFFFFFFu), "#FFFFFF");
  EXPECT_EQ(colorHexString(0), "#000000");
  // Red 0x0A, green 0xB0, blue 0x01: written red, green, blue.
  EXPECT_EQ(colorHexString(0x01B00Au), "#0AB001");
  EXPECT_EQ(colorHexString(0xFF123456u), "#563412");
  EXPECT_EQ(packItemColor({1, 2, 3}), 0x030201u);
}

TEST(ItemColorsTest, NameColoursLiftedForDarkBoardsReadOnTheWoodTheShopAndTeamListsUse) {
  // The shop cells' and the practice rows' wood, as drawn.
  const _vxColor3B boards[] = {{91, 59, 46}, {75, 43, 53}, {70, 45, 25}};
  for (std::int32_t quality = 0; quality <= 6; ++quality) {
    const _vxColor3B base = itemQualityColor(quality);
    const _vxColor3B lifted = onDarkBoard(base);
    SCOPED_TRACE(quality);
    // The same hue, only lighter.
    EXPECT_GE(lifted.r, base.r);
    EXPECT_GE(lifted.g, base.g);
    EXPECT_GE(lifted.b, base.b);
    for (const _vxColor3B& board : boards) {
      EXPECT_GE(vxtest::contrast(lifted, board), 3.0);
    }
  }
  // The practice list's purple from the static data lifts as well.
  const _vxColor3B purple = onDarkBoard({192, 0, 255});
  EXPECT_GE((vxtest::luminance(purple) + 0.05) / (vxtest::luminance(_vxColor3B{75, 43, 53}) + 0.05), 3.0);
}

TEST(ItemColorsTest, LiftedToContrastStopsAtTheFirstTenthThatReadsAndAtWhite) {
  struct Case {
    _vxColor3B colour, ground;
    double ratio;
  };
  const Case cases[] = {
      {{6, 148, 216}, {68, 63, 52}, 4.5},   // the deep blue on the synthesis panel
      {{239, 4, 222}, {118, 74, 39}, 3.5},  // the purple on the anvil's wood
      {{247, 0, 0}, {70, 45, 25}, 3.0},
  };
  for (const Case& c : cases) {
    const _vxColor3B lifted = liftedToContrast(c.colour, c.ground, c.ratio);
    EXPECT_GE(vxtest::contrast(lifted, c.ground), c.ratio);
    // No lighter than it must be: a tenth less would not read.
    int percent = 0;
    while (percent < 100 && !(liftedTowardWhite(c.colour, percent) == lifted)) percent += 10;
    ASSERT_LE(percent, 100);
    if (percent > 0) {
      EXPECT_LT(vxtest::contrast(liftedTowardWhite(c.colour, percent - 10), c.ground), c.ratio);
    }
  }
  // A colour that reads already stays; one that cannot read ends white.
  EXPECT_EQ(liftedToContrast({255, 255, 0}, {0, 0, 0}, 3.0), (_vxColor3B{255, 255, 0}));
  EXPECT_EQ(liftedToContrast({120, 120, 120}, {250, 250, 250}, 3.0), (_vxColor3B{255, 255, 255}));
}

TEST(ItemColorsTest, DarkenedToContrastStopsAtTheFirstTenthThatReadsAndAtBlack) {
  struct Case {
    _vxColor3B colour, ground;
    double ratio;
  };
  const Case cases[] = {
      {{239, 4, 222}, {209, 185, 141}, 3.0},    // a quality purple on the bounty card's beige
      {{254, 249, 109}, {209, 185, 141}, 3.0},  // the card's pale yellow
      {{238, 228, 208}, {222, 201, 159}, 4.5},
  };
  const auto darkened = [](_vxColor3B c, int percent) {
    const auto d = [percent](std::uint8_t v) { return static_cast<std::uint8_t>(v * (100 - percent) / 100); };
    return _vxColor3B{d(c.r), d(c.g), d(c.b)};
  };
  for (const Case& c : cases) {
    const _vxColor3B dark = darkenedToContrast(c.colour, c.ground, c.ratio);
    EXPECT_GE(vxtest::contrast(dark, c.ground), c.ratio);
    EXPECT_LT(vxtest::luminance(dark), vxtest::luminance(c.ground)) << "darker than the ground";
    // No darker than it must be: a tenth less would not read.
    int percent = 0;
    while (percent < 100 && !(darkened(c.colour, percent) == dark)) percent += 10;
    ASSERT_LE(percent, 100);
    ASSERT_GT(percent, 0);
    EXPECT_LT(vxtest::contrast(darkened(c.colour, percent - 10), c.ground), c.ratio);
  }
  // A colour that reads already stays; one that cannot read ends black.
  EXPECT_EQ(darkenedToContrast({54, 15, 6}, {209, 185, 141}, 3.0), (_vxColor3B{54, 15, 6}));
  EXPECT_EQ(darkenedToContrast({120, 120, 120}, {5, 5, 5}, 3.0), (_vxColor3B{0, 0, 0}));
}

}  // namespace
