// A battle on the road, on the pad and on both retina phones (480 and 568
// points wide): in the town a tap on the bully walks the player to him, his
// line shows, and its OK starts his battle (fight 2): the loading screen
// covers the map, the battle is computed and played at speed factor 2
// against the stand-in, the result screen's OK leaves it, and the map comes
// back with the battle manager gone. A battle of fight 1 on the field, won,
// lists the reward the stand-in pays for it on the victory panel. The screens are kept
// as pictures under <build>/test-output/client-road/.

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/AlertManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

class BattleRoadTest : public vxtest::ClientRoadFixture,
                       public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  BattleRoadTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }
  // The pad's pictures go by the bare name, the phones' by "-phone" and "-phone568" after it.
  std::string named(const std::string& name) const {
    return GetParam().idiom == platform::DeviceProfile::Idiom::Pad ? name : name + "-" + GetParam().picture;
  }
  static MessageNPCAlert* npcMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
  static bool resultShown() {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }
};

TEST_P(BattleRoadTest, TappingTheBullyFightsHisBattleAndTheMapComesBack) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("路见不平");
  advance(1.5);
  FightPlayer::setSpeedFactor(2.0f);

  GameNPC* bully = NPCManager::shared()->getNPCById(105);
  ASSERT_TRUE(bully);
  ASSERT_EQ(bully->funcString(), "4:2");
  VxNode* content = GameLayer::shared()->content();
  tap(CGPoint{bully->position().x + content->position().x, bully->position().y + content->position().y + 40});
  ASSERT_TRUE(pumpUntil([] { return npcMessage() != nullptr && npcMessage()->parent() != nullptr; }));
  VxNode* ok = npcMessage()->okButton();
  ASSERT_NE(ok, nullptr);
  const CGSize size = ok->contentSize();
  tap(ok->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));

  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }));
  EXPECT_EQ(FightManager::getFightType(), FightTypeById);
  EXPECT_EQ(FightManager::currentFightId(), 2);
  saveScreen(named("8-battle-loading"));
  // The emblem at rest: it comes 0.5 s in, large and faint, and shrinks to
  // its size as it fades in.
  ASSERT_TRUE(pumpUntil([] {
    GameLoading* loading = GameLoading::existing();
    return loading && loading->runSpwRoot() && loading->runSpwRoot()->scale() == 1.0f;
  }));
  saveScreen(named("8-battle-loading-emblem"));
  // The bar fills with the battle's loads and never goes back; it is full
  // as the battle is built, and shows so until the white-out.
  std::vector<float> bar;
  ASSERT_TRUE(pumpUntil([&bar] {
    GameLoading* loading = GameLoading::existing();
    if (loading && (bar.empty() || bar.back() != loading->percent())) bar.push_back(loading->percent());
    return FightPlayer::shared() != nullptr && FightPlayer::shared()->group1() != nullptr;
  }));
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << ::testing::PrintToString(bar);
  ASSERT_NE(GameLoading::existing(), nullptr);
  EXPECT_EQ(GameLoading::existing()->percent(), 1.0f);
  advance(GameLoading::kGrowTime + 0.01);
  VxNode* fill = GameLoading::existing()->getChildByTag(GameLoading::kTagBarFill);
  ASSERT_NE(fill, nullptr) << "the white-out came before the bar was seen full";
  EXPECT_FLOAT_EQ(fill->scaleX(), GameLoading::kFillScale);
  saveScreen(named("8-battle-loading-full"));
  // The first entries have played.
  ASSERT_TRUE(pumpUntil(
      [] { return FightPlayer::shared() != nullptr && FightPlayer::shared()->parentAction() != 0; }));
  advance(1.0);
  saveScreen(named("9-battle-playing"));
  ASSERT_TRUE(pumpUntil(resultShown));
  const platform::Dict record = FightManager::isFighting()->fightData();
  EXPECT_EQ(platform::get(record, "b"), platform::Value(2));
  // The panel as it settles: with the reward line the stand-in's answer
  // brings (the panel opens before it arrives).
  EXPECT_TRUE(
      pumpUntil([] { return FightPlayer::shared()->getChildByTag(FightPlayer::kRewardTag) != nullptr; }));
  advance(0.5);
  saveScreen(named("10-battle-result"));

  // The result screen's OK.
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }));
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  EXPECT_FALSE(FightManager::isWinFight());
  advance(1.5);
  saveScreen(named("11-map-after-the-battle"));
}

TEST_P(BattleRoadTest, AWonBattleListsTheRewardTheStandInPaysOnTheVictoryPanel) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("得胜归来");
  advance(1.5);
  // Fight 1 is the battle of the wolves of the field's stage: the stand-in
  // pays it where they are.
  game()->trunToMap(2);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(2); }));
  FightPlayer::setSpeedFactor(2.0f);
  const platform::Dict before = GameConfigure::shared().getPlayerInfo();

  FightManager::shared()->startFightById(1, nullptr, {});
  ASSERT_TRUE(pumpUntil(resultShown, 240.0));
  ASSERT_TRUE(FightManager::isWinFight()) << "two wolves of level 1 against the new hero";
  ASSERT_TRUE(
      pumpUntil([] { return FightPlayer::shared()->getChildByTag(FightPlayer::kRewardTag) != nullptr; }));
  advance(0.5);
  saveScreen(named("12-battle-won"));

  // Fight 1's row pays 100 silver and 50 experience: both listed, both merged.
  const platform::Dict after = GameConfigure::shared().getPlayerInfo();
  EXPECT_EQ(platform::int64Value(platform::get(after, "coin1")) -
                platform::int64Value(platform::get(before, "coin1")),
            100);
  EXPECT_EQ(
      platform::int64Value(platform::get(after, "exp")) - platform::int64Value(platform::get(before, "exp")),
      50);
  FightPlayer* layer = FightPlayer::shared();
  VxNode* reward = layer->getChildByTag(FightPlayer::kRewardTag);
  VxNode* panel = layer->getChildByTag(FightPlayer::kResultPanelTag);
  ASSERT_NE(panel, nullptr);
  // The list stands inside the panel's body, on the screen.
  const CGSize rewardSize = reward->contentSize();
  const CGPoint low = reward->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high = reward->convertToWorldSpace(CGPoint{rewardSize.width, rewardSize.height});
  const CGSize panelSize = panel->contentSize();
  const CGPoint panelLow = panel->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint panelHigh = panel->convertToWorldSpace(CGPoint{panelSize.width, panelSize.height});
  EXPECT_GT(rewardSize.width, 0);
  EXPECT_GE(low.x, panelLow.x);
  EXPECT_LE(high.x, panelHigh.x);
  EXPECT_GE(low.y, panelLow.y);
  EXPECT_LE(high.y, panelHigh.y);

  layer->doBack();
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(2); }));
}

INSTANTIATE_TEST_SUITE_P(Devices, BattleRoadTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
