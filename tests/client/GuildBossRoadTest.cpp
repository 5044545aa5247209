// The guild boss on the road, against the stand-in servers in-process, whose
// boss events keep the road's virtual clock: a new character founds a guild;
// the guild's boss, opening alongside the world boss, is announced to him,
// its countdown runs out on the client's tick, and he enters the guild's
// courtyard (map 1006), fights the boss and reports the damage alone, which
// the server takes off the boss's HP before his cool-down starts. Then, as
// the guild's leader, he opens the boss time setting over the guild window,
// reads the guild's time, chooses Friday at half past one and saves it; the
// setting opened again shows the new time. The screens are kept as pictures
// under <build>/test-output/client-road/.

#include <cstdint>
#include <string>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "dungeons/BossAction.h"
#include "dungeons/UnionBossManager.h"
#include "dungeons/UnionBossSetting.h"
#include "net/GameConnection.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/BossEvents.h"

namespace {

// Founds a guild on the server and merges the price paid, as the guild
// window's creation does.
class GuildBossFounding : public platform::Object {
 public:
  void didCreate(const platform::Value& reply, const platform::Value&) {
    founded = platform::intValue(platform::get(reply, "s")) == 1;
    text = platform::toJson(reply);
    if (founded) GameConfigure::shared().updatePackage(platform::get(reply, "d"));
    answered = true;
  }
  bool answered = false;
  bool founded = false;
  std::string text;
};

class GuildBossRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
    UnionBossSetting::hide();
    ClientRoadFixture::TearDown();
  }
  standin::BossEvents& bosses() { return servers_.bosses(); }
  static bool bossResultShown() {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }
  static bool bossScreenShown() {
    UnionBossManager* layer = UnionBossManager::existing();
    return layer && layer->parent() != nullptr;
  }
};

TEST_F(GuildBossRoadTest, AGuildsBossFoughtAndItsTimeSet) {
  bosses().setClock([clock = &clock_] { return static_cast<std::int64_t>(clock->timeOfDay()); });
  // Silver enough to found a guild.
  servers_.world().setShowcaseBag(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("屠龙勇士");
  advance(1.5);
  const Ref<GuildBossFounding> founding = platform::make<GuildBossFounding>();
  GameConnection::request("allyCreate", platform::Dict{{"name", "屠龙会"}}, founding.get(),
                          VX_SEL(GuildBossFounding::didCreate));
  ASSERT_TRUE(pumpUntil([&] { return founding->answered; }));
  ASSERT_TRUE(founding->founded) << founding->text;
  GameConfigure::shared().setPlayerAlly(platform::Dict{{"name", "屠龙会"}, {"duty", 1}, {"level", 1}});

  // The guild's boss comes with the world boss, a minute from now.
  bosses().openIn(60);
  bosses().tick();
  ASSERT_TRUE(pumpUntil([] { return UnionBossManager::bossState() == UnionBossManager::kStateWaiting; }));
  EXPECT_NEAR(UnionBossManager::state().startCountdown, 60, 2);
  advance(61);
  ASSERT_TRUE(pumpUntil([] { return UnionBossManager::bossState() == UnionBossManager::kStateOpen; }));

  // Into the courtyard: the server's boss and its end.
  UnionBossManager::enterUnionBoss();
  ASSERT_TRUE(pumpUntil([this] { return mapShown(UnionBossManager::kMapId) && bossScreenShown(); }));
  advance(1.5);
  const UnionBossState& s = UnionBossManager::state();
  EXPECT_GT(s.bossMaxHp, 0);
  EXPECT_EQ(s.bossHp, s.bossMaxHp);
  EXPECT_GT(s.bossMonsterId, 0);
  EXPECT_TRUE(s.isEndCounting);
  saveScreen("guild-boss-1-courtyard");

  // The fight button: the walk to the boss, the battle, the report.
  FightPlayer::setSpeedFactor(2.0f);
  GameConnection::post(BossAction::kStartFightPost);
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }, 240.0));
  EXPECT_EQ(FightManager::getFightType(), 6);
  ASSERT_TRUE(pumpUntil(bossResultShown, 240.0));
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil(
      [this] {
        return FightManager::isFighting() == nullptr && mapShown(UnionBossManager::kMapId) &&
               bossScreenShown() && !UnionBossManager::state().isReporting &&
               UnionBossManager::state().myHurt > 0;
      },
      240.0));
  advance(1.5);
  // The server took the damage (its HP push told the client) and the
  // cool-down runs.
  EXPECT_EQ(s.bossHp, s.bossMaxHp - s.myHurt);
  EXPECT_TRUE(s.isCooling);
  EXPECT_GT(s.coolTime, 0);
  saveScreen("guild-boss-2-after-the-battle");

  // The boss time: the guild's current one read, Friday at 13:30 saved.
  UnionBossSetting::show();
  UnionBossSetting* panel = UnionBossSetting::current();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !panel->tStr().empty(); }));
  EXPECT_EQ(panel->tStr(), "20:30") << "the stand-in's first time for a guild";
  panel->weekdayBtnCallBack(panel->dayButton(4));
  panel->openSelectTime();
  ASSERT_NE(panel->timeBtnBg(), nullptr);
  panel->timebtnCallBack(panel->timeBtnBg()->getChildByTag(UnionBossSetting::kFirstTimeTag + 2));
  advance(0.5);
  saveScreen("guild-boss-3-time-setting");
  panel->btnOk(nullptr);
  advance(1.5);
  UnionBossSetting::show();
  panel = UnionBossSetting::current();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return !panel->wdStr().empty(); }));
  EXPECT_EQ(panel->wdStr(), "4");
  EXPECT_EQ(panel->tStr(), "13:30");
}

}  // namespace
