// The fishing ground: entering and leaving, the choice of spot, a whole
// turn from the begin press to "fishUp", and the buttons' refusals.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "hud/GameUI.h"
#include "platform/foundation/AffineTransform.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "tests/minigames/FishingFixture.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"
#include "world/PlayerSit.h"
#include "world/PlayerSitManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"
#include "world/otherPlayerData.h"

namespace minigamestest {
namespace {

class FishingManagerTest : public FishingFixture {
 protected:
  // Another player standing on a pad point of the ground.
  void standOtherPlayerAt(std::int32_t playerId, CGPoint point) {
    OtherPlayerEntry entry;
    entry.playerId = playerId;
    entry.name = "P" + std::to_string(playerId);
    entry.roleId = 1;
    entry.tile = MapManager::shared()->getPositionToTile(point);
    RoleManager::shared()->loadOtherPlayers({entry});
  }
  // Walks the own player to the spot chosen by the begin press.
  void pressBeginAndArrive() {
    FishingManager::existing()->doFishing(nullptr);
    ASSERT_TRUE(stepUntil([this] { return parts_.count("bait") > 0; }));
  }
};

TEST_F(FishingManagerTest, EnteringNeedsFunctionTenAndSetsTheGroundUpOnce) {
  showGround({{256, 256}, {768, 256}}, Idiom::Pad, kGroundId, FishingManager::kMapType, 0);
  FishingManager::enterFishing();
  EXPECT_TRUE(sentParameters("fishEnter").empty());
  // Nor through the map check after a load of the ground.
  FishingManager::checkStatus();
  EXPECT_TRUE(sentParameters("fishEnter").empty());
  EXPECT_EQ(mapContent()->getChildByTag(FishingManager::kBeginButtonTag), nullptr);

  showGround({{256, 256}, {768, 256}});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GameUI::shared()->getChildByTag(FishingManager::kHudTag), manager);
  EXPECT_EQ(manager->zOrder(), FishingManager::kHudZ);
  VxNode* begin = mapContent()->getChildByTag(FishingManager::kBeginButtonTag);
  ASSERT_NE(begin, nullptr);
  GameNPC* npc = NPCManager::shared()->getNPCById(FishingManager::kBeginNpc);
  // With the view on the angler, room above him, the button stands over
  // his head (near the screen's edge it keeps whole on the screen).
  const CGSize win = gameui::windowSize();
  mapContent()->setPosition(CGPoint{win.width / 2 - npc->position().x, win.height / 3 - npc->position().y});
  manager->placeButtons();
  EXPECT_FLOAT_EQ(begin->position().x, npc->position().x);
  EXPECT_FLOAT_EQ(begin->position().y, npc->position().y + static_cast<float>(npc->getNpcHeight()));
  EXPECT_NE(mapContent()->getChildByTag(FishingManager::kConvertButtonTag), nullptr);
  EXPECT_NE(manager->menu()->getChildByTag(FishingManager::kBackItemTag), nullptr);
  EXPECT_EQ(parts_.calls, (std::vector<std::string>{"gear 2"}));

  // Entering again while on the ground: one set of buttons and rods.
  FishingManager::enterFishing();
  answerAction("fishEnter", fishingOk(platform::Dict{{"n", 2}}));
  EXPECT_EQ(parts_.calls, (std::vector<std::string>{"gear 2", "removeGear", "gear 2"}));
  int buttons = 0;
  for (std::uint32_t i = 0; i < mapContent()->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(mapContent()->children()->objectAtIndex(i));
    if (child && child->tag() == FishingManager::kBeginButtonTag) ++buttons;
  }
  EXPECT_EQ(buttons, 1);
}

// A frame places the NPC buttons again only when something they follow has
// moved: the map's view, or what they keep clear of on the HUD. A button
// set aside by hand shows whether a frame placed it.
TEST_F(FishingManagerTest, FramesPlaceTheButtonsOnlyWhenTheViewOrWhatTheyAvoidMoves) {
  showGround({{256, 256}, {768, 256}});
  ASSERT_NE(enterGround(), nullptr);
  VxNode* begin = mapContent()->getChildByTag(FishingManager::kBeginButtonTag);
  ASSERT_NE(begin, nullptr);
  GameNPC* npc = NPCManager::shared()->getNPCById(FishingManager::kBeginNpc);
  const CGPoint over{npc->position().x, npc->position().y + static_cast<float>(npc->getNpcHeight())};
  const CGSize win = gameui::windowSize();
  mapContent()->setPosition(CGPoint{win.width / 2 - npc->position().x, win.height / 3 - npc->position().y});
  step();
  EXPECT_EQ(begin->position(), over);

  const CGPoint aside{over.x + 7, over.y + 3};
  begin->setPosition(aside);
  step();
  step();
  EXPECT_EQ(begin->position(), aside) << "placed again with nothing moved";

  mapContent()->setPosition(CGPoint{mapContent()->position().x + 10, mapContent()->position().y});
  step();
  EXPECT_EQ(begin->position(), over) << "the view moved";

  // A control of the HUD comes where the button stands: the button moves off it.
  begin->setPosition(aside);
  step();
  EXPECT_EQ(begin->position(), aside);
  const CGRect box =
      platform::affineApply(CGRect{CGPointZero, begin->contentSize()}, begin->nodeToWorldTransform());
  Ref<VxSimpleButton> cover = VxSimpleButton::node();
  cover->setContentSize(box.size);
  cover->setAnchorPoint(CGPoint{0, 0});
  cover->setPosition(box.origin);
  GameUI::shared()->addChild(cover);
  step();
  const CGRect placed =
      platform::affineApply(CGRect{CGPointZero, begin->contentSize()}, begin->nodeToWorldTransform());
  EXPECT_FALSE(platform::rectsOverlap(placed, box));
  cover->removeFromParentAndCleanup(true);
}

TEST_F(FishingManagerTest, AnEntryReplyWithoutRecordOrRefusedLeavesTheGroundUnset) {
  struct Case {
    const char* name;
    std::string reply;
    bool onHud;
  };
  const std::array<Case, 2> cases{
      {{"refused", fishingError(201), false}, {"no d", platform::toJson(platform::Dict{{"s", 1}}), true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showGround({{256, 256}});
    FishingManager::enterFishing();
    answerAction("fishEnter", c.reply);
    FishingManager* manager = FishingManager::existing();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->parent() != nullptr, c.onHud);
    EXPECT_EQ(mapContent()->getChildByTag(FishingManager::kBeginButtonTag), nullptr);
    EXPECT_TRUE(parts_.calls.empty());
    FishingManager::stopAll();
  }
}

TEST_F(FishingManagerTest, LoadingAnotherMapTypeTakesLayerButtonsAndRodsAway) {
  showGround({{256, 256}, {768, 256}});
  ASSERT_NE(enterGround(), nullptr);
  MapManager::shared()->setMapType(1);
  FishingManager::checkStatus();
  EXPECT_EQ(FishingManager::existing(), nullptr);
  EXPECT_EQ(GameUI::shared()->getChildByTag(FishingManager::kHudTag), nullptr);
  EXPECT_EQ(mapContent()->getChildByTag(FishingManager::kBeginButtonTag), nullptr);
  EXPECT_EQ(mapContent()->getChildByTag(FishingManager::kConvertButtonTag), nullptr);
  EXPECT_EQ(parts_.count("removeGear"), 1);

  // Back on the ground: "fishEnter" again and everything anew.
  MapManager::shared()->setMapType(FishingManager::kMapType);
  FishingManager::checkStatus();
  answerAction("fishEnter", fishingOk(platform::Dict{{"n", 3}}));
  EXPECT_NE(mapContent()->getChildByTag(FishingManager::kBeginButtonTag), nullptr);
  EXPECT_EQ(parts_.count("gear 2"), 2);
}

TEST_F(FishingManagerTest, TheNearestFreeSpotIsChosenAndItsIndexIsInMapOrder) {
  // Map order: far, near, middle (the player stands at tile (3, 3)).
  showGround({{1024, 1024}, {256, 1024}, {640, 1024}});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  const CGPoint far = fishingSpotCentre(1024, 1024);
  const CGPoint nearest = fishingSpotCentre(256, 1024);
  const CGPoint middle = fishingSpotCentre(640, 1024);
  const CGPoint from = RoleManager::shared()->player()->position();
  ASSERT_LT(std::hypot(nearest.x - from.x, nearest.y - from.y),
            std::hypot(middle.x - from.x, middle.y - from.y));

  struct Case {
    CGPoint point;
    int index;
  };
  for (const Case& c : {Case{far, 0}, Case{nearest, 1}, Case{middle, 2}, Case{CGPoint{5, 5}, 0}}) {
    EXPECT_EQ(manager->getPointIndex(c.point), c.index);
  }
  const CGPoint chosen = manager->getFishPoint();
  EXPECT_EQ(chosen.x, nearest.x);
  EXPECT_EQ(chosen.y, nearest.y);
  standOtherPlayerAt(40, nearest);
  const CGPoint next = manager->getFishPoint();
  EXPECT_EQ(next.x, middle.x);
  EXPECT_EQ(next.y, middle.y);

  // The walk goes to the middle spot, and the rods are told its map index.
  pressBeginAndArrive();
  EXPECT_EQ(manager->fishGearIndex(), 2);
  EXPECT_TRUE(RoleManager::pointIsOnPoint(RoleManager::shared()->player()->position(), middle));
}

TEST_F(FishingManagerTest, WithEverySpotTakenTheEndsAreDrawnHalfAsOften) {
  showGround({{256, 1024}, {640, 1024}, {1024, 1024}});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  std::vector<OtherPlayerEntry> standing;
  int id = 40;
  for (const CGPoint& spot :
       {fishingSpotCentre(256, 1024), fishingSpotCentre(640, 1024), fishingSpotCentre(1024, 1024)}) {
    OtherPlayerEntry entry;
    entry.playerId = id++;
    entry.roleId = 1;
    entry.tile = MapManager::shared()->getPositionToTile(spot);
    standing.push_back(entry);
  }
  RoleManager::shared()->loadOtherPlayers(standing);
  platform::Random::shared().seed(51);
  std::map<float, int> drawn;
  constexpr int kDraws = 4000;
  for (int k = 0; k < kDraws; ++k) {
    const CGPoint point = manager->getFishPoint();
    ASSERT_NE(point.x, -1.0f);
    ++drawn[point.x];
  }
  ASSERT_EQ(drawn.size(), 3u);
  const int nearEnd = drawn[fishingSpotCentre(256, 1024).x];
  const int middle = drawn[fishingSpotCentre(640, 1024).x];
  const int farEnd = drawn[fishingSpotCentre(1024, 1024).x];
  // Expected 1000, 2000, 1000.
  EXPECT_NEAR(nearEnd, kDraws / 4, 150);
  EXPECT_NEAR(middle, kDraws / 2, 150);
  EXPECT_NEAR(farEnd, kDraws / 4, 150);
}

TEST_F(FishingManagerTest, ATurnWalksCastsBitesReelsAndReportsInThatOrder) {
  showGround({{1024, 1024}, {256, 1024}});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  pressBeginAndArrive();
  EXPECT_FALSE(FishingManager::checkIsFishing());

  manager->beginFishing(platform::Dict{{"baitType", 35}, {"upCount", 3}});
  EXPECT_TRUE(FishingManager::checkIsFishing());
  EXPECT_EQ(manager->baitQuality(), 35);
  EXPECT_EQ(manager->fishCount(), 3);
  manager->gearEnded();  // the cast is over
  EXPECT_NE(GameEffectsBlockTouck::current(), nullptr);
  EXPECT_EQ(parts_.count("game"), 0);
  advance(FishingManager::kCastPause + 0.05);
  EXPECT_EQ(GameEffectsBlockTouck::current(), nullptr);
  manager->endFishing("2");
  EXPECT_TRUE(sentParameters("fishUp").empty());
  manager->gearEnded();  // the reel-in is over
  // A stray end of animation starts nothing more.
  manager->gearEnded();
  EXPECT_EQ(parts_.calls, (std::vector<std::string>{"gear 2", "bait", "cast 1", "game", "reel 1"}));
  const std::vector<platform::Value> reports = sentParameters("fishUp");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (platform::Value(platform::Dict{{"num", 3}, {"iid", 35}, {"qt", 2}})));
  EXPECT_TRUE(FishingManager::checkIsFishing());

  const platform::List catchWaiting{
      platform::Dict{{"id", 9},
                     {"pid", kOwnId},
                     {"type", 3},
                     {"items", "[{\"i\":311,\"t\":\"i\"},{\"i\":312,\"t\":\"i\"}]"}}};
  answerAction("fishUp", fishingOk(platform::Dict{{"wait", catchWaiting}}));
  EXPECT_FALSE(FishingManager::checkIsFishing());
  ASSERT_TRUE(GameConfigure::shared().getPlayerWaitItemListByType(3).has_value());
  EXPECT_EQ(GameConfigure::shared().getPlayerWaitItemListByType(3)->size(), 1u);
  EXPECT_NE(manager->getChildByTag(FishingManager::kBoxTag), nullptr);
}

// A fishing player does not sit: one who sat down at the spot while he
// chose his bait stands up when the turn begins, and does not sit again
// until its reply.
TEST_F(FishingManagerTest, ABaitConfirmedStandsASittingPlayerUpForTheTurn) {
  ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"sitExpPerTime", 30}, {"sitTimeMax", 3600}}, "setting"));
  gameworld::ScopedWorldHooks worldHooks;
  worldHooks->isFishing = [] { return FishingManager::checkIsFishing(); };
  showGround({{1024, 1024}});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  PlayerSitManager::shared()->start();
  pressBeginAndArrive();
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_NE(player, nullptr);
  advance(32.0);  // the bait panel open, the player idle at the spot
  ASSERT_TRUE(PlayerSitManager::shared()->isInSitting());
  ASSERT_TRUE(PlayerSit::isPlayerShowSit());

  manager->beginFishing(platform::Dict{{"baitType", 1}, {"upCount", 1}});
  EXPECT_FALSE(PlayerSitManager::shared()->isInSitting());
  EXPECT_EQ(player->state(), 0);
  EXPECT_FALSE(PlayerSit::isPlayerShowSit()) << "no panel under the bite game's ring";
  EXPECT_EQ(sentParameters("stopSit").size(), 1u);
  // The bite game and the reel-in take their time: no sitting.
  manager->gearEnded();
  advance(40.0);
  EXPECT_EQ(parts_.count("game"), 1);
  manager->endFishing("2");
  advance(5.0);
  manager->gearEnded();
  EXPECT_FALSE(PlayerSitManager::shared()->isInSitting());
  answerAction("fishUp", fishingOk(platform::Dict{}));
  EXPECT_FALSE(FishingManager::checkIsFishing());
}

TEST_F(FishingManagerTest, AFishUpErrorToastsAndLetsThePlayerFishAgain) {
  showGround({{256, 1024}});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  const platform::Value before = GameConfigure::shared().getDataBykey(playerrecord::kPlayer);
  manager->beginFishing(platform::Dict{{"baitType", 1}, {"upCount", 1}});
  manager->gearEnded();
  advance(FishingManager::kCastPause + 0.05);
  manager->endFishing("3");
  manager->gearEnded();
  answerAction("fishUp", fishingError(203));
  EXPECT_FALSE(FishingManager::checkIsFishing());
  EXPECT_EQ(GameConfigure::shared().getDataBykey(playerrecord::kPlayer), before);
  EXPECT_EQ(manager->getChildByTag(FishingManager::kBoxTag), nullptr);
  manager->doFishing(nullptr);
  EXPECT_TRUE(stepUntil([this] { return parts_.count("bait") > 0; }));
}

TEST_F(FishingManagerTest, AGroundWithoutSpotsRefusesTheBeginPress) {
  showGround({});
  FishingManager* manager = enterGround();
  ASSERT_NE(manager, nullptr);
  const CGPoint before = RoleManager::shared()->player()->position();
  manager->doFishing(nullptr);
  for (int k = 0; k < 60; ++k) step();
  EXPECT_EQ(parts_.count("bait"), 0);
  EXPECT_EQ(RoleManager::shared()->player()->position().x, before.x);
  EXPECT_EQ(RoleManager::shared()->player()->position().y, before.y);
  EXPECT_TRUE(moves().empty());
}

TEST_F(FishingManagerTest, WindowsAndTheArenaStopTheButtonsAsThePadOrPhoneAllows) {
  struct Case {
    const char* name;
    Idiom idiom;
    bool window;
    bool arena;
    bool backLeaves;
  };
  const std::array<Case, 4> cases{{{"pad, window", Idiom::Pad, true, false, true},
                                   {"phone, window", Idiom::Phone, true, false, false},
                                   {"pad, arena", Idiom::Pad, false, true, false},
                                   {"phone, nothing open", Idiom::Phone, false, false, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showGround({{256, 1024}}, c.idiom);
    FishingManager* manager = enterGround();
    ASSERT_NE(manager, nullptr);
    arenaOpen_ = c.arena;
    if (c.window) gameui::Window::shared()->showWindow(FishingManager::kConvertWindow);
    const bool blocked = c.window || c.arena;
    const std::size_t movesBefore = moves().size();
    manager->doFishing(nullptr);
    // The walk's path comes back from the search threads after a time that
    // depends on the machine's load (and on searches earlier tests left on
    // those threads), not after a number of frames: a free press waits for
    // it; a refused one starts no search, so nothing comes in the frames given.
    const auto walked = [&] { return moves().size() > movesBefore || parts_.count("bait") > 0; };
    if (blocked) {
      for (int k = 0; k < 30; ++k) step();
    } else {
      platform::RunLoop::main().runUntil(walked, 10.0);
    }
    EXPECT_EQ(walked(), !blocked);
    if (!c.window) {
      manager->doConvert(nullptr);
      EXPECT_EQ(gameui::Window::shared()->isHasWindowByType(FishingManager::kConvertWindow), !blocked);
      gameui::Window::stopAll();
      gameui::Window::shared();
    }
    manager->doExit(nullptr);
    EXPECT_EQ(FishingManager::existing() == nullptr, c.backLeaves);
    FishingManager::stopAll();
    gameui::Window::stopAll();
    arenaOpen_ = false;
    parts_.calls.clear();
  }
}

}  // namespace
}  // namespace minigamestest
