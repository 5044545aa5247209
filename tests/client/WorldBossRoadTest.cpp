// The world boss on the road, against the stand-in servers in-process, whose
// boss events keep the road's virtual clock: the start push reaches the new
// character on the town, the countdown runs out on the client's tick, the
// player enters the boss's valley (map 1005), fights the boss, and his
// report takes the boss's HP on the server, ranks him and starts his
// cool-down; the application then sleeps past the event's end, and on waking
// the client's end countdown runs out and takes him back to the town. The
// screens are kept as pictures under <build>/test-output/client-road/.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "battle/FightGroup.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "battle/fightRoll.h"
#include "data/GameConfigure.h"
#include "dungeons/BossAction.h"
#include "dungeons/BossRank.h"
#include "dungeons/WorldBossManager.h"
#include "dungeons/WorldBossTips.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "world/Game.h"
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
  // The boss event open now, and the player in its valley with its screen.
  void intoTheOpenValley() {
    bosses().openIn(0);
    bosses().tick();
    ASSERT_TRUE(pumpUntil([] { return WorldBossManager::bossState() == WorldBossManager::kStateOpen; }));
    WorldBossManager::enterWorldBoss();
    ASSERT_TRUE(pumpUntil([this] { return mapShown(WorldBossManager::kMapId) && bossScreenShown(); }));
    advance(1.5);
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
  // stand-in's boss is of level 20).
  ASSERT_TRUE(pumpUntil([] { return FightPlayer::shared() && FightPlayer::shared()->group1(); }, 240.0));
  ASSERT_TRUE(pumpUntil([] { return battleBackground() != nullptr; }, 240.0)) << "the boss battle's scene";
  ASSERT_TRUE(pumpUntil([] { return !bossPlate().empty(); }, 240.0));
  EXPECT_EQ(bossPlate(), "Lv20");
  // The picture shows the fight itself, not the white-out that leads into it.
  ASSERT_TRUE(pumpUntil([] { return GameLoading::existing() == nullptr; }, 240.0));
  advance(1);
  saveScreen("boss-3-battle");
  ASSERT_TRUE(pumpUntil(bossResultShown, 240.0));
  const bool won = FightManager::isWinFight();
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
  EXPECT_FALSE(won) << "a battle the boss outlives is not a victory over it";
  // Back on the boss's screen, a toast says what the battle did.
  const std::vector<std::string> toasts = toastTexts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(),
                      "本次对首领造成伤害" + std::to_string(s.myHurt) + "，累计" + std::to_string(s.myHurt) +
                          "，伤害排行第1"),
            toasts.end());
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

// A company of seven heroes of level 10 fights the boss: the battle starts
// the boss from the event's life and ends as that life says. A victory is the
// boss's fall, on the server too; a boss that outlives the battle wins it,
// and its HP on the screen and the server is what the battle left. (The
// battle's boss once had the monster's own 410 HP: the company felled it in
// a few seconds, the panel read a victory and the boss stood at 3590/4000.)
TEST_F(WorldBossRoadTest, AStrongCompanysBattleEndsAsTheBossesLifeSays) {
  bosses().setClock([clock = &clock_] { return static_cast<std::int64_t>(clock->timeOfDay()); });
  servers_.world().setHeroCompany(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int64_t id = createAndEnter("首领挑战者");
  ASSERT_GT(id, 0);
  // The company's heroes in the formation's free cells, the character of
  // level 10; the client reads the record when it enters again.
  ASSERT_TRUE(servers_.world().editRecord(id, [](boost::json::object& record) {
    record["player"].as_object()["level"] = 10;
    boost::json::object& formation = record["position"].as_array().at(0).as_object();
    int cell = 1;
    for (const boost::json::value& hero : record["roles"].as_array()) {
      const boost::json::object& h = hero.as_object();
      if (h.at("status").to_number<int>() != 1 || h.at("rid") == formation["s8"]) continue;
      if (cell == 8) ++cell;
      formation["s" + std::to_string(cell++)] = h.at("rid");
    }
  }));
  Game::quitGame();
  ASSERT_TRUE(GameStart::isOpen());
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1) && GameConfigure::shared().getPlayerLevel() == 10; }));
  advance(1.5);
  ASSERT_NO_FATAL_FAILURE(intoTheOpenValley());

  seedTheBattles(5);
  FightPlayer::setSpeedFactor(2.0f);
  GameConnection::post(BossAction::kStartFightPost);
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }, 240.0));
  ASSERT_TRUE(pumpUntil([] { return FightPlayer::shared() && FightPlayer::shared()->group2(); }, 240.0));
  EXPECT_EQ(FightPlayer::shared()->group2()->groups().size(), 7u) << "the company fights";
  ASSERT_TRUE(pumpUntil(bossResultShown, 240.0));
  const bool won = FightManager::isWinFight();
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil(
      [] { return FightManager::isFighting() == nullptr && !WorldBossManager::state().isReporting; }, 240.0));
  advance(1.5);
  const WorldBossState& s = WorldBossManager::state();
  EXPECT_GT(s.myHurt, 0);
  const std::optional<standin::BossEvent> event = bosses().current(standin::kWorldBoss);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->hp, 4000 - s.myHurt);
  EXPECT_EQ(won, event->hp == 0) << "the boss stands at " << event->hp << "/4000";
}

}  // namespace
