// The slot tip: the bonus lines it reads from a slot's text and the height
// it takes for them.

#include "heroes/PhalanxAttributeTips.h"

#include <gtest/gtest.h>

#include "tests/heroes/PhalanxFixture.h"

namespace phalanxtest {
namespace {

class PhalanxAttributeTipsTest : public PhalanxFixture {};

TEST_F(PhalanxAttributeTipsTest, LinesNameEachKeyAndShowIntegersOrPercents) {
  const std::string str = text("phalanx_str"), hit = text("phalanx_hit"), spd = text("phalanx_spd_p"),
                    spdPer = text("phalanx_spd_per");
  struct TipCase {
    const char* bonus;
    std::vector<std::string> lines;
  };
  const TipCase cases[] = {
      {"STR:12|HIT:1.5", {str + " + 12", hit + " + 1.5%"}},
      // Only the second "SPD_P" of one text takes the other name.
      {"SPD_P:2|SPD_P:3.5|SPD_P:4", {spd + " + 2.0%", spdPer + " + 3.5%", spd + " + 4.0%"}},
      // An integer value reads its integer part; a key without a name shows
      // the value alone; a third part is not the value.
      {"STR:7.9|XYZ:5|add_hurt_hp_p:20:30", {str + " + 7", " + 5", text("phalanx_add_hurt_hp_p") + " + 20.0%"}},
      // Empty items and values are no crash: an empty item is skipped.
      {"||STR:|HIT", {str + " + 0", hit + " + 0.0%"}},
      {"", {}},
  };
  for (const TipCase& c : cases) {
    SCOPED_TRACE(c.bonus);
    EXPECT_EQ(phalanx::tipLines(c.bonus), c.lines);
  }
}

TEST_F(PhalanxAttributeTipsTest, HeightFollowsTheLinesAndTheColourTheEye) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    start(idiom);
    Ref<PhalanxAttributeTips> tips = PhalanxAttributeTips::node();
    ASSERT_NE(tips, nullptr);
    EXPECT_FALSE(tips->visible());
    tips->setLayerWithAttribute("STR:12|HIT:1.5|DEF:3", true, CGPoint{100, 50});
    EXPECT_TRUE(tips->visible());
    const float height = 3 * tips->rowHeight() + tips->defaultHeight();
    EXPECT_FLOAT_EQ(tips->contentSize().height, height);
    EXPECT_EQ(tips->rowHeight(), idiom == Idiom::Pad ? 13 : 6);
    EXPECT_FLOAT_EQ(tips->position().y, 50 + height + (idiom == Idiom::Pad ? 70 : 35));
    EXPECT_EQ(tips->label()->color(), PhalanxAttributeTips::kEyeColor);
    tips->setLayerWithAttribute("DEF:3", false, CGPoint{100, 50});
    EXPECT_FLOAT_EQ(tips->contentSize().height, tips->rowHeight() + tips->defaultHeight());
    EXPECT_EQ(tips->label()->color(), PhalanxAttributeTips::kNormalColor);
    // A slot without bonuses shows no tip.
    tips->setLayerWithAttribute("", false, CGPoint{100, 50});
    EXPECT_FALSE(tips->visible());
  }
}

}  // namespace
}  // namespace phalanxtest
