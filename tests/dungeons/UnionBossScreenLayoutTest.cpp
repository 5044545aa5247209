// The guild boss's screen on its boss map as a member sees it (the body is
// BossScreenLayoutTest's): waiting for the start, open and with the
// cool-down's price alert; pictures unionboss-*.png.

#include "tests/dungeons/BossScreenLayoutTest.h"
#include "tests/dungeons/UnionBossFixture.h"

namespace dungeonstest {
namespace {

class UnionBossScreenLayoutTest : public bosslayouttest::BossScreenLayoutTest<UnionBossFixture> {
 protected:
  UnionBossScreenLayoutTest() : BossScreenLayoutTest("unionboss", {"worldboss/", "panel/p18"}, 1004, "玄甲石龟") {}
};

TEST_P(UnionBossScreenLayoutTest, TheBossScreenFitsTheDeviceWaitingAndOpen) {
  showBossMap(GetParam().idiom);
  UnionBossManager::startAll();
  startPush(125);
  UnionBossManager::enterUnionBoss();
  answerAction("allyBossEnter", R"({"s":1,"d":{"eTime":1800,"blid":3,"hp":3450000,"mhp":5000000}})");
  answerAction("allybossCdTimes", R"({"s":1,"d":{"times":0,"mtimes":0}})");
  checkWaitingOpenAndPrice(
      UnionBossManager::existing(), [](const platform::List& names, const platform::List& hurts) {
        GameConnection::post(kConnPost_allyBossRank_Rank,
                             platform::Value(platform::Dict{{"names", names}, {"hurts", hurts}}));
      });
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, UnionBossScreenLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace dungeonstest
