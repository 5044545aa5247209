// The abyss tower's guide on the road, against the stand-in servers
// in-process: in the town a tap on the guide (NPC 130) shows his line, its
// OK takes the player to the tower's hall (map 1011, of type 6), where the
// map check enters the tower: the stand-in's record of the hall lays it out
// and the tower's layer sits on the HUD. The layer's back button returns to
// the town and drops the tower. Entered from the town without the guide, the
// tower turns to its record's floor, and the world's way back (the HUD's back
// button on a type-6 map) leaves it. On the pad and on the retina phone; the
// screens are kept as pictures under <build>/test-output/client-road/.

#include <string>

#include "dungeons/AbyssManager.h"
#include "engine/input/VxMenu.h"
#include "hud/GameUI.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "world/NPCManager.h"
#include "world/WorldHooks.h"

namespace {

class AbyssGuideRoadTest : public vxtest::ClientRoadFixture,
                           public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  static constexpr std::int32_t kGuideNpc = 130;
  static constexpr std::int32_t kHallMapId = 1011;

  AbyssGuideRoadTest() { device_ = GetParam(); }
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "" : "-phone"; }
  static MessageNPCAlert* guideMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
  void tapNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
};

TEST_P(AbyssGuideRoadTest, TheGuideTakesThePlayerToTheHallAndTheBackButtonReturnsToTheTown) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("深渊来客");
  advance(1.5);  // the world layer takes touches

  GameNPC* guide = NPCManager::shared()->getNPCById(kGuideNpc);
  ASSERT_NE(guide, nullptr) << "the guide stands in the town";
  EXPECT_EQ(guide->funcString(), "1:1011");
  VxNode* content = GameLayer::shared()->content();
  tap(CGPoint{guide->position().x + content->position().x, guide->position().y + content->position().y + 40});
  ASSERT_TRUE(pumpUntil([] { return guideMessage() != nullptr && guideMessage()->parent() != nullptr; }));
  EXPECT_EQ(guideMessage()->npcId(), kGuideNpc);
  VxNode* ok = guideMessage()->okButton();
  ASSERT_NE(ok, nullptr);
  tapNode(ok);

  // The hall: the map check enters the tower, whose record is the hall's.
  ASSERT_TRUE(pumpUntil([this] { return mapShown(kHallMapId); }));
  ASSERT_TRUE(pumpUntil([] {
    AbyssManager* tower = AbyssManager::existing();
    return tower && tower->floorIndex() == 0 && tower->parent() != nullptr;
  })) << "the tower lays out its hall";
  AbyssManager* tower = AbyssManager::existing();
  EXPECT_EQ(MapManager::existing()->mapType(), AbyssManager::kMapType);
  EXPECT_EQ(GameUI::existing()->getChildByTag(AbyssManager::kHudTag), tower);
  EXPECT_EQ(tower->status(), AbyssManager::kStatusByHand);
  advance(1.5);
  saveScreen("abyss-hall" + suffix());

  // The layer's back button: to the town, the tower dropped.
  ASSERT_NE(tower->menu(), nullptr);
  VxNode* back = tower->menu()->getChildByTag(AbyssManager::kBackItemTag);
  ASSERT_NE(back, nullptr);
  tapNode(back);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(AbyssManager::existing(), nullptr);
  EXPECT_EQ(GameUI::existing()->getChildByTag(AbyssManager::kHudTag), nullptr);
}

TEST_P(AbyssGuideRoadTest, EnteringFromTheTownTurnsToTheRecordsFloorAndTheHudsWayBackLeavesIt) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  createAndEnter("深渊过客");
  advance(1.5);

  // Entering asks for the floor first; the record's map is the hall.
  AbyssManager::enterAbyss();
  ASSERT_TRUE(pumpUntil([this] { return mapShown(kHallMapId); }));
  ASSERT_TRUE(pumpUntil([] {
    AbyssManager* tower = AbyssManager::existing();
    return tower && tower->parent() == GameUI::existing();
  })) << "the map check after the turn lays the hall out";
  EXPECT_EQ(AbyssManager::existing()->floorIndex(), 0);
  advance(1.0);

  // The world's way back on a type-6 map is the tower's own.
  gameworld::WorldHooks& hooks = gameworld::worldHooks();
  ASSERT_TRUE(hooks.quitAbyss);
  hooks.quitAbyss();
  EXPECT_EQ(AbyssManager::existing(), nullptr);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(GameUI::existing()->getChildByTag(AbyssManager::kHudTag), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, AbyssGuideRoadTest,
                         ::testing::Values(platform::DeviceProfile::Idiom::Pad,
                                           platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace
