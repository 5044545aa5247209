// The fixed quality colours and their markup form.

#include "ui/itemColors.h"

#include <gtest/gtest.h>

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

}  // namespace
