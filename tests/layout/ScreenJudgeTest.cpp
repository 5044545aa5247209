// The layout check's readings of texts and colours, on plain values: the
// "a/b" counts a label shows and the contrast of two colours (the neighbours
// a line break must not part are the rich text's own rule, tested with it).

#include "tests/layout/ScreenJudge.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ScreenJudgeTest, CountsAreTheSlashPairsOutsideDatesAndChains) {
  using Pairs = std::vector<std::pair<long, long>>;
  const struct Case {
    const char* text;
    Pairs counts;
  } cases[] = {
      {"20/0", {{20, 0}}},
      {"虎符 9 / 0", {{9, 0}}},
      {"公会人数：28/20", {{28, 20}}},
      {"银两：5000/1000 历练：200/40", {{5000, 1000}, {200, 40}}},
      {"(4/3)", {{4, 3}}},
      {"2026/12/16", {}},
      {"1/2/3", {}},
      {"2.5/3", {}},
      {"没有数字", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(vxlayout::slashCounts(c.text), c.counts) << c.text;
}

TEST(ScreenJudgeTest, ContrastRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
  const std::uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
  const std::uint8_t gold[3] = {226, 188, 104}, paleYellow[3] = {255, 240, 160};
  const std::uint8_t brown[3] = {90, 60, 30}, darkBlue[3] = {20, 30, 90};
  EXPECT_NEAR(vxlayout::contrastRatio(black, white), 21.0f, 0.01f);
  EXPECT_NEAR(vxlayout::contrastRatio(white, white), 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(vxlayout::contrastRatio(gold, black), vxlayout::contrastRatio(black, gold));
  // Pale yellow on the gold bar and dark blue on brown: the unreadable ones.
  EXPECT_LT(vxlayout::contrastRatio(paleYellow, gold), vxlayout::kMinContrast);
  EXPECT_LT(vxlayout::contrastRatio(darkBlue, brown), vxlayout::kMinContrast);
  EXPECT_GT(vxlayout::contrastRatio(white, brown), vxlayout::kMinContrast);
}

}  // namespace
