// The playback at the end of a battle's whole road: started through the
// manager, computed by the driver, played to its end entry and left.

#include <gtest/gtest.h>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/battle/FightStartFixture.h"

namespace {

using battletest::FightStarter;
using battletest::FightStartFixture;
using platform::Dict;

class FightPlayerRoadTest : public FightStartFixture {
 protected:
  void SetUp() override {
    FightStartFixture::SetUp();
    if (HasFatalFailure()) return;
    // Fight 5: a slime against the player's hero.
    table("monster", Dict{{"301", Dict{{"name", "slime"}, {"act", "m1"}}}, {"43", Dict{{"name", "guide"}, {"act", "m43"}}}});
    table("monster_level_301", Dict{{"3", Dict{{"HP", 10}, {"SPD", 1}}}});
    table("fight", Dict{{"5", Dict{{"id", 5}, {"s2", "301:3"}, {"icon", 301}, {"BG", "fbg05"}}}});
    table("role", Dict{{"1", Dict{{"name", "own"}}}, {"35", Dict{{"name", "guard"}}}});
    table("role_level_1", Dict{{"20", Dict{{"VIT", 1}, {"HP", 1000000}, {"SPD", 15}}}});
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("level", 20)
        .player("name", "Own")
        .player("coin1", 100)
        .player("exp", 1000)
        .player("chapter", 5)
        .player("posId", 1)
        .hero(1, 1)
        .formation(1, 7, 1, {{1, 1}});
    GameConfigure::shared().initPlayerData(record.build());
    starter_ = platform::make<FightStarter>();
  }
  void TearDown() override {
    FightAction::stopAll();
    FightPlayer::stopAll();
    FightStartFixture::TearDown();
  }

  // Starts the battle, computes it and steps until its playback has played
  // the end entry; the playback, or null.
  FightPlayer* playToTheEnd(std::int32_t fightId) {
    FightManager::shared()->startFightById(fightId, starter_.get(), FightStarter::doneCall());
    advance(kTransition);
    computeBattle();
    for (int i = 0; i < 64 * 120; ++i) {
      FightPlayer* layer = FightPlayer::shared();
      if (layer && layer->isEndPlay()) return layer;
      step();
    }
    return nullptr;
  }

  Ref<FightStarter> starter_;
};

TEST_F(FightPlayerRoadTest, TheScriptedFirstFightShowsNoResultCountsAsWonAndLeavesAfterAFifthOfASecond) {
  FightPlayer* layer = playToTheEnd(FightAction::kScriptedFightId);
  ASSERT_NE(layer, nullptr);
  // Its end entry names the rival side and asks for no screen.
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultPanelTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(FightPlayer::kResultMenuTag), nullptr);
  EXPECT_TRUE(FightManager::isWinFight());
  advance(0.15);
  EXPECT_EQ(FightPlayer::shared(), layer);
  advance(0.1);
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  FightManager::checkEndFight();
  EXPECT_EQ(starter_->calls, 1);
  EXPECT_TRUE(starter_->winInCall);
}

TEST_F(FightPlayerRoadTest, AWonFightRowsRewardIsMergedEvenAfterTheScreenHasGone) {
  // A short battle of fight row 5; its playback is then ended as a victory
  // of the user's side.
  platform::UserDefaults::standard().setInteger("FightMaxRounds", 2);
  FightManager::shared()->startFightById(5, starter_.get(), FightStarter::doneCall());
  advance(kTransition);
  computeBattle();
  platform::UserDefaults::standard().setObject("FightMaxRounds", nullptr);
  FightPlayer* layer = nullptr;
  for (int i = 0; i < 64 * 30 && !(layer && layer->parentAction() != 0); ++i) {
    step();
    layer = FightPlayer::shared();
  }
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(FightManager::getFightType(), FightTypeById);
  layer->endActionFight(1, true);
  ASSERT_TRUE(FightManager::isWinFight());
  VxNode* menu = layer->getChildByTag(FightPlayer::kResultMenuTag);
  ASSERT_NE(menu, nullptr);
  VxNode* view = menu->getChildByTag(FightPlayer::kViewButtonTag);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->visible());
  ASSERT_FALSE(actions().empty());
  EXPECT_EQ(actions().back(), "fightWin");
  EXPECT_EQ(platform::intValue(platform::get(platform::get(sent().back(), "d"), "fid")), 5);

  // The OK button leaves before the reply comes; the reward still counts.
  layer->doBack();
  advance(0.5);
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  answer(R"({"s":1,"d":{"coin1":101,"exp":1300}})");
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  EXPECT_EQ(platform::intValue(platform::get(player, "coin1")), 101);
  EXPECT_EQ(platform::intValue(platform::get(player, "exp")), 1300);
}

TEST_F(FightPlayerRoadTest, APlaybackWhoseBattleStoppedPlayingStaysWhereItIs) {
  FightManager::shared()->startFightById(FightAction::kScriptedFightId, starter_.get(), FightStarter::doneCall());
  advance(kTransition);
  computeBattle();
  FightPlayer* layer = nullptr;
  for (int i = 0; i < 64 * 30 && !(layer && layer->parentAction() != 0); ++i) {
    step();
    layer = FightPlayer::shared();
  }
  ASSERT_NE(layer, nullptr);
  // The connection dropped: no entry is taken after the one under way.
  FightManager::isFighting()->setIsPlay(false);
  const std::size_t left = layer->fightAry().size();
  advance(20);
  EXPECT_GE(layer->fightAry().size() + 1, left);
  EXPECT_FALSE(layer->isEndPlay());
  EXPECT_EQ(FightPlayer::shared(), layer);
}

}  // namespace
