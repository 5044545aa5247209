// The guild map's layer and its actions on a small guild map with the
// player on it: actions by number on the map and off it (a map change
// first), the boss handed over without the map, one action replacing
// another; the errands' spots, walks and windows, with nothing left, a
// failed reply, a missing spot, and a reply or an arrival that comes back to
// a dropped errand; the back button and its refusals; the kick on the map
// and elsewhere; leaving without a manager; the check after each map load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxLabelFX.h"
#include "guild/UnionActionCat.h"
#include "guild/UnionActionEngrave.h"
#include "net/gameNotifications.h"
#include "tests/guild/UnionMapFixture.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using guildtest::UnionMapFixture;

// Adds to the map fixture the questions these tests share: is the layer up, which map was asked
// for, and where the player and a spot stand. Places are compared as tiles, so a walk is judged by
// the tile it ends on and not by exact points.
class UnionManagerTest : public UnionMapFixture {
 protected:
  // The guild map with the manager made by the map check.
  UnionManager* onGuildMap(Idiom idiom = Idiom::Pad, bool spots = true) {
    // Showing the map does not by itself bring up the layer. The map check on the next line does,
    // and a test that wants a guild map without a layer calls showGuildMap alone.
    showGuildMap(idiom, spots);
    UnionManager::checkStatus();
    return manager();
  }
  // A map change to that map was asked for.
  static bool turnedTo(std::int32_t mapId) { return Game::targetMapId() == mapId; }
  // The own player's tile.
  static CGPoint playerTile() {
    return MapManager::shared()->getPositionToTile(RoleManager::shared()->player()->position());
  }
  // Takes a spot in the pad map's points and halves it on the phone, so a spot at (400, 200) is
  // looked up at (200, 100) there. Both the factor and the tile grid come from the current state,
  // so call it after the map for the wanted device is shown.
  static CGPoint spotTile(float x, float y) {
    const float k = gameui::onPad() ? 1.0f : 0.5f;
    return MapManager::shared()->getPositionToTile(CGPoint{x * k, y * k});
  }
};

// Follows action 1 down both roads. On the map it starts at once and nothing is stored. Elsewhere
// the number waits as the pending action until the guild map has loaded, and the map check then
// starts it.
TEST_F(UnionManagerTest, ActionOneStartsTheCatAtOnceOnTheMapAndAfterTheMapLoadsFromElsewhere) {
  UnionManager* layer = onGuildMap();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->parent(), GameUI::shared());
  EXPECT_EQ(layer->tag(), UnionManager::kHudTag);
  EXPECT_EQ(layer->zOrder(), UnionManager::kHudZ);
  EXPECT_EQ(layer->currentAction(), nullptr) << "arriving starts nothing";

  UnionManager::doUnionAction(1);
  ASSERT_NE(dynamic_cast<UnionActionCat*>(layer->currentAction()), nullptr);
  EXPECT_TRUE(layer->currentAction()->isRuning());
  // The number is kept only while a map change stands between the request and its start, so here
  // there is nothing to remember.
  EXPECT_EQ(UnionManager::pendingAction(), 0);
  EXPECT_EQ(sentCount("allyCatEnter"), 0) << "its first step comes 0.1 s later";
  // Just past the 0.1 s delay of the first step, so the request has gone out exactly once.
  advance(0.125);
  EXPECT_EQ(sentCount("allyCatEnter"), 1);
  EXPECT_FALSE(Game::shared()->isTurnning());

  // From the town: the manager is made off the HUD and the map changes.
  UnionManager::stopAll();
  // The last argument is the map's type: 1 is a town, 7 the guild map. With 1 the action cannot
  // start where the player stands.
  showGuildMap(Idiom::Pad, true, 1);
  UnionManager::doUnionAction(1);
  ASSERT_NE(manager(), nullptr);
  // The manager already exists to carry the request over the map change, but it has no parent yet.
  // It joins the HUD when the check runs on arrival.
  EXPECT_EQ(manager()->parent(), nullptr);
  EXPECT_EQ(manager()->currentAction(), nullptr);
  EXPECT_EQ(UnionManager::pendingAction(), 1);
  EXPECT_TRUE(turnedTo(UnionManager::kMapId));
  arriveOn(UnionManager::kMapId, UnionManager::kMapType);
  EXPECT_EQ(manager()->parent(), GameUI::shared());
  EXPECT_NE(dynamic_cast<UnionActionCat*>(manager()->currentAction()), nullptr);
  // Starting the stored action also clears it, so a later map check does not start the cat a
  // second time.
  EXPECT_EQ(UnionManager::pendingAction(), 0);
}

// Runs numbers that leave no errand behind. 3, and 9 which is treated like it, ask for the guild
// map when the player is elsewhere. 5 sends the boss request from any map and asks for no map
// change.
TEST_F(UnionManagerTest, DonationOnlyBringsThePlayerAndTheBossIsHandedOverWithoutTheMap) {
  struct Case {
    const char* what;
    int number;
    bool onMap;
    bool engravingRuns;
    int bossCalls;
    bool turns;
  };
  const Case cases[] = {
      {"3 on the map", 3, true, false, 0, false},
      {"3 elsewhere", 3, false, false, 0, true},
      {"another number acts as 3", 9, false, false, 0, true},
      {"5 on the map ends the engraving", 5, true, true, 1, false},
      {"5 elsewhere", 5, false, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The manager and the boss outlive a loop pass, so both are dropped here. Otherwise a case
    // would start with the errand or boss of the one before.
    UnionManager::stopAll();
    UnionBossManager::removeUnionBoss();
    // The count runs on over the whole test, so each case compares with its own start. The last
    // case begins at 1 and ends at 2, which gives the one call it expects.
    const int bossEntries = sentCount("allyBossEnter");
    if (c.onMap) {
      onGuildMap();
    } else {
      showGuildMap(Idiom::Pad, true, 1);
    }
    // Holds a reference of its own, because the manager lets go of the errand when 5 ends it and
    // the test still has to ask whether it is running.
    Ref<UnionAction> engraving;
    if (c.engravingRuns) {
      UnionManager::doUnionAction(4);
      engraving = manager()->currentAction();
      ASSERT_NE(engraving, nullptr);
    }
    UnionManager::doUnionAction(c.number);
    EXPECT_EQ(sentCount("allyBossEnter") - bossEntries, c.bossCalls);
    EXPECT_EQ(turnedTo(UnionManager::kMapId), c.turns);
    if (engraving) {
      EXPECT_FALSE(engraving->isRuning());
    }
    // The manager may be absent here, as after 5 in the town. Where there is one, neither 3, 9 nor
    // 5 may leave a current action.
    if (manager()) {
      EXPECT_EQ(manager()->currentAction(), nullptr);
    }
    if (c.number == 5 && !c.onMap) {
      EXPECT_EQ(manager(), nullptr) << "the boss needs no guild map";
    }
    // Arriving with 3 or 9 stored brings up the layer and uses up the number, but starts no
    // errand.
    if (c.turns) {
      arriveOn(UnionManager::kMapId, UnionManager::kMapType);
      ASSERT_NE(manager(), nullptr);
      EXPECT_EQ(manager()->currentAction(), nullptr);
      EXPECT_EQ(UnionManager::pendingAction(), 0);
    }
    // The next check off the guild map forgets a stored 5.
    arriveOn(kTownId, 1);
    EXPECT_EQ(UnionManager::pendingAction(), 0);
    EXPECT_EQ(manager(), nullptr);
  }
}

// Replaces an errand whose request is still unanswered, then delivers the answer. The reply must
// neither reach the released errand nor be taken for the cat's.
TEST_F(UnionManagerTest, TheCatDuringTheEngravingReplacesItAndTheDroppedErrandsLateReplyDoesNothing) {
  UnionManager* layer = onGuildMap();
  UnionManager::doUnionAction(4);
  Ref<UnionAction> engraving = layer->currentAction();
  ASSERT_NE(dynamic_cast<UnionActionEngrave*>(engraving.get()), nullptr);
  // Lets the engraving's request go out first. Replaced any earlier, it would have no reply
  // outstanding and the test would prove nothing.
  advance(0.125);
  ASSERT_EQ(sentCount("allyGraveEnter"), 1);

  UnionManager::doUnionAction(1);
  EXPECT_NE(dynamic_cast<UnionActionCat*>(layer->currentAction()), nullptr);
  EXPECT_FALSE(engraving->isRuning());
  // Gives up the test's own reference, so the errand can really be freed before its reply arrives.
  // Keeping it would hide a callback into a dead object.
  engraving = nullptr;  // the engraving errand is gone

  // Its reply still comes: nobody walks, no window opens.
  const CGPoint before = playerTile();
  // Both counts are above zero, which would send a live engraving errand walking. The cat's own
  // request stays unanswered, so it gives the player no reason to move either.
  answerAction("allyGraveEnter", R"({"s":1,"f":"allyGraveEnter","d":{"gn1":2,"gn2":2}})");
  advance(2);
  EXPECT_EQ(playerTile(), before);
  EXPECT_TRUE(opened_.empty());
}

// Plays each errand through on both devices: request, reply with something left, walk, window. The
// engraving case has 0 and 1 as its counts, so one positive count is enough to send the player
// off.
TEST_F(UnionManagerTest, EachErrandWalksToItsSpotAndOpensItsWindowThere) {
  struct Case {
    const char* what;
    int number;
    const char* action;
    const char* reply;
    float x, y;
    int window;
  };
  const Case cases[] = {
      {"cat", 1, "allyCatEnter", R"({"s":1,"f":"allyCatEnter","d":{"cn":3}})", kCatX, kCatY, 32},
      {"engraving, second count only", 4, "allyGraveEnter",
       R"({"s":1,"f":"allyGraveEnter","d":{"gn1":0,"gn2":1}})", kEngraveX, kEngraveY, 22},
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (idiom == Idiom::Pad ? " pad" : " phone"));
      UnionManager::stopAll();
      // Must be emptied for each case. With the last window's number still in the list, stepUntil
      // would be satisfied at once and the walk would go untested.
      opened_.clear();
      onGuildMap(idiom);
      UnionManager::doUnionAction(c.number);
      advance(0.125);
      answerAction(c.action, c.reply);
      const CGPoint target = spotTile(c.x, c.y);
      ASSERT_TRUE(stepUntil([&] { return !opened_.empty(); })) << "the window opens on arrival";
      EXPECT_EQ(opened_, std::vector<int>{c.window});
      // One tile of slack each way: for a target tile of (10, 6), x may be 9 to 11 and y 5 to 7.
      EXPECT_LE(std::abs(playerTile().x - target.x), 1);
      EXPECT_LE(std::abs(playerTile().y - target.y), 1);
      EXPECT_TRUE(manager()->currentAction()->isRuning()) << "opening the window does not end the errand";
    }
  }
}

// Sets apart two ways of not walking. With all counts at 0 the errand shows a toast and stays the
// current action. After a refusal or without a spot on the map it ends, and the manager holds no
// action.
TEST_F(UnionManagerTest, NothingLeftToastsAndWaitsAFailedReplyOrAMissingSpotStopsWithoutAWalk) {
  struct Case {
    const char* what;
    int number;
    bool spots;
    const char* action;
    const char* reply;
    bool toast;
    bool running;
  };
  const Case cases[] = {
      {"no collection left", 1, true, "allyCatEnter", R"({"s":1,"f":"allyCatEnter","d":{"cn":0}})", true,
       true},
      {"no engraving left", 4, true, "allyGraveEnter",
       R"({"s":1,"f":"allyGraveEnter","d":{"gn1":0,"gn2":0}})", true, true},
      {"refused", 1, true, "allyCatEnter", R"({"s":0,"f":"allyCatEnter","m":"17"})", false, false},
      {"no cat on the map", 1, false, "allyCatEnter", R"({"s":1,"f":"allyCatEnter","d":{"cn":3}})", false,
       false},
      {"no tablet on the map", 4, false, "allyGraveEnter", R"({"s":1,"f":"allyGraveEnter","d":{"gn1":1}})",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionManager::stopAll();
    advance(6);  // the toasts of the case before have gone
    opened_.clear();
    onGuildMap(Idiom::Pad, c.spots);
    // Taken after the map is up, because the layer brings labels of its own, such as the back
    // button's name. What is added from here on is the toast.
    const std::size_t toastsBefore = sceneLabelTexts().size();
    const CGPoint before = playerTile();
    UnionManager::doUnionAction(c.number);
    advance(0.125);
    answerAction(c.action, c.reply);
    // Long enough for a walk to show as a changed tile, and short enough for the toast to be still
    // on the screen when the labels are read.
    advance(1);
    EXPECT_EQ(playerTile(), before) << "no walk";
    EXPECT_TRUE(opened_.empty());
    const std::vector<std::string> toasts = sceneLabelTexts();
    if (c.toast) {
      ASSERT_EQ(toasts.size(), toastsBefore + 1);
      EXPECT_EQ(toasts.back(), gameui::localizedText("union_manager_finish"));
    } else {
      EXPECT_EQ(toasts.size(), toastsBefore);
    }
    EXPECT_EQ(manager()->currentAction() != nullptr, c.running);
  }
}

// Drops the cat between the reply and the arrival. The walk itself goes on to the end, but
// reaching the spot must no longer open the window.
TEST_F(UnionManagerTest, AnErrandDroppedOnTheWayOpensNothingOnArrival) {
  onGuildMap();
  UnionManager::doUnionAction(1);
  advance(0.125);
  answerAction("allyCatEnter", R"({"s":1,"f":"allyCatEnter","d":{"cn":3}})");
  // 3 has no errand to put in the cat's place, so a window opened later could come only from the
  // dropped one.
  UnionManager::doUnionAction(3);  // drops the cat on the way
  const CGPoint target = spotTile(kCatX, kCatY);
  // The arrival has to be seen first. If the player had stopped halfway, an empty window list
  // would say nothing about the arrival's callback.
  ASSERT_TRUE(stepUntil([&] {
    return std::abs(playerTile().x - target.x) <= 1 && std::abs(playerTile().y - target.y) <= 1;
  })) << "the player arrives at the cat";
  advance(1);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(UnionManagerTest, TheSpotIsTheFirstActionObjectOfItsNumberHalvedOnThePhone) {
  // (-1, -1) is the answer for "no spot". It is given without a map and also, below, for number 2,
  // which has no object on this map.
  EXPECT_EQ(UnionAction::getActionPointByType(1), (CGPoint{-1, -1})) << "no map";
  showGuildMap(Idiom::Pad);
  EXPECT_EQ(UnionAction::getActionPointByType(1), (CGPoint{kCatX, kCatY}));
  EXPECT_EQ(UnionAction::getActionPointByType(4), (CGPoint{kEngraveX, kEngraveY}));
  EXPECT_EQ(UnionAction::getActionPointByType(2), (CGPoint{-1, -1}));
  EXPECT_FALSE(UnionAction::loadActionDataByType(2));
  showGuildMap(Idiom::Phone);
  EXPECT_EQ(UnionAction::getActionPointByType(1), (CGPoint{kCatX / 2, kCatY / 2}));
}

// Checks what the layer puts on the screen for each device, then that the map's two NPCs lead to
// the same errands as the numbers 1 and 4.
TEST_F(UnionManagerTest, TheLayerCarriesTheBackAndHelpButtonsAndGivesTheNpcsTheirErrands) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    UnionManager::stopAll();
    UnionManager* layer = onGuildMap(idiom);
    const bool pad = idiom == Idiom::Pad;
    const CGSize win = gameui::windowSize();
    VxSimpleButton* back = layer->closeButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(layer->getChildByTag(UnionManager::kCloseTag), back);
    // With its anchor at its own upper-right corner, the button placed at the window's corner
    // extends down and to the left, and the phone's enlargement grows inwards too.
    EXPECT_EQ(back->anchorPoint(), (CGPoint{1, 1}));
    EXPECT_EQ(back->position(), (CGPoint{win.width, win.height}));
    EXPECT_FLOAT_EQ(back->scale(), pad ? 1.0f : 1.13f);
    // Its face lies in the screen's upper-right corner.
    VxNode* face = back->normalSprite();
    const CGSize faceSize = face->contentSize();
    // Two opposite corners of the face in world coordinates take in the button's scale and anchor,
    // so this measures where the picture ends up and not just the position that was set.
    const CGPoint low = face->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = face->convertToWorldSpace(CGPoint{faceSize.width, faceSize.height});
    EXPECT_NEAR(high.x, win.width, 0.5f);
    EXPECT_NEAR(high.y, win.height, 0.5f);
    EXPECT_GT(low.x, 0);
    EXPECT_GT(low.y, 0);
    auto* name = dynamic_cast<VxLabelFX*>(back->normalSprite()->children()->lastObject());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->string(), "公会领地");
    gameui::RuleButton* help = layer->ruleButton();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(layer->getChildByTag(UnionManager::kRuleTag), help);
    // The phone's distances from the corner are half the pad's: 270 and 30 become 135 and 15.
    EXPECT_EQ(help->position(), pad ? (CGPoint{win.width - 270, win.height - 30})
                                    : (CGPoint{win.width - 135, win.height - 15}));

    UnionManager::hideButton();
    EXPECT_FALSE(back->visible());
    EXPECT_FALSE(help->visible());
    UnionManager::showButton();
    EXPECT_TRUE(back->visible());
    EXPECT_TRUE(help->visible());

    // The NPCs call the manager: 77 the cat, 78 the engraving.
    for (const auto& [npcId, type] : {std::pair{77, 1}, std::pair{78, 4}}) {
      GameNPC* npc = NPCManager::shared()->getNPCById(npcId);
      ASSERT_NE(npc, nullptr);
      EXPECT_EQ(npc->calltarget(), layer);
      // Calls the NPC's stored callback directly on its target, with the NPC as the sender. In the
      // second pass the engraving has to replace the cat left running by the first.
      npc->call()(layer, npc);
      UnionAction* action = layer->currentAction();
      EXPECT_TRUE(type == 1 ? dynamic_cast<UnionActionCat*>(action) != nullptr
                            : dynamic_cast<UnionActionEngrave*>(action) != nullptr);
    }
  }
}

// Tries the back button in each state with an errand under way. An open arena refuses it on both
// devices, an open window on the phone alone. A refusal keeps the manager and asks for no map
// change.
TEST_F(UnionManagerTest, BackIsRefusedWhileTheArenaIsOpenAndOnThePhoneWhileAWindowIsOpen) {
  struct Case {
    const char* what;
    Idiom idiom;
    bool window, arena;
    bool quits;
  };
  const Case cases[] = {
      {"pad", Idiom::Pad, false, false, true},
      {"pad with a window", Idiom::Pad, true, false, true},
      {"phone", Idiom::Phone, false, false, true},
      {"phone with a window", Idiom::Phone, true, false, false},
      {"pad, arena", Idiom::Pad, false, true, false},
      {"phone, arena", Idiom::Phone, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionManager::stopAll();
    // Clears the bare node an earlier case added, which would otherwise count as an open window
    // and make the phone refuse.
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
    UnionManager* layer = onGuildMap(c.idiom);
    if (c.window) gameui::Window::shared()->addChild(VxNode::node(), 10, 13);
    arenaOpen_ = c.arena;
    UnionManager::doUnionAction(4);
    layer->doClose(layer->closeButton());
    EXPECT_EQ(manager() == nullptr, c.quits);
    EXPECT_EQ(turnedTo(kTownId), c.quits);
    if (c.quits) {
      EXPECT_EQ(UnionManager::pendingAction(), 0);
    }
    // Reset before the next pass, since that pass shows its map and runs the map check before it
    // sets the flag for itself.
    arenaOpen_ = false;
  }
}

// Posts the removal notice twice, with the layer up and without it. The first time the guild data,
// the name over the player, the guild window and the map all have to go. The second time they stay
// as they are.
TEST_F(UnionManagerTest, AKickOnTheGuildMapLeavesItWithoutTheGuildAndElsewhereChangesNothingHere) {
  UnionManager* layer = onGuildMap();
  ASSERT_NE(layer, nullptr);
  RolePlayer* own = RoleManager::shared()->player();
  // Given a name first, so that the empty one expected below shows it was cleared and not merely
  // unset.
  own->setAllyName("青云帮");
  gameui::Window::shared()->addChild(VxNode::node(), 10, 13);
  GameConnection::post(kConnPost_KickApply_success);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(GameConfigure::shared().getPlayerAlly().is_null());
  EXPECT_TRUE(turnedTo(kTownId));
  EXPECT_EQ(own->allyName(), "");
  // The manager and the guild data are gone as soon as the post returns, but the window gets half
  // a second to close.
  advance(0.5);
  EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(13)) << "the guild window closes";

  // Elsewhere nobody of the guild map listens.
  showGuildMap(Idiom::Pad, true, 1);
  // Showing the town has given the player a guild again, so the record checked next would turn
  // null if a listener of the old layer were still registered.
  GameConnection::post(kConnPost_KickApply_success);
  EXPECT_TRUE(GameConfigure::shared().getPlayerAlly().is_object());
  EXPECT_FALSE(turnedTo(kTownId));
}

// quitUnion goes by the type of the map and not by whether a manager exists: type 7 leads back to
// the town with or without the layer, type 1 asks for no change.
TEST_F(UnionManagerTest, LeavingWithoutAManagerStillLeavesAGuildMapOnly) {
  struct Case {
    const char* what;
    std::int32_t type;
    bool withManager;
    bool turns;
  };
  const Case cases[] = {
      {"guild map with its layer", 7, true, true},
      {"guild map without a layer", 7, false, true},
      {"town", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnionManager::stopAll();
    showGuildMap(Idiom::Pad, true, c.type);
    if (c.withManager) UnionManager::checkStatus();
    UnionManager::quitUnion();
    EXPECT_EQ(manager(), nullptr);
    EXPECT_EQ(turnedTo(kTownId), c.turns);
  }
}

// Takes the map check through its three outcomes: off the guild map it tears down, for a player
// without a guild it sends him back, and for a member it puts up the layer.
TEST_F(UnionManagerTest, TheMapCheckStopsOffTheGuildMapSendsBackANonMemberAndShowsTheLayer) {
  // Off a guild map the manager goes and the pending action is forgotten.
  showGuildMap(Idiom::Pad, true, 1);
  // Stores 1 and makes the manager off the HUD, but the player then lands in the town. The request
  // must not survive to start the cat on some later visit.
  UnionManager::doUnionAction(1);
  ASSERT_NE(manager(), nullptr);
  arriveOn(kTownId, 1);
  EXPECT_EQ(manager(), nullptr);
  EXPECT_EQ(UnionManager::pendingAction(), 0);

  // A player without a guild is sent back and no layer is made.
  UnionManager::stopAll();
  // The last argument takes the player's guild away, while type 7 still makes this the guild map.
  showGuildMap(Idiom::Pad, true, 7, false);
  UnionManager::checkStatus();
  EXPECT_EQ(manager(), nullptr);
  EXPECT_TRUE(turnedTo(kTownId));
  EXPECT_FALSE(UnionManager::checkIsUnionMember());

  // A member arriving by any road: the layer, no action.
  showGuildMap(Idiom::Pad, true, 7, true);
  EXPECT_TRUE(UnionManager::checkIsUnionMember());
  UnionManager::checkStatus();
  ASSERT_NE(manager(), nullptr);
  EXPECT_EQ(manager()->parent(), GameUI::shared());
  EXPECT_EQ(manager()->currentAction(), nullptr);
  // A second check keeps the one layer.
  UnionManager* layer = manager();
  UnionManager::checkStatus();
  EXPECT_EQ(manager(), layer);
  // Looking the layer up by tag and getting the same pointer shows that the second check neither
  // replaced it nor took it off the HUD.
  EXPECT_EQ(GameUI::shared()->getChildByTag(UnionManager::kHudTag), layer);
}

}  // namespace
