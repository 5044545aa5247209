// A battle on the road: in the town a tap on the bully walks the player to
// him, his line shows, and its OK starts his battle (fight 2): the loading
// screen covers the map, the battle is computed and played at speed factor 2
// against the stand-in, the result screen's OK leaves it, and the map comes
// back with the battle manager gone. The screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>
#include <vector>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

class BattleRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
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

TEST_F(BattleRoadTest, TappingTheBullyFightsHisBattleAndTheMapComesBack) {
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
  saveScreen("8-battle-loading");
  // The first entries have played.
  ASSERT_TRUE(pumpUntil([] { return FightPlayer::shared() != nullptr && FightPlayer::shared()->parentAction() != 0; }));
  advance(1.0);
  saveScreen("9-battle-playing");
  ASSERT_TRUE(pumpUntil(resultShown));
  const platform::Dict record = FightManager::isFighting()->fightData();
  EXPECT_EQ(platform::get(record, "b"), platform::Value(2));
  advance(0.5);
  saveScreen("10-battle-result");

  // The result screen's OK.
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }));
  EXPECT_EQ(FightPlayer::shared(), nullptr);
  EXPECT_FALSE(FightManager::isWinFight());
  advance(1.5);
  saveScreen("11-map-after-the-battle");
}

}  // namespace
