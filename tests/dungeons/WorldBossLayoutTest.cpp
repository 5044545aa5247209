// The world boss's screen on the boss map as the player sees it (the body is
// BossScreenLayoutTest's): waiting for the start (countdown, fire wall), open
// and with the cool-down's price alert; pictures worldboss-*.png.

#include "tests/dungeons/BossScreenLayoutTest.h"
#include "tests/dungeons/WorldBossFixture.h"

namespace worldbosstest {
namespace {

class WorldBossLayoutTest : public bosslayouttest::BossScreenLayoutTest<WorldBossFixture> {
 protected:
  WorldBossLayoutTest()
      : BossScreenLayoutTest("worldboss", {"worldboss/", "animations/fire/0", "panel/p18"}, 303, "山贼头目") {}
};

TEST_P(WorldBossLayoutTest, TheBossScreenFitsTheDeviceWaitingAndOpen) {
  WorldBossManager* layer = openOnBossMap(3'450'000, 5'000'000, 125, 1800, GetParam().idiom);
  ASSERT_NE(layer, nullptr);
  answerAction("bossCdTimes", success("bossCdTimes", Dict{{"times", 0}, {"mtimes", 0}}));
  checkWaitingOpenAndPrice(layer, [](const List& names, const List& hurts) { rankPush(names, hurts); });
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, WorldBossLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace worldbosstest
