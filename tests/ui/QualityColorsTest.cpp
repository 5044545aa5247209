// Quality colours: the fixed table, its hex form for rich text, and the
// colours a "qcolors" setting gives.

#include <gtest/gtest.h>

#include "ui/qualityColors.h"

namespace {

using namespace gameui;

TEST(QualityColorsTest, FixedTableAndItsHexForm) {
  struct Case {
    int quality;
    const char* hex;
  };
  const Case cases[] = {{0, "#EEE4D0"}, {1, "#31B652"}, {2, "#0694D8"}, {3, "#EF04DE"},
                        {4, "#F74900"}, {5, "#F70000"}, {6, "#FEEC82"}, {-1, "#FEEC82"}};
  for (const Case& c : cases) {
    EXPECT_EQ(colorHexString(packedColor(qualityColor(c.quality))), c.hex) << c.quality;
  }
  EXPECT_EQ(colorHexString(0xFFFFFF), "#FFFFFF");
  EXPECT_EQ(colorHexString(0x000000), "#000000");
  EXPECT_EQ(colorHexString(0x0A0B0C), "#0C0B0A") << "red is the low byte";
  EXPECT_EQ(colorHexString(0xFF123456), "#563412") << "bits above blue are ignored";
}

TEST(QualityColorsTest, QcolorsSettingMapsQualitiesToColourTexts) {
  const char* setting = "0:ffffff|1:00ff00|2:0000ff:extra|3|x:1|:9|4:|2:00aaff";
  EXPECT_EQ(qualityColorHex(setting, 0), "ffffff");
  EXPECT_EQ(qualityColorHex(setting, 1), "00ff00");
  EXPECT_EQ(qualityColorHex(setting, 2), "00aaff") << "the last entry of a quality wins";
  EXPECT_EQ(qualityColorHex(setting, 3), std::nullopt) << "a part of one piece maps nothing";
  EXPECT_EQ(qualityColorHex(setting, 5), std::nullopt);
  EXPECT_EQ(qualityColorHex("", 0), std::nullopt);
}

}  // namespace
