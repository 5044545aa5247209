// The chapter challenge on the road, on the pad against the stand-in: a
// character whose story has reached chapter 2 enters the challenge map, taps
// the gate, wins the battle against the first enemy (fight 1 for a new hero:
// two wolves), and back on the map the win is reported, its record taken
// into the enemy's ranking and the enemy's chest drops in; the chest opens
// into its reward panel, whose collect button takes the reward into the bag,
// and the back button leaves for the town. The screens are kept as pictures
// under <build>/test-output/client-road/.

#include <boost/json/object.hpp>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "dungeons/TimeBox.h"
#include "engine/input/VxMenu.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/RecordJson.h"
#include "ui/VxSimpleButton.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

class ChallengeRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }
  static CGPoint challengeRoadCentre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static bool challengeRoadResultShown() {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }
  // The challenge layer on the scene with no request out.
  static TimeBox* challengeRoadLayer() {
    TimeBox* box = TimeBox::existing();
    return box && box->parent() && !box->isSend() ? box : nullptr;
  }
  std::int64_t challengeRoadSilver() const {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1"));
  }
  // The chests the stand-in keeps waiting for the character.
  std::size_t challengeRoadChests(std::int64_t characterId) {
    std::size_t chests = 0;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) {
      for (const auto& entry : standin::jsonList(r, "iwait")) {
        if (entry.is_object() && standin::jsonField(entry.as_object(), "type") == 2) ++chests;
      }
    }));
    return chests;
  }
};

TEST_F(ChallengeRoadTest, TheGateBattleLeavesAChestThatIsCollectedAndTheBackButtonLeavesForTown) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("闯关少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  FightPlayer::setSpeedFactor(2.0f);
  // The story has reached chapter 2: on the stand-in and in the record the
  // client holds.
  ASSERT_TRUE(servers_.world().editRecord(
      characterId, [](boost::json::object& r) { standin::jsonObject(r, "player")["chapter"] = 2; }));
  platform::Dict player = GameConfigure::shared().getPlayerInfo();
  player["chapter"] = 2;
  GameConfigure::shared().updatePlayerInfo(player);
  const std::int64_t silver = challengeRoadSilver();

  TimeBox::enterTimeBox();
  ASSERT_TRUE(pumpUntil([this] {
    return mapShown(TimeBox::kMapId) && challengeRoadLayer() && challengeRoadLayer()->bossNpc().size() == 3;
  }));
  TimeBox* box = challengeRoadLayer();
  EXPECT_EQ(box->currenChapter(), 2);
  EXPECT_EQ(box->currenMaxChapter(), 2);
  EXPECT_TRUE(box->hasBoss());
  EXPECT_FALSE(box->isOpenedGetItem());
  EXPECT_EQ(box->freeResetTime(), 2);
  advance(1.5);
  saveScreen("challenge-1-chapter-two");

  // The gate starts the battle against the first enemy.
  GameNPC* gate = NPCManager::shared()->getNPCById(TimeBox::kGateNpc);
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(gate->visible());
  box->eventClickNPC(gate);
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }));
  EXPECT_EQ(FightManager::getFightType(), FightTypeById);
  EXPECT_EQ(FightManager::currentFightId(), 1);
  ASSERT_TRUE(pumpUntil(challengeRoadResultShown, 240.0));
  ASSERT_TRUE(FightManager::isWinFight()) << "two wolves of level 1 against the new hero";
  FightPlayer::shared()->doBack();

  // Back on the challenge map: the win is reported, its record sent for the
  // ranking, and the first enemy's chest drops in.
  ASSERT_TRUE(pumpUntil([this] {
    return FightManager::isFighting() == nullptr && mapShown(TimeBox::kMapId) && challengeRoadLayer() &&
           challengeRoadLayer()->currenBox() != nullptr;
  }));
  box = challengeRoadLayer();
  EXPECT_TRUE(box->isOpenedGetItem());
  ASSERT_EQ(box->bossNpc().size(), 3u);
  EXPECT_EQ(platform::stringValue(platform::get(box->bossNpc()[0], "isLives")), "0");
  EXPECT_GE(platform::intValue(platform::get(box->bossNpc()[0], "level")), 1);
  EXPECT_EQ(challengeRoadChests(characterId), 1u);
  ASSERT_TRUE(pumpUntil([&] { return servers_.challenge().replayOf(1, characterId).has_value(); }))
      << "the first win's record is in the enemy's ranking";
  // The chest drops in for a second and the map shakes under it for 1.7 more.
  advance(3.5);
  saveScreen("challenge-2-chest");

  // The chest opens into its reward panel (the gate, hidden on its tile,
  // lets the tap through); the collect button takes it.
  tap(challengeRoadCentre(box->currenBox()));
  ASSERT_TRUE(pumpUntil([] {
    return challengeRoadLayer() && challengeRoadLayer()->getChildByTag(TimeBox::kRewardPanelTag) != nullptr;
  }));
  advance(0.5);
  saveScreen("challenge-3-reward-panel");
  VxNode* collect = box->boxmenu() ? box->boxmenu()->getChildByTag(TimeBox::kCollectTag) : nullptr;
  ASSERT_NE(collect, nullptr);
  tap(challengeRoadCentre(collect));
  ASSERT_TRUE(pumpUntil([] { return challengeRoadLayer() && !challengeRoadLayer()->isOpenedGetItem(); }));
  EXPECT_EQ(box->getChildByTag(TimeBox::kRewardPanelTag), nullptr);
  EXPECT_EQ(challengeRoadChests(characterId), 0u);
  // Fight 1 pays 100 silver, enemy 1's chest (reward row 1) 500 more.
  EXPECT_EQ(challengeRoadSilver() - silver, 600);
  gate = NPCManager::shared()->getNPCById(TimeBox::kGateNpc);
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->visible()) << "two enemies still stand";
  advance(1.0);
  saveScreen("challenge-4-collected");

  // The back button leaves for the town.
  VxNode* back = box->menu() ? box->menu()->getChildByTag(TimeBox::kBackTag) : nullptr;
  ASSERT_NE(back, nullptr);
  tap(challengeRoadCentre(back));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1) && TimeBox::existing() == nullptr; }));
  advance(1.0);
  saveScreen("challenge-5-back-in-town");
}

}  // namespace
