// An abyss floor climbed on the road, against the stand-in servers
// in-process, on the pad: entering the tower turns the player to its hall
// (map 1011), where the guard comes through the arrival effect; a tap on him
// walks the player there and fights his battle (kind 2), whose win the
// stand-in counts ("deepFight": the buff marker's count goes up); the first
// door opens, and through it the first floor (map 1012) shows its chest,
// whose rewards are merged; its guards arrive; the automatic climb, asked
// and confirmed, runs its countdown with map touches off and ends on the
// last automatic floor, its enemies beaten and its first door open; the
// back button leaves for the town. The screens are kept as pictures under
// <build>/test-output/client-road/.

#include <string>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "dungeons/AbyssBuffButton.h"
#include "dungeons/AbyssManager.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/DeepActions.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/VxSimpleButton.h"
#include "world/GameEffects.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"

namespace {

class AbyssRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }
  static AbyssManager* tower() { return AbyssManager::existing(); }
  static GameNPC* figure(std::int32_t npcId) { return NPCManager::shared()->getNPCById(npcId); }
  void tapFigure(GameNPC* npc) {
    VxNode* content = GameLayer::shared()->content();
    tap(CGPoint{npc->position().x + content->position().x, npc->position().y + content->position().y + 40});
  }
  void tapNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
  static bool resultShown() {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }
  static std::int64_t buffLayers() {
    auto* marker = dynamic_cast<AbyssBuffButton*>(
        GameLayer::shared()->content()->getChildByTag(AbyssManager::kBuffMarkerTag));
    return marker ? marker->abyssLayer() : -1;
  }
  bool floorShown(int mapId, int floor) const {
    return mapShown(mapId) && tower() && tower()->parent() && tower()->floorIndex() == floor;
  }
  static std::int64_t playerInt(const char* key) {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
  }

  // Fights the guard `npcId` of the floor shown, won, to the map's return.
  void fightGuard(std::int32_t npcId, int mapId) {
    GameNPC* guard = figure(npcId);
    ASSERT_TRUE(guard) << npcId;
    tapFigure(guard);
    ASSERT_TRUE(pumpUntil([] { return FightManager::getFightType() == 2; }, 60.0)) << "the battle starts";
    ASSERT_TRUE(pumpUntil(resultShown, 240.0));
    ASSERT_TRUE(FightManager::isWinFight()) << "the guard is beaten";
    FightPlayer::shared()->doBack();
    ASSERT_TRUE(pumpUntil([&] { return FightManager::isFighting() == nullptr && mapShown(mapId); }));
  }
};

TEST_F(AbyssRoadTest, AGuardFoughtADoorPassedAChestOpenedAndAnAutomaticClimb) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("深渊行者");
  advance(1.5);
  FightPlayer::setSpeedFactor(2.0f);

  // The hall, its guard through the arrival effect.
  AbyssManager::enterAbyss();
  ASSERT_TRUE(pumpUntil([this] { return floorShown(standin::kDeepHallMapId, 0); }, 60.0));
  ASSERT_TRUE(pumpUntil([] { return figure(1001) != nullptr; }, 10.0)) << "the hall's guard arrives";
  EXPECT_EQ(tower()->parent(), GameUI::existing());
  EXPECT_FALSE(figure(AbyssManager::kDoorFirstNpc)) << "no door while the guard stands";
  advance(1.0);
  saveScreen("abyss-1-hall");

  // The guard's battle, won: the stand-in counts it and the door opens.
  ASSERT_NO_FATAL_FAILURE(fightGuard(1001, standin::kDeepHallMapId));
  ASSERT_TRUE(pumpUntil([] { return buffLayers() == 1; }, 10.0))
      << "one buff layer won; layers " << buffLayers() << " guard " << (figure(1001) != nullptr) << " door "
      << (figure(AbyssManager::kDoorFirstNpc) != nullptr) << " record " << platform::toJson(tower()->info())
      << " window " << (gameui::Window::existing() && gameui::Window::existing()->isHasWindow());
  EXPECT_FALSE(figure(1001)) << "the beaten guard is gone";
  ASSERT_TRUE(figure(AbyssManager::kDoorFirstNpc));
  advance(1.5);
  saveScreen("abyss-2-door");

  // Through the door: the first floor, its chest waiting before its guards.
  tapFigure(figure(AbyssManager::kDoorFirstNpc));
  ASSERT_TRUE(pumpUntil([this] { return floorShown(standin::kDeepFloorMapId, 1); }, 60.0));
  VxNode* content = GameLayer::shared()->content();
  ASSERT_TRUE(pumpUntil([&] {
    VxNode* chest = content->getChildByTag(AbyssManager::kBoxButtonTag);
    return chest && chest->visible();
  }));
  EXPECT_FALSE(figure(1001));
  EXPECT_TRUE(figure(AbyssManager::kDoorBackNpc)) << "the way back";
  // The first chest shown after a won battle drops in, and its effect holds
  // the screen until it ends.
  VxNode* chest = content->getChildByTag(AbyssManager::kBoxButtonTag);
  const CGPoint place = chest->position();
  advance(1.2);
  EXPECT_LT(chest->position().y, place.y) << "it came down";
  ASSERT_TRUE(pumpUntil([] { return GameEffectsBlockTouck::current() == nullptr; }, 30.0));
  advance(0.5);
  saveScreen("abyss-3-chest");
  const std::int64_t silver = playerInt("coin1");
  tapNode(content->getChildByTag(AbyssManager::kBoxButtonTag));
  ASSERT_TRUE(pumpUntil([&] { return playerInt("coin1") == silver + 500; }, 20.0))
      << "the chest's reward merged; " << silver << " -> " << playerInt("coin1") << " out "
      << tower()->isBoxRequestOut() << " box " << platform::toJson(platform::get(tower()->info(), "box"));
  ASSERT_TRUE(pumpUntil([] { return figure(1001) && figure(1002); }, 10.0)) << "the floor's guards arrive";
  advance(2.0);
  EXPECT_FALSE(content->getChildByTag(AbyssManager::kBoxOpenTag)->visible()) << "the opened chest goes";

  // The automatic climb: 2 ingots a floor for floors 1 to 8.
  ASSERT_TRUE(servers_.world().editRecord(
      characterId, [](boost::json::object& record) { record["player"].as_object()["coin2"] = 100; }));
  GameConfigure::shared().updatePackage(platform::Dict{{"coin2", 100}});
  VxNode* autoButton = tower()->menu()->getChildByTag(AbyssManager::kAutoItemTag);
  ASSERT_TRUE(autoButton);
  tapNode(autoButton);
  ASSERT_TRUE(pumpUntil([] {
    auto* alert = dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
    return alert && alert->okButton() && alert->parent();
  }));
  advance(0.5);
  saveScreen("abyss-4-auto-confirm");
  tapNode(dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert())->okButton());
  ASSERT_TRUE(pumpUntil([] { return tower()->isAutoFight() && !tower()->isAutoRequestOut(); }));
  EXPECT_EQ(playerInt("coin2"), 84);
  EXPECT_GE(tower()->autoTimes(), 8 * standin::kDeepAutoSecondsPerFloor - 2);
  EXPECT_LE(tower()->autoTimes(), 8 * standin::kDeepAutoSecondsPerFloor);
  EXPECT_FALSE(GameLayer::shared()->isTouchEnabled()) << "map touches are off while climbing";
  EXPECT_FALSE(tower()->menu()->getChildByTag(AbyssManager::kAutoItemTag));
  advance(1.5);
  saveScreen("abyss-5-climbing");

  // The stand-in's climb ends now; the client's countdown runs out, and 2 s
  // later the floor reached is read.
  ASSERT_TRUE(servers_.world().editRecord(
      characterId, [](boost::json::object& record) { record["deep"].as_object()["autoEnd"] = 0; }));
  ASSERT_TRUE(pumpUntil([this] { return floorShown(standin::kDeepFloorMapId, 8) && !tower()->isAutoFight(); },
                        120.0));
  EXPECT_TRUE(GameLayer::shared()->isTouchEnabled());
  ASSERT_TRUE(pumpUntil([] { return figure(AbyssManager::kDoorFirstNpc) != nullptr; }, 10.0))
      << "the top automatic floor's enemies are beaten: its door is open";
  EXPECT_FALSE(figure(1001));
  EXPECT_EQ(buffLayers(), 9) << "a layer for the guard and one for each floor climbed";
  advance(1.5);
  saveScreen("abyss-6-climbed");

  // The back button leaves for the town.
  tapNode(tower()->menu()->getChildByTag(AbyssManager::kBackItemTag));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }, 60.0));
  EXPECT_EQ(tower(), nullptr);
}

}  // namespace
