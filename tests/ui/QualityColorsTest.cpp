// The colours a "qcolors" setting gives the qualities.

#include <gtest/gtest.h>

#include "ui/itemColors.h"
#include "ui/qualityColors.h"

namespace {

using gameui::qualityColorHex;

TEST(QualityColorsTest, QcolorsSettingMapsQualitiesToColourTexts) {
  // Parts are split at bars and fields at colons; a third field, as in "2:0000ff:extra", does no
  // harm, and malformed parts do not stop later ones being read.
  const char* setting = "0:ffffff|1:00ff00|2:0000ff:extra|3|x:1|:9|2:00aaff";
  EXPECT_EQ(qualityColorHex(setting, 0), "ffffff");
  EXPECT_EQ(qualityColorHex(setting, 1), "00ff00");
  EXPECT_EQ(qualityColorHex(setting, 2), "00aaff") << "the last entry of a quality wins";
  EXPECT_EQ(qualityColorHex(setting, 3), std::nullopt) << "a part of one piece maps nothing";
  EXPECT_EQ(qualityColorHex(setting, 5), std::nullopt);
  EXPECT_EQ(qualityColorHex("", 0), std::nullopt);
}

TEST(QualityColorsTest, MarkupColoursAreSixHexDigitsOrTheFixedOnes) {
  // Qualities 2 to 5 each break the six-digit form differently: five digits, trailing markup, a
  // non-hex letter, seven digits.
  const char* setting = "0:eee4d0|1:31B652|2:0694d|3:ef04de#20|4:zz4900|5:f70000f";
  EXPECT_EQ(gameui::markupQualityColorHex(setting, 0), "eee4d0");
  EXPECT_EQ(gameui::markupQualityColorHex(setting, 1), "31B652");
  for (std::int32_t quality = 2; quality <= 5; ++quality) {
    // The fixed colour text carries one leading character that the markup form lacks, so it is cut
    // before comparing.
    EXPECT_EQ(gameui::markupQualityColorHex(setting, quality), itemQualityHexString(quality).substr(1))
        << quality;
  }
  EXPECT_EQ(gameui::markupQualityColorHex(setting, 6), std::nullopt) << "no entry, no colour";
}

}  // namespace
