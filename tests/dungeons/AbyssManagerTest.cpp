// The abyss tower's manager: entering and the floor record, the map check,
// doors, battles won and lost, the chest, the automatic climb and its restart
// timer, leaving, and the late replies the reply applier takes over.

#include <gtest/gtest.h>

#include "tests/dungeons/AbyssFixture.h"

namespace dungeonstest {
namespace {

using platform::Dict;
using platform::Value;

// Drives the tower's manager from entry to leaving against a fake socket. A test shows a floor
// map, enters with a chosen floor record, acts on the manager, then checks the requests sent, the
// record the manager holds and the figures and doors on the map. The manager, the last fought NPC,
// the battle's win flag and the arena switch are shared state, so tests that loop over cases drop
// the manager after each one. The map has to be shown before entering, because that also builds
// the HUD the manager hangs on and the player record rewards go into.
class AbyssManagerTest : public AbyssFixture {
 protected:
  static GameUI* hud() { return GameUI::existing(); }
  // Checks both directions, the manager's parent and the HUD's lookup by tag, so a layer that is
  // attached under another tag does not count. Without a manager or a HUD the answer is false.
  static bool layerOnHud() {
    AbyssManager* manager = AbyssManager::existing();
    return manager && hud() && manager->parent() == hud() &&
           hud()->getChildByTag(AbyssManager::kHudTag) == manager;
  }
  // Read from the player record, not from the manager, so a changed value shows that a reply's
  // rewards were merged there.
  static std::int64_t coin2() {
    return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin2"));
  }
  // A battle of the tower just won (or lost) against `npcId`.
  static void endBattleAgainst(AbyssManager* manager, std::int32_t npcId, bool won) {
    // endFightNpc takes no arguments: the opponent and the outcome reach it through the chosen id,
    // the static last fought id and FightManager's win flag, so all three are set before the call.
    manager->setChooseNpcId(npcId);
    AbyssManager::setLastFightNpcId(npcId);
    FightManager::shared()->setIsWin(won);
    manager->endFightNpc();
  }
};

TEST_F(AbyssManagerTest, EnteringReadsTheFloorAndLaysItOutOnTheSameMapOrTurnsToItsMap) {
  showFloorMap();
  // Entered by hand instead of through enterWith, so that the request can be checked before an
  // answer arrives. Type 0 is a plain read of the floor; the doors send 1 to 3.
  AbyssManager::enterAbyss();
  EXPECT_EQ(sentTypes("deepEnter"), (std::vector<int>{0}));
  // A refused record leaves the player where he is, with nothing laid out.
  answerAction("deepEnter", errorReply(5));
  ASSERT_NE(AbyssManager::existing(), nullptr);
  EXPECT_FALSE(layerOnHud());
  // Still -1, as no record has been taken over.
  EXPECT_EQ(AbyssManager::existing()->floorIndex(), -1);
  // A record without "d" too.
  AbyssManager::existing()->start();
  answerAction("deepEnter", R"({"s":1})");
  EXPECT_FALSE(layerOnHud());

  Dict record = floorRecord(3, {"gd2"});
  // The next three values differ from floorRecord's defaults, so the checks below prove they were
  // read from the reply.
  record["fsi"] = 1;
  record["autoTimes"] = 40;
  AbyssManager::existing()->start();
  answerAction("deepEnter", okReply(record));
  AbyssManager* manager = AbyssManager::existing();
  ASSERT_TRUE(layerOnHud());
  EXPECT_EQ(manager->zOrder(), AbyssManager::kHudZ);
  EXPECT_EQ(manager->floorIndex(), 3);
  EXPECT_EQ(manager->status(), 1);
  EXPECT_TRUE(manager->isFirstEnter());
  EXPECT_EQ(manager->autoTimes(), 40);
  EXPECT_EQ(manager->info(), record);
  EXPECT_FALSE(Game::shared()->isTurnning()) << "the floor's map is the one shown";

  // A record of another map turns to it; the map check after the load lays
  // it out.
  manager->start();
  answerAction("deepEnter", okReply(floorRecord(4, {"gd1", "gd2"}, 1, kOtherFloorMapId)));
  EXPECT_TRUE(Game::shared()->isTurnning());
  // The new floor number is already in place while the map is still turning, so the record is
  // stored before the map change ends.
  EXPECT_EQ(manager->floorIndex(), 4);
}

TEST_F(AbyssManagerTest, TheMapCheckEntersOnATowerMapAndDropsTheManagerElsewhere) {
  showFloorMap();
  // No manager on a tower map (the game started on one): the tower is
  // entered again.
  AbyssManager::checkStatus();
  ASSERT_NE(AbyssManager::existing(), nullptr);
  EXPECT_EQ(sentTypes("deepEnter"), (std::vector<int>{0}));
  answerAction("deepEnter", okReply(floorRecord(0, {"gd1", "gd2"})));
  ASSERT_TRUE(layerOnHud());
  // With the manager: laid out again, not added twice, nothing sent.
  AbyssManager* manager = AbyssManager::existing();
  AbyssManager::checkStatus();
  EXPECT_EQ(AbyssManager::existing(), manager);
  EXPECT_EQ(sentCount("deepEnter"), 1);
  int onHud = 0;
  // Counts by walking the children, because a lookup by tag returns a single node and would hide a
  // second copy of the layer.
  for (std::uint32_t i = 0; i < hud()->children()->count(); ++i) {
    onHud += hud()->children()->objectAtIndex(i) == manager ? 1 : 0;
  }
  EXPECT_EQ(onHud, 1);
  // Any other map type drops it.
  MapManager::shared()->setMapType(1);
  AbyssManager::checkStatus();
  EXPECT_EQ(AbyssManager::existing(), nullptr);
  EXPECT_EQ(hud()->getChildByTag(AbyssManager::kHudTag), nullptr);
}

TEST_F(AbyssManagerTest, DoorsAreOfferedByFloorAndEachAsksForItsOwnWay) {
  struct Case {
    const char* what;
    int floor;
    std::initializer_list<const char*> standing;
    bool first, second, back;
  };
  // With deepBossStart at 10, floor 12 is a boss floor and floor 3 is not. A guard's door shows
  // once its entry is gone from the record, the first door on a boss floor once "bid" is gone, and
  // the way back on the cases above floor 0.
  const Case cases[] = {
      {"hall, guards stand", 0, {"gd1", "gd2"}, false, false, false},
      {"hall, first guard beaten", 0, {"gd2"}, true, false, false},
      {"floor 3, second beaten", 3, {"gd1"}, false, true, true},
      {"floor 3, both beaten", 3, {}, true, true, true},
      {"boss floor, boss stands", 12, {"bid"}, false, false, true},
      {"boss floor, boss beaten", 12, {}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showFloorMap();
    enterWith(floorRecord(c.floor, c.standing));
    EXPECT_EQ(npcPlaced(AbyssManager::kDoorFirstNpc), c.first);
    EXPECT_EQ(npcPlaced(AbyssManager::kDoorSecondNpc), c.second);
    EXPECT_EQ(npcPlaced(AbyssManager::kDoorBackNpc), c.back);
    AbyssManager::stopAll();
  }

  // A door reached sends its own type and forgets the chosen NPC.
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {}));
  // Entering has already sent type 0 requests, so the comparison below starts after them.
  const std::size_t before = sentTypes("deepEnter").size();
  // The last id, 1001, is a guard and not a door, and falls back to type 0. No reply is fed
  // between the calls, yet each one sends: door requests do not wait for one another.
  for (const std::int32_t door :
       {AbyssManager::kDoorFirstNpc, AbyssManager::kDoorSecondNpc, AbyssManager::kDoorBackNpc, 1001}) {
    manager->setChooseNpcId(door);
    manager->didEnterDoor();
    EXPECT_EQ(manager->chooseNpcId(), -1);
  }
  const std::vector<int> types = sentTypes("deepEnter");
  EXPECT_EQ(std::vector<int>(types.begin() + static_cast<std::ptrdiff_t>(before), types.end()),
            (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(AbyssManagerTest, AWonBattleReportsTheFigureDropsItAndOpensItsDoor) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  ASSERT_TRUE(npcPlaced(1001)) << "the first guard stands on the floor";
  ASSERT_FALSE(npcPlaced(AbyssManager::kDoorFirstNpc));

  // A lost battle sends nothing and keeps the figure chosen.
  endBattleAgainst(manager, 1001, false);
  EXPECT_EQ(sentCount("deepFight"), 0);
  EXPECT_EQ(manager->chooseNpcId(), 1001);
  EXPECT_TRUE(npcPlaced(1001));

  endBattleAgainst(manager, 1001, true);
  EXPECT_EQ(sentTypes("deepFight"), (std::vector<int>{1}));
  EXPECT_EQ(manager->chooseNpcId(), -1);
  EXPECT_TRUE(manager->isEndFight());
  EXPECT_FALSE(npcPlaced(1001));
  EXPECT_TRUE(npcPlaced(AbyssManager::kDoorFirstNpc)) << "the first guard's door opens";
  // No reply to "deepFight" has been fed yet, so the manager itself takes the guard out of the
  // record, both its own entry and its name under "npc".
  EXPECT_FALSE(manager->info().contains("gd1"));
  EXPECT_FALSE(platform::dictValue(platform::get(manager->info(), "npc")).contains("gd1"));
  EXPECT_TRUE(platform::dictValue(platform::get(manager->info(), "npc")).contains("gd2"));

  // The second guard's figure type is 2; an NPC the record does not name
  // starts nothing.
  endBattleAgainst(manager, 1002, true);
  // 4242 is not among the names under "npc", so no figure type can be found for it and the list
  // stays at 1 and 2.
  endBattleAgainst(manager, 4242, true);
  EXPECT_EQ(sentTypes("deepFight"), (std::vector<int>{1, 2}));
}

TEST_F(AbyssManagerTest, TheBossOnTheTopFloorEndsTheClimbWithoutANewRecord) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(100, {"bid"}));
  endBattleAgainst(manager, 301, true);
  EXPECT_EQ(sentTypes("deepFight"), (std::vector<int>{3}));
  // The status changes on the local win, before the report is answered.
  EXPECT_EQ(manager->status(), AbyssManager::kStatusTopDone);
  // The one request counted is the entry itself.
  EXPECT_EQ(sentCount("deepEnter"), 1);
}

TEST_F(AbyssManagerTest, AFailedReportReadsTheFloorAgainAndAGoodOneRaisesTheBuff) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  endBattleAgainst(manager, 1001, true);
  // The floor read that follows this refusal stays unanswered, so the manager goes on with the
  // record it has, which still names the second guard for the next battle.
  answerAction("deepFight", errorReply(3));
  EXPECT_EQ(sentTypes("deepEnter"), (std::vector<int>{0, 0})) << "the server's floor is read again";
  EXPECT_EQ(platform::get(manager->info(), "buff"), Value(Dict{{"ATK", 150}})) << "no buff from a refusal";

  endBattleAgainst(manager, 1002, true);
  answerAction("deepFight", okReply(Dict{{"buff", Dict{{"ATK", 200}, {"HP", 40}}}}));
  // The reply's buff replaces the old one: ATK goes from 150 to 200, not to 350, and HP is new.
  EXPECT_EQ(platform::get(manager->info(), "buff"), Value(Dict{{"ATK", 200}, {"HP", 40}}));
  EXPECT_EQ(sentCount("deepEnter"), 2);
}

TEST_F(AbyssManagerTest, OneChestRequestAtATimeAndItsRewardsAreMergedFromData) {
  hooks_->errorText = [](int code) { return "error " + std::to_string(code); };
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {}));
  manager->openBox();
  // Dropped, because the first request is still unanswered.
  manager->openBox();
  EXPECT_EQ(sentCount("deepBox"), 1);
  EXPECT_TRUE(manager->isBoxRequestOut());
  answerAction("deepBox", errorReply(7));
  EXPECT_FALSE(manager->isBoxRequestOut()) << "a refusal frees the chest again";
  // A message may still be queued or already be on screen, so both are added up.
  EXPECT_GE(gameui::ShowItem::queuedCount() + static_cast<std::size_t>(gameui::ShowItem::tipsOnScreen()), 1u);

  manager->openBox();
  EXPECT_EQ(sentCount("deepBox"), 2);
  const Dict box{{"box", 0}, {"remain", 2}, {"total", 5}};
  answerAction("deepBox", okReply(Dict{{"data", Dict{{"coin2", 160}}}, {"box", box}}));
  // The reply carries the new total, not a gain: the player had 100 ingots and now has 160, not
  // 260.
  EXPECT_EQ(coin2(), 160);
  EXPECT_EQ(platform::get(manager->info(), "box"), Value(box));
  EXPECT_EQ(manager->status(), 1);

  // Above floor 99 an opened chest ends the climb.
  AbyssManager::stopAll();
  manager = enterWith(floorRecord(100, {}));
  manager->openBox();
  answerAction("deepBox", okReply(Dict{{"data", Dict{{"coin2", 170}}}, {"box", box}}));
  EXPECT_EQ(manager->status(), AbyssManager::kStatusTopDone);
}

TEST_F(AbyssManagerTest, TheAutomaticClimbIsRefusedAskedOrSentByTheRules) {
  struct Case {
    const char* what;
    int floor;
    std::initializer_list<const char*> standing;
    int status;
    std::int64_t ingots;
    bool remembered;
    bool arena;
    int toasts, alerts, sent;
  };
  // The columns after the name are floor, figures standing, status, ingots, remembered answer and
  // arena, then the expected toasts, alerts and requests. An open arena refuses silently, while
  // the other refusals show one toast.
  const Case cases[] = {
      {"allowed, asked first", 3, {"gd1", "gd2"}, 1, 100, false, false, 0, 1, 0},
      {"allowed, not asked again", 3, {"gd1", "gd2"}, 1, 100, true, false, 0, 0, 1},
      {"above the last auto floor", 9, {"gd1", "gd2"}, 1, 100, false, false, 1, 0, 0},
      {"climbing already", 3, {"gd1", "gd2"}, 2, 100, false, false, 1, 0, 0},
      // Floor 3 with both guards: 2 x (8 - 3 + 1) = 12 ingots.
      {"one ingot short", 3, {"gd1", "gd2"}, 1, 11, false, false, 1, 0, 0},
      {"just enough", 3, {"gd1", "gd2"}, 1, 12, true, false, 0, 0, 1},
      {"arena open", 3, {"gd1", "gd2"}, 1, 100, true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showFloorMap(Idiom::Pad, kFloorMapId, 6, c.ingots);
    // Has to follow showFloorMap, which writes the player record anew and resets this setting to
    // 0.
    GameConfigure::shared().recordPlayerSetting(AbyssManager::kNoRemindAutoKey, c.remembered ? 1 : 0);
    arenaOpen_ = c.arena;
    AbyssManager* manager = enterWith(floorRecord(c.floor, c.standing, c.status));
    // Clears messages left from entering or an earlier case, so that the count below is doAuto's
    // alone.
    gameui::ShowItem::stopAll();
    const int before = sentCount("deepAuto");
    manager->doAuto();
    EXPECT_EQ(static_cast<int>(gameui::ShowItem::queuedCount()) + gameui::ShowItem::tipsOnScreen(), c.toasts);
    EXPECT_EQ(gameui::AlertManager::hasAlertShared() ? 1 : 0, c.alerts);
    EXPECT_EQ(sentCount("deepAuto") - before, c.sent);
    arenaOpen_ = false;
    gameui::AlertManager::stopAll();
    AbyssManager::stopAll();
  }
}

TEST_F(AbyssManagerTest, MissingCostStillAsksAndTheHallCountsItselfWhileItsFirstGuardStands) {
  writeSettings(Dict{{"deepBossStart", "10"}, {"deepAutoFloor", "8"}, {"deepAutoCost", "2"}});
  showFloorMap(Idiom::Pad, kFloorMapId, 6, 0);
  AbyssManager* manager = enterWith(floorRecord(0, {"gd1"}));
  // Floors 0 to 8 at 2 ingots each: 2 x (8 - 0 + 1) = 18.
  EXPECT_EQ(manager->autoCost(), 18) << "f = 1 on the hall: nine floors";
  AbyssManager::stopAll();

  // Without "deepAutoCost" the price works out as 0, which the player's 0 ingots cover.
  writeSettings(Dict{{"deepBossStart", "10"}, {"deepAutoFloor", "8"}});
  manager = enterWith(floorRecord(0, {"gd1", "gd2"}));
  EXPECT_EQ(manager->autoCost(), 0);
  manager->doAuto();
  EXPECT_TRUE(gameui::AlertManager::hasAlertShared()) << "a cost of 0 passes the ingot test and asks";
}

TEST_F(AbyssManagerTest, OneAutomaticClimbAtATimeAndItsReplyStartsTheCountdown) {
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  // doAutoFinal sends without asking for confirmation; the second call is dropped while the first
  // is unanswered.
  manager->doAutoFinal();
  manager->doAutoFinal();
  EXPECT_EQ(sentCount("deepAuto"), 1);
  answerAction("deepAuto", R"({"s":0})");
  EXPECT_FALSE(manager->isAutoRequestOut());
  EXPECT_EQ(manager->status(), 1);

  manager->doAutoFinal();
  // "wasteTimes" becomes the seconds left to climb, and "data" is merged into the player record.
  answerAction("deepAuto", okReply(Dict{{"wasteTimes", 90}, {"data", Dict{{"coin2", 88}}}}));
  EXPECT_EQ(manager->status(), AbyssManager::kStatusAuto);
  EXPECT_TRUE(manager->isAutoFight());
  EXPECT_EQ(coin2(), 88);
  EXPECT_FALSE(GameLayer::shared()->isTouchEnabled()) << "map touches are off while climbing";
  // Only the countdown's tick takes seconds off, not the refresh.
  EXPECT_EQ(manager->autoTimes(), 90);
  manager->showInfo();
  EXPECT_EQ(manager->autoTimes(), 90);
  // Two one-second ticks pass, so 90 becomes 88; the extra 0.05 s keeps the second tick clear of
  // the boundary.
  advance(2.05);
  EXPECT_EQ(manager->autoTimes(), 88);
}

TEST_F(AbyssManagerTest, TheRestartAfterAnAutomaticClimbDiesWhenThePlayerLeaves) {
  showFloorMap();
  // Ten minutes of climbing left: the countdown's own end stays away.
  Dict climbing = floorRecord(3, {"gd1", "gd2"}, 2);
  climbing["autoTimes"] = 600;
  AbyssManager* manager = enterWith(climbing);
  // Put there by hand, so that its absence later shows that the restart cleared the floor.
  NPCManager::shared()->addNPCById(1001, CGPoint{6, 10}, 1);
  manager->scheduleRestart();
  // The restart comes after 2 s: nothing is sent at 1.9 s, and the request is out at 2.1 s.
  advance(1.9);
  EXPECT_EQ(sentCount("deepEnter"), 1);
  advance(0.2);
  EXPECT_EQ(sentTypes("deepEnter"), (std::vector<int>{0, 0}));
  EXPECT_TRUE(GameLayer::shared()->isTouchEnabled());
  EXPECT_FALSE(npcPlaced(1001)) << "the floor is rebuilt from the new record";

  manager = enterWith(climbing);
  manager->scheduleRestart();
  advance(1.0);
  // Leaves halfway through the 2 s wait; the 3 s that follow run well past the moment the restart
  // would have fired.
  AbyssManager::quitAbyss();
  advance(3.0);
  // The three are the first entry, the restart above and the second entry.
  EXPECT_EQ(sentCount("deepEnter"), 3) << "no new record asked for after leaving";
  EXPECT_EQ(AbyssManager::existing(), nullptr);
}

TEST_F(AbyssManagerTest, LeavingDropsTheLayerAndReturnsUnlessTheArenaOrAPhoneWindowHoldsIt) {
  struct Case {
    const char* what;
    Idiom idiom;
    bool arena;
    bool window;
    bool leaves;
  };
  const Case cases[] = {
      {"pad", Idiom::Pad, false, false, true},
      {"pad with a window", Idiom::Pad, false, true, true},
      {"phone with a window", Idiom::Phone, false, true, false},
      {"arena open", Idiom::Pad, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    showFloorMap(c.idiom);
    AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
    // Switched off first, so that finding touches enabled afterwards proves that leaving turned
    // them on.
    GameLayer::shared()->setTouchEnabled(false);
    arenaOpen_ = c.arena;
    // A child of the shared Window node stands for an open window; it holds the player on the
    // phone but not on the pad.
    if (c.window) gameui::Window::shared()->addChild(VxLayer::node(), 0, 30);
    manager->doClose();
    EXPECT_EQ(AbyssManager::existing() == nullptr, c.leaves);
    EXPECT_EQ(Game::shared()->isTurnning(), c.leaves);
    if (c.leaves) {
      EXPECT_EQ(hud()->getChildByTag(AbyssManager::kHudTag), nullptr);
      EXPECT_TRUE(GameLayer::shared()->isTouchEnabled());
    }
    arenaOpen_ = false;
    gameui::Window::shared()->removeAllChildrenWithCleanup(true);
    AbyssManager::stopAll();
    // The map change begun by leaving is not played out here, and its flag would otherwise carry
    // over into the next case's check.
    Game::shared()->setIsTurnning(false);
  }
}

TEST_F(AbyssManagerTest, LateChestAndAutomaticClimbRepliesReachTheRecordThroughTheApplier) {
  // The applier has to be running before the replies arrive, since after quitAbyss no manager is
  // left to take them.
  GameConnectionHelper::shared().start();
  showFloorMap();
  AbyssManager* manager = enterWith(floorRecord(3, {"gd1", "gd2"}));
  manager->openBox();
  manager->doAutoFinal();
  // Both requests are still out at this point, which is what makes their replies late.
  AbyssManager::quitAbyss();
  // Server replies name their action.
  answerAction("deepBox", platform::toJson(
                              Dict{{"s", 1},
                                   {"f", "deepBox"},
                                   {"d", Dict{{"data", Dict{{"coin2", 140}}}, {"box", Dict{{"box", 0}}}}}}));
  EXPECT_EQ(coin2(), 140);
  answerAction(
      "deepAuto",
      platform::toJson(Dict{
          {"s", 1}, {"f", "deepAuto"}, {"d", Dict{{"wasteTimes", 90}, {"data", Dict{{"coin2", 120}}}}}}));
  EXPECT_EQ(coin2(), 120);
  // Just the contents of "data" go into the player record; "wasteTimes" stands beside it and must
  // stay out.
  EXPECT_FALSE(GameConfigure::shared().getPlayerInfo().contains("wasteTimes"));
}

}  // namespace
}  // namespace dungeonstest
