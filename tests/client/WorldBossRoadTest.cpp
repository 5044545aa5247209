// The world boss on the road, against the stand-in servers in-process, whose
// boss events keep the road's virtual clock: the start push reaches the new
// character on the town, the countdown runs out on the client's tick, the
// player enters the boss's valley (map 1005), fights the boss, and his
// report takes the boss's HP on the server, ranks him and starts his
// cool-down; the application then sleeps past the event's end, and on waking
// the client's end countdown runs out and takes him back to the town. The
// screens are kept as pictures under <build>/test-output/client-road/.

#include <cstdint>
#include <optional>
#include <random>

#include "app/GameLoading.h"
#include "battle/FightGroup.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "battle/fightRoll.h"
#include "dungeons/BossAction.h"
#include "dungeons/BossRank.h"
#include "dungeons/WorldBossManager.h"
#include "dungeons/WorldBossTips.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/BossEvents.h"

namespace {

class WorldBossRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    setFightRandomSource({});
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }
  standin::BossEvents& bosses() { return servers_.bosses(); }
  // The battles' draws, from a generator of the fixture's own, seeded.
  void seedTheBattles(std::uint32_t seed) {
    fightDraws_.seed(seed);
    setFightRandomSource([this] { return static_cast<std::uint32_t>(fightDraws_()); });
  }
  static bool bossResultShown() {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }
  // The battle's background picture, once it is loaded.
  static VxSprite* battleBackground() {
    FightPlayer* player = FightPlayer::shared();
    VxArray* children = player ? player->children() : nullptr;
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* sprite = dynamic_cast<VxSprite*>(children->objectAtIndex(i));
      if (sprite && sprite->zOrder() == FightPlayer::kBackgroundZ && sprite->texture()) return sprite;
    }
    return nullptr;
  }
  // The text of the boss side's level plate.
  static std::string bossPlate() {
    FightPlayer* player = FightPlayer::shared();
    FightGroup* boss = player ? player->getFightGroupById(0) : nullptr;
    VxNode* icon = boss ? boss->headIcon() : nullptr;
    VxArray* children = icon ? icon->children() : nullptr;
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      if (auto* label = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i))) return label->string();
    }
    return {};
  }
  static bool bossScreenShown() {
    WorldBossManager* layer = WorldBossManager::existing();
    return layer && layer->parent() != nullptr;
  }

 private:
  std::mt19937 fightDraws_;
};

TEST_F(WorldBossRoadTest, AWorldBossFromItsStartPushToItsTimeOut) {
  // The stand-in's boss clock is the road's.
  bosses().setClock([clock = &clock_] { return static_cast<std::int64_t>(clock->timeOfDay()); });
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("首领挑战者");
  advance(1.5);

  // The start push: the boss shows up in a minute.
  bosses().openIn(60);
  bosses().tick();
  ASSERT_TRUE(pumpUntil([] { return WorldBossManager::bossState() == WorldBossManager::kStateWaiting; }));
  EXPECT_NEAR(WorldBossManager::state().startCountdown, 60, 2);
  // The countdown banner stands in the town.
  advance(1.5);
  EXPECT_NE(WorldBossTips::current(), nullptr) << "the start banner in the town";
  advance(61);
  ASSERT_TRUE(pumpUntil([] { return WorldBossManager::bossState() == WorldBossManager::kStateOpen; }));

  // Into the valley: the server's boss, its HP and its end.
  WorldBossManager::enterWorldBoss();
  ASSERT_TRUE(pumpUntil([this] { return mapShown(WorldBossManager::kMapId) && bossScreenShown(); }));
  advance(1.5);
  const WorldBossState& s = WorldBossManager::state();
  EXPECT_EQ(s.bossHp, 4000);
  EXPECT_EQ(s.bossMaxHp, 4000);
  EXPECT_EQ(s.bossMonsterId, 303);
  EXPECT_TRUE(s.isEndCounting);
  // The countdown reads the time left to the server's end, however long the
  // way into the valley took.
  const std::optional<standin::BossEvent> opened = bosses().current(standin::kWorldBoss);
  ASSERT_TRUE(opened.has_value());
  EXPECT_NEAR(s.endCountdown, opened->ends - static_cast<std::int64_t>(clock_.timeOfDay()), 2);
  EXPECT_LE(s.endCountdown, 1800);
  saveScreen("boss-1-valley");

  // The fight button: the walk to the boss, the battle, the report. A new
  // character lands only a hit or two on the boss, and a battle in which
  // the boss dodges them all reports no damage, so the battle draws from a
  // seeded generator: the same battle, with damage, on every run.
  seedTheBattles(5);
  FightPlayer::setSpeedFactor(2.0f);
  GameConnection::post(BossAction::kStartFightPost);
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }, 240.0));
  EXPECT_EQ(FightManager::getFightType(), 6);
  // The battle has its scene, and the boss's plate reads its level (the
  // stand-in's boss is of level 10).
  ASSERT_TRUE(pumpUntil([] { return FightPlayer::shared() && FightPlayer::shared()->group1(); }, 240.0));
  ASSERT_TRUE(pumpUntil([] { return battleBackground() != nullptr; }, 240.0)) << "the boss battle's scene";
  ASSERT_TRUE(pumpUntil([] { return !bossPlate().empty(); }, 240.0));
  EXPECT_EQ(bossPlate(), "Lv10");
  // The picture shows the fight itself, not the white-out that leads into it.
  ASSERT_TRUE(pumpUntil([] { return GameLoading::existing() == nullptr; }, 240.0));
  advance(1);
  saveScreen("boss-3-battle");
  ASSERT_TRUE(pumpUntil(bossResultShown, 240.0));
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil(
      [this] {
        return FightManager::isFighting() == nullptr && mapShown(WorldBossManager::kMapId) &&
               bossScreenShown() && !WorldBossManager::state().isReporting &&
               WorldBossManager::state().myHurt > 0;
      },
      240.0));
  advance(1.5);
  // The server took the damage and ranked the player; his cool-down runs.
  const std::optional<standin::BossEvent> event = bosses().current(standin::kWorldBoss);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->hp, 4000 - s.myHurt);
  EXPECT_EQ(s.bossHp, event->hp);
  EXPECT_TRUE(s.isCooling);
  EXPECT_GT(s.coolTime, 0);
  ASSERT_NE(WorldBossManager::existing()->bossRank(), nullptr);
  EXPECT_EQ(WorldBossManager::existing()->bossRank()->rowCount(), 1);
  saveScreen("boss-2-after-the-battle");

  // The application sleeps past the event's end; awake, the end countdown
  // is caught up, runs out on the next tick, and the player leaves.
  GameConnection::post(kConnPost_gameEnterBackground);
  clock_.advance(static_cast<double>(s.endCountdown) + 5.0);
  GameConnection::post(kConnPost_gameEnterForeground);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1) && !bossScreenShown(); }, 240.0));
  EXPECT_EQ(WorldBossManager::bossState(), WorldBossManager::kStateOver);
  EXPECT_FALSE(bosses().current(standin::kWorldBoss));
  // The event is over on the server too.
  WorldBossManager::enterWorldBoss();
  advance(1.5);
  EXPECT_TRUE(mapShown(1));
}

}  // namespace
