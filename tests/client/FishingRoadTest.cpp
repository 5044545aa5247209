// A fishing turn on the road, against the stand-in servers in-process: in
// the town the angler's boy (NPC 140) takes the player to the fishing lake
// (map 1003, of type 3), where the map check enters fishing and the lake's
// layer sits on the HUD with the begin button over the angler. A tap on it
// walks the player to the nearest free spot; the bait panel offers the day's
// free baits and its OK takes one; the rod casts, the bite game opens and an injected tap grades the
// catch; the rod reels in and "fishUp" goes out. The stand-in's catch waits
// in the catch box, whose button bags it; the back button returns to the
// town. On the pad and on both retina phones,
// by the virtual clock; the screens are kept under
// <build>/test-output/client-road/.

#include <string>

#include "minigames/FishAction.h"
#include "minigames/FishBait.h"
#include "minigames/FishingManager.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/support/EveryDevice.h"
#include "tools/standin/FishingActions.h"
#include "ui/AlertManager.h"
#include "ui/uiDevice.h"
#include "world/NPCManager.h"
#include "world/WorldHooks.h"

namespace {

class FishingRoadTest : public vxtest::ClientRoadFixture,
                        public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  static constexpr std::int32_t kBoyNpc = 140;

  FishingRoadTest() {
    device_ = GetParam().idiom;
    tallPhone_ = GetParam().tall;
  }
  std::string suffix() const {
    if (device_ == platform::DeviceProfile::Idiom::Pad) return "";
    return tallPhone_ ? "-phone568" : "-phone";
  }
  static MessageNPCAlert* npcMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
  void tapFishingNode(VxNode* node) {
    const CGSize size = node->contentSize();
    tap(node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
  static FishingManager* lake() { return FishingManager::existing(); }
  static std::int64_t waitingCatches() {
    const std::optional<platform::List> waiting = GameConfigure::shared().getPlayerWaitItemListByType(3);
    return waiting ? static_cast<std::int64_t>(waiting->size()) : 0;
  }
};

TEST_P(FishingRoadTest, ATurnFromTheTownToTheCatchInTheBag) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("垂钓客");
  advance(1.5);

  // Fishing (function 10) opens for the character on both sides.
  const std::uint32_t mask = GameConfigure::withFunction(
      static_cast<std::uint32_t>(
          platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "funcs"))),
      FishingManager::kFunctionId);
  ASSERT_TRUE(servers_.world().editRecord(characterId, [mask](boost::json::object& record) {
    record["player"].as_object()["funcs"] = static_cast<std::int32_t>(mask);
  }));
  GameConfigure::shared().updatePlayerFuncs(mask);

  GameNPC* boy = NPCManager::shared()->getNPCById(kBoyNpc);
  ASSERT_NE(boy, nullptr) << "the angler's boy stands in the town";
  VxNode* content = GameLayer::shared()->content();
  tap(CGPoint{boy->position().x + content->position().x, boy->position().y + content->position().y + 40});
  ASSERT_TRUE(pumpUntil([] { return npcMessage() != nullptr && npcMessage()->parent() != nullptr; }));
  ASSERT_NE(npcMessage()->okButton(), nullptr);
  tapFishingNode(npcMessage()->okButton());

  // The lake: the map check enters fishing and sets the ground up.
  ASSERT_TRUE(pumpUntil([this] { return mapShown(FishingManager::kMapId); }));
  ASSERT_TRUE(pumpUntil([] {
    return lake() && lake()->parent() != nullptr &&
           GameLayer::shared()->content()->getChildByTag(FishingManager::kBeginButtonTag) != nullptr;
  })) << "the lake is set up";
  EXPECT_EQ(GameUI::existing()->getChildByTag(FishingManager::kHudTag), lake());
  EXPECT_GE(lake()->fishGearPoints().size(), 2u);
  advance(1.5);
  saveScreen("fishing-1-lake" + suffix());

  // The begin button: the walk, then the bait panel with the day's free
  // baits, the free one chosen.
  tapFishingNode(GameLayer::shared()->content()->getChildByTag(FishingManager::kBeginButtonTag));
  ASSERT_TRUE(pumpUntil([] {
    FishBait* panel = FishBait::current();
    return panel && panel->whiteNum() == standin::kFishFreeBaitsPerDay && panel->okButton() != nullptr;
  })) << "the bait panel shows the free baits";
  EXPECT_EQ(FishBait::current()->quality(), 0);
  advance(0.5);
  saveScreen("fishing-2-bait" + suffix());
  tapFishingNode(FishBait::current()->okButton());

  // The cast, then the bite game.
  ASSERT_TRUE(pumpUntil([] { return FishAction::checkFishing(); })) << "the bite game opens";
  EXPECT_TRUE(FishingManager::checkIsFishing());
  // The world asks through its hook: no sitting down during a turn.
  ASSERT_TRUE(gameworld::worldHooks().isFishing);
  EXPECT_TRUE(gameworld::worldHooks().isFishing());
  advance(1.2);
  saveScreen("fishing-3-bite" + suffix());
  const CGSize win = gameui::windowSize();
  tap(CGPoint{win.width / 2, win.height / 2});

  // The reel-in, "fishUp", the catch in the box.
  ASSERT_TRUE(pumpUntil([] { return !FishingManager::checkIsFishing(); })) << "the turn is reported";
  EXPECT_EQ(waitingCatches(), 1);
  ASSERT_NE(lake()->getChildByTag(FishingManager::kBoxTag), nullptr);
  EXPECT_GE(lake()->fishUpType(), 1);
  EXPECT_LE(lake()->fishUpType(), 3);
  advance(1.0);
  saveScreen("fishing-4-catch" + suffix());
  // The free bait and the grade give the fish at that place among the fish.
  const std::int64_t fish = standin::kFishItems[lake()->fishUpType() - 1];
  ASSERT_NE(lake()->boxmenu(), nullptr);
  tapFishingNode(lake()->boxmenu()->getChildByTag(FishingManager::kBoxButtonTag));
  ASSERT_TRUE(pumpUntil([] { return lake()->getChildByTag(FishingManager::kBoxTag) == nullptr; }))
      << "the box's button fetches the catch";
  EXPECT_EQ(waitingCatches(), 0);
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(static_cast<std::int32_t>(fish)), 1);

  // The back button: to the town, the lake's layer, buttons and rods gone.
  tapFishingNode(lake()->menu()->getChildByTag(FishingManager::kBackItemTag));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(lake(), nullptr);
  EXPECT_EQ(GameUI::existing()->getChildByTag(FishingManager::kHudTag), nullptr);
  EXPECT_FALSE(gameworld::worldHooks().isFishing());
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, FishingRoadTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
