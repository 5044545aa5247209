// The step runner on the virtual clock, with the real quest manager and its
// proxies, on the roles fixture's open map (map 1001, 20 x 20 tiles of 64
// points, the own player at tile (3, 3)): which steps start by themselves,
// the walks and their banner, battles after a walk to an NPC, the hand-over
// between steps, and the battle's result.

#include "quest/Task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "engine/input/VxLayer.h"
#include "battle/FightManager.h"
#include "data/GameDB.h"
#include "platform/foundation/RunLoop.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "tests/data/WorldStoreTestSupport.h"
#include "tests/world/RolesFixture.h"
#include "ui/InfoAlert.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameNPC.h"
#include "world/NPCManager.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"

namespace questtest {
namespace {

using platform::Dict;
using platform::List;
using platform::Value;

class TaskStepTest : public worldtest::RolesFixture {
 protected:
  static constexpr std::int32_t kUserTaskId = 501;
  static constexpr std::int32_t kQuestId = 1;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConfigure::StaticRows rows = worldtest::staticRows();
    rows.task = [this](std::int64_t type, std::int64_t id) {
      return type == 1 && id == kQuestId ? questRow_ : Value();
    };
    GameConfigure::shared().setStaticRows(std::move(rows));
    GameNPC::setRowSource([](std::int32_t) {
      return Value(Dict{{"name", "npc"}, {"offset", 10}, {"isShowName", 1}, {"dir", 2}, {"body", 1}, {"msg", "hi"}});
    });
    showPlayer();
    manager_ = TaskManager::shared();
  }

  void TearDown() override {
    task_ = nullptr;
    TaskTalk::stopAll();
    TaskManager::stopAll();
    UnlockAlert::removeAlert();
    FightManager::stopAll();
    StageManager::stopAll();
    gameui::MovingAlert::removeBanner();
    gameui::Window::stopAll();
    GameLoading::urgentHide();
    Game::stopAll();
    GameNPC::setRowSource(nullptr);
    RolesFixture::TearDown();
  }

  // The running quest over these steps, at `step`.
  Task* running(const List& steps, std::int32_t step = 0, std::int32_t status = 0) {
    questRow_ = Dict{{"type", 1},
                     {"icon", 3},
                     {"step", platform::toJson(Dict{{"count", static_cast<std::int64_t>(steps.size())}, {"step", steps}})}};
    task_ = Task::TaskWithData(
        Dict{{"id", kUserTaskId}, {"tid", kQuestId}, {"step", step}, {"status", status}, {"isRun", true}});
    manager_->setRuningTask(task_.get());
    return task_.get();
  }
  static Value stepOf(std::int32_t action, Value data = Dict(), std::int32_t autoRun = 0) {
    return Dict{{"action", action}, {"auto", autoRun}, {"data", std::move(data)}};
  }

  // The clock moves by exactly this much and the due timers fire.
  void tick(double seconds) {
    clock_.advance(seconds);
    platform::RunLoop::main().runOnce();
  }
  bool wasSent(std::string_view action) const {
    const std::vector<std::string> all = actions();
    return std::find(all.begin(), all.end(), action) != all.end();
  }
  std::int32_t countSent(std::string_view action) const {
    const std::vector<std::string> all = actions();
    return static_cast<std::int32_t>(std::count(all.begin(), all.end(), action));
  }
  // Steps the frames until `done` holds. While the player stands, real time
  // is given to the path search of a walk that is to begin (it runs on its
  // own thread, behind any search of an earlier walk).
  bool walkUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 40000; ++i) {
      if (done()) return true;
      RolePlayer* player = RoleManager::shared()->player();
      if (player && !player->isMoving()) {
        platform::RunLoop::main().runUntil([&] { return player->isMoving() || done(); }, 0.02);
      }
      step();
    }
    return done();
  }
  GameNPC* placeNpc(std::int32_t npcId, CGPoint tile) { return NPCManager::shared()->addNPCById(npcId, tile, 1); }
  static CGPoint playerPosition() { return RoleManager::shared()->player()->position(); }

  Value questRow_;
  Ref<Task> task_;
  TaskManager* manager_ = nullptr;
};

// ---- Starting

TEST_F(TaskStepTest, AtTheStartOnlyNpcAndMapStepsRunByThemselves) {
  struct Case {
    std::int32_t action;
    const char* request;  // what the step sends once it runs
    bool runsByItself;
  };
  for (const Case& c : {Case{4, "mapUpdate", true},
                        Case{12, "worldMap", true},
                        Case{13, "worldMap", true},
                        Case{5, "mapUpdate", false},
                        Case{6, "mapUpdate", false}}) {
    SCOPED_TRACE(c.action);
    socket_.writes.clear();
    Task* task = running({stepOf(c.action, Dict{{"npcId", 5}, {"mapId", kMapId}, {"point", "{4, 4}"},
                                                {"direction", 1}, {"cid", 1}, {"mid", 1010}})});
    task->start();
    tick(0.007);
    tick(0.002);  // 0.009 s: the step runs, its operation 0.05 s later
    tick(Task::kStepOperationDelay - 0.002);
    EXPECT_FALSE(wasSent(c.request));
    tick(0.004);
    EXPECT_EQ(wasSent(c.request), c.runsByItself);
    // The tracker's tap runs one that waits.
    task->doTask();
    tick(Task::kStepOperationDelay + 0.001);
    EXPECT_TRUE(wasSent(c.request));
    TaskManager::stopAll();
    manager_ = TaskManager::shared();
  }
}

TEST_F(TaskStepTest, ATalkStepWithoutAutoWaitsForTheTap) {
  Task* task = running({stepOf(1, List{Dict{{"nid", 0}, {"rid", 0}, {"msg", "hello"}}})});
  task->start();
  advance(1.0);
  EXPECT_FALSE(task->isDoingStep());
  EXPECT_EQ(task->currentAction(), 1);
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_TRUE(task->isDoingStep());
}

TEST_F(TaskStepTest, TappingWhileTheStepsDialogueIsOnScreenDoesNothing) {
  Task* task = running({stepOf(1, List{Dict{{"nid", 0}, {"rid", 0}, {"msg", "hello"}}}), stepOf(1)});
  task->start();
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  ASSERT_TRUE(TaskTalk::isTalking());
  ASSERT_TRUE(task->isDoingStep());
  task->doTask();  // running the step again would first mark it not under way
  EXPECT_TRUE(task->isDoingStep());
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_TRUE(TaskTalk::isTalking());
  EXPECT_EQ(task->currentAction(), 1);
  TaskTalk::stopAll();
}

// A tracker tap during the walk to the NPC runs the step again after its
// short delay; when the walk arrives within that delay, the dialogue opens
// first. The late run must leave it alone, so that its end still ends the
// step. (Here the player stands by the NPC, so that each run's walk ends at
// once: the first run opens the dialogue, the second comes after it.)
TEST_F(TaskStepTest, ATalkStepRunAgainWhileItsDialogueIsOpenLeavesItToEndTheStep) {
  GameNPC* npc = placeNpc(7, CGPoint{10, 10});
  ASSERT_NE(npc, nullptr);
  RoleManager::shared()->player()->setPosition(npc->getPlayerPoint());
  const Value talk = Dict{{"action", 1},
                          {"auto", 0},
                          {"data", List{Dict{{"nid", 7}, {"rid", 0}, {"msg", "hello"}}}},
                          {"ret", Dict{{"mid", kMapId}, {"nid", 7}}}};
  Task* task = running({talk, stepOf(2, Dict{{"mapId", kMapId}, {"point", "{15, 3}"}})});
  task->start();
  task->doTask();
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  ASSERT_TRUE(TaskTalk::isTalking());
  EXPECT_TRUE(task->isDoingStep());
  TaskTalk::existing()->endTalk();
  advance(TaskManager::kEndStepDelay + kStep);
  EXPECT_EQ(task->step(), 1) << "the dialogue's end ended the step";

  // Another dialogue on screen when the step runs: the step waits for the
  // tap after it.
  Task* again = running({talk});
  again->start();
  TaskTalk::show(List{Dict{{"nid", 0}, {"rid", 0}, {"msg", "a stage line"}}}, nullptr, {});
  again->runStep();
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_FALSE(again->isDoingStep());
  TaskTalk::stopAll();
  again->doTask();
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_TRUE(TaskTalk::isTalking());
  EXPECT_TRUE(again->isDoingStep());
}

TEST_F(TaskStepTest, AnAutomaticStepRightAfterEnteringWaitsForOneTap) {
  Game::shared()->setBStartGame(true);
  Task* task = running({stepOf(4, Dict{{"npcId", 5}, {"mapId", kMapId}, {"point", "{4, 4}"}}, 1)});
  task->start();
  advance(1.0);
  EXPECT_FALSE(wasSent("mapUpdate"));
  EXPECT_FALSE(Game::existing()->bStartGame());  // cleared by the first start that saw it
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_EQ(countSent("mapUpdate"), 1);

  // Without the flag an automatic step runs at once (a new manager: the
  // first one still waits for its reply).
  socket_.writes.clear();
  TaskManager::stopAll();
  manager_ = TaskManager::shared();
  task = running({stepOf(4, Dict{{"npcId", 5}, {"mapId", kMapId}, {"point", "{4, 4}"}}, 1)});
  task->start();
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_EQ(countSent("mapUpdate"), 1);
}

// The tracker's tap that starts a waiting quest is the tap its first step
// waits for: the step is carried out at once. Started otherwise, it waits.
TEST_F(TaskStepTest, TheTapThatStartsAWaitingQuestCarriesOutItsFirstStep) {
  placeNpc(5, CGPoint{12, 3});
  struct Case {
    const char* what;
    Value step;
    bool byPlayer;
    bool startGame;  // right after entering the game
  };
  const Value toNpc = stepOf(3, Dict{{"mapId", kMapId}, {"npcId", 5}});
  const Value walk = stepOf(2, Dict{{"mapId", kMapId}, {"point", "{9, 9}"}});
  const Value talk = stepOf(1, List{Dict{{"nid", 0}, {"rid", 0}, {"msg", "hello"}}});
  const Value automatic = stepOf(4, Dict{{"npcId", 6}, {"mapId", kMapId}, {"point", "{4, 4}"}}, 1);
  for (const Case& c :
       {Case{"a walk to an NPC", toNpc, true, false}, Case{"a walk", walk, true, false},
        Case{"a dialogue", talk, true, false}, Case{"an automatic step", automatic, true, true},
        Case{"a walk started by the game", toNpc, false, false},
        Case{"an automatic step right after entering", automatic, false, true}}) {
    SCOPED_TRACE(c.what);
    socket_.writes.clear();
    Task* task = running({c.step, stepOf(1)});
    manager_->setRuningTask(nullptr);
    manager_->setReadyTask(task);
    Game::shared()->setBStartGame(c.startGame);
    manager_->startUserReadyTask(c.byPlayer);
    advance(Task::kStepOperationDelay + kStep);
    EXPECT_EQ(task->isDoingStep(), c.byPlayer);
    EXPECT_EQ(manager_->proxyTaskId() == kQuestId, c.byPlayer);
    TaskTalk::stopAll();
    TaskManager::stopAll();
    RoleManager::shared()->stopMovePlayer();
    gameui::MovingAlert::removeBanner();
    manager_ = TaskManager::shared();
  }
}

// A step that comes while the map is still loading waits for it to be
// shown: an NPC added and its effect are seen, not played behind the
// loading screen. The map shown carries it out.
TEST_F(TaskStepTest, AStepWaitsForAMapStillLoadingAndRunsOnceItIsShown) {
  Game::shared()->setIsInGameing(true);
  MapManager::shared()->setIsLoadMapOver(false);
  Task* task = running({stepOf(4, Dict{{"npcId", 6}, {"mapId", kMapId}, {"point", "{4, 4}"}}, 1), stepOf(1)});
  task->start();
  advance(1.0);
  EXPECT_FALSE(wasSent("mapUpdate"));
  EXPECT_TRUE(task->waitsForMap());
  task->doTask();  // a tap while it loads changes nothing
  advance(1.0);
  EXPECT_FALSE(wasSent("mapUpdate"));

  MapManager::shared()->setIsLoadMapOver(true);
  manager_->checkStepStatusByOver();  // the world scene: the map is shown
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_EQ(countSent("mapUpdate"), 1);
  EXPECT_FALSE(task->waitsForMap());
  Game::shared()->setIsInGameing(false);
}

TEST_F(TaskStepTest, ADoneQuestDoesNothing) {
  Task* task = running({stepOf(4, Dict{{"npcId", 5}, {"mapId", kMapId}}, 1)}, 0, Task::kStatusDone);
  task->start();
  task->runStep();
  task->doTask();
  advance(1.0);
  EXPECT_TRUE(socket_.writes.empty());
  EXPECT_FALSE(task->checkRuningData());
}

TEST_F(TaskStepTest, APendingStepOperationGoesWithItsQuest) {
  Task* task = running({stepOf(4, Dict{{"npcId", 5}, {"mapId", kMapId}, {"point", "{4, 4}"}})});
  task->start();
  manager_->setRuningTask(nullptr);
  task_ = nullptr;
  advance(1.0);
  EXPECT_FALSE(wasSent("mapUpdate"));
}

// ---- Walks

TEST_F(TaskStepTest, AWalkFartherThan80PointsShowsTheWalkingBanner) {
  // The player stands on tile (3, 3); tiles are 64 points wide.
  for (const auto& [point, banner] : {std::pair<const char*, bool>{"{4, 3}", false}, {"{5, 3}", true}}) {
    SCOPED_TRACE(point);
    Task* task = running({stepOf(2, Dict{{"mapId", kMapId}, {"point", point}})});
    task->start();
    EXPECT_FALSE(gameui::MovingAlert::isShowing());
    task->doTask();
    advance(Task::kStepOperationDelay + kStep);
    EXPECT_TRUE(task->isDoingStep());
    EXPECT_EQ(gameui::MovingAlert::isShowing(), banner);
    gameui::MovingAlert::removeBanner();
    RoleManager::shared()->stopMovePlayer();
  }
}

TEST_F(TaskStepTest, AWalkToPointZeroLeadsToTheMapsStartPointAndEndsOnArrival) {
  countSearches();
  Task* task = running({stepOf(2, Dict{{"mapId", kMapId}, {"point", "{0, 0}"}}), stepOf(1)});
  task->start();
  const int searchesBefore = delivered_;
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  ASSERT_TRUE(searched(searchesBefore + 1));  // the walk's path, found on its own thread
  // The walk goes to the start tile (10, 10), which is the step's own walk.
  EXPECT_TRUE(task->checkMoveToNpc(CGPoint{10, 10}));
  EXPECT_FALSE(task->checkMoveToNpc(CGPoint{0, 0}));
  ASSERT_TRUE(walkUntil([&] { return task->currentAction() != 2; }));
  const CGPoint end = MapManager::shared()->getPositionToTile(playerPosition());
  EXPECT_EQ(end.x, 10);
  EXPECT_EQ(end.y, 10);
  EXPECT_FALSE(gameui::MovingAlert::isShowing());  // gone with the step's end
}

TEST_F(TaskStepTest, AWalkElsewhereDuringAQuestWalkLeavesTheStepToTheTap) {
  gameworld::ScopedWorldHooks hooks;
  hooks->checkTaskWalk = [](const platform::Point& tile) {
    if (Task* task = TaskManager::shared()->runingTask()) task->checkPlayerWalk(tile);
  };
  const auto playerTile = [] { return MapManager::shared()->getPositionToTile(playerPosition()); };
  countSearches();
  Task* task = running({stepOf(2, Dict{{"mapId", kMapId}, {"point", "{15, 3}"}}), stepOf(1)});
  task->start();
  const int questSearchesBefore = delivered_;
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  ASSERT_TRUE(searched(questSearchesBefore + 1));
  EXPECT_TRUE(task->isDoingStep());
  EXPECT_TRUE(gameui::MovingAlert::isShowing());

  // The player taps the map elsewhere: the step waits, and arriving there
  // does not end it.
  const int searchesBefore = delivered_;
  RoleManager::shared()->movePlayerTo(centre(3, 8));
  EXPECT_FALSE(task->isDoingStep());
  EXPECT_FALSE(gameui::MovingAlert::isShowing());
  ASSERT_TRUE(searched(searchesBefore + 1));  // the new walk's path, found on its own thread
  ASSERT_TRUE(walkUntil([&] {
    return playerTile().x == 3 && playerTile().y == 8 && !RoleManager::shared()->player()->isMoving();
  }));
  advance(1.0);
  EXPECT_EQ(task->step(), 0);
  EXPECT_EQ(task->currentAction(), 2);

  // The tracker tap walks again, and this walk ends the step.
  const int againBefore = delivered_;
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  ASSERT_TRUE(searched(againBefore + 1));
  ASSERT_TRUE(walkUntil([&] { return task->currentAction() != 2; }));
  EXPECT_EQ(playerTile().x, 15);
  EXPECT_EQ(playerTile().y, 3);
}

// A tap on an NPC that a tap only selects starts no walk, but the player has
// tapped elsewhere: the quest walk goes on without ending the step, which
// waits for the tracker's tap, as after a tap on the ground.
TEST_F(TaskStepTest, ATapOnAnNpcThatOnlySelectsDuringAQuestWalkLeavesTheStepToTheTap) {
  gameworld::ScopedWorldHooks hooks;
  hooks->checkTaskWalk = [](const platform::Point& tile) {
    if (Task* task = TaskManager::shared()->runingTask()) task->checkPlayerWalk(tile);
  };
  GameNPC::setRowSource([](std::int32_t) {
    return Value(Dict{{"name", "npc"}, {"offset", 10}, {"dir", 2}, {"body", 1}, {"func", "6:0"}});
  });
  GameNPC* npc = placeNpc(8, CGPoint{5, 9});
  ASSERT_NE(npc, nullptr);
  advance(1.5);  // the world layer takes touches a moment after it shows
  Task* task = running({stepOf(2, Dict{{"mapId", kMapId}, {"point", "{15, 3}"}}), stepOf(1)});
  task->start();
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_TRUE(walkUntil([player] { return player->isMoving(); }));
  ASSERT_TRUE(task->isDoingStep());

  const CGPoint content = GameLayer::shared()->content()->position();
  tap(CGPoint{npc->position().x + content.x, npc->position().y + 30 + content.y});
  ASSERT_TRUE(npc->isSelected());
  EXPECT_FALSE(task->isDoingStep());
  EXPECT_FALSE(gameui::MovingAlert::isShowing());
  ASSERT_TRUE(walkUntil([player] { return !player->isMoving() && !player->isSeekingPath(); }));
  advance(1.0);
  EXPECT_EQ(task->step(), 0) << "the walk the player turned from ended the step";
  EXPECT_EQ(task->currentAction(), 2);
}

// The tracker's walk to the NPC of a talk step: the dialogue opens when the
// player stands by the NPC, never on the way; a walk the player cuts short
// (a tap beside him, a tap on a tile no path reaches) opens no dialogue,
// and the tracker's next tap walks again.
TEST_F(TaskStepTest, ATalkStepsDialogueOpensOnlyWhereThePlayerStandsByItsNpc) {
  GameNPC* npc = placeNpc(7, CGPoint{14, 2});
  ASSERT_NE(npc, nullptr);
  const CGPoint standPoint = npc->getPlayerPoint();
  const Value talk = Dict{{"action", 1},
                          {"auto", 0},
                          {"data", List{Dict{{"nid", 7}, {"rid", 0}, {"msg", "hello"}}}},
                          {"ret", Dict{{"mid", kMapId}, {"nid", 7}}}};
  struct Case {
    const char* what;
    // Where the player taps on the way; none: he goes all the way.
    std::optional<CGPoint> tapAt;
  };
  const Case cases[] = {
      {"all the way", std::nullopt},
      {"a tap beside him", CGPoint{-1, -1}},
      {"a tap on a tile no path reaches", CGPoint{40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaskTalk::stopAll();
    RolePlayer* player = RoleManager::shared()->player();
    player->stopMove();
    player->setPosition(centre(3, 3));
    Task* task = running({talk, stepOf(2, Dict{{"mapId", kMapId}, {"point", "{15, 3}"}})});
    task->start();
    task->doTask();
    advance(Task::kStepOperationDelay + kStep);
    ASSERT_TRUE(walkUntil([player] { return player->isMoving(); }));
    advance(0.3);
    if (c.tapAt) {
      const CGPoint at = c.tapAt->x < 0 ? player->position() : centre(c.tapAt->x, c.tapAt->y);
      RoleManager::shared()->movePlayerTo(at);
      ASSERT_TRUE(walkUntil([player] { return !player->isMoving() && !player->isSeekingPath(); }));
      advance(1.0);
      EXPECT_FALSE(TaskTalk::isTalking()) << "the dialogue opened where the player did not stand by the NPC";
      EXPECT_EQ(task->currentAction(), 1);
      // The tracker's tap walks to the NPC again.
      task->doTask();
      advance(Task::kStepOperationDelay + kStep);
    }
    ASSERT_TRUE(walkUntil([&standPoint] {
      EXPECT_FALSE(TaskTalk::isTalking() && !RoleManager::shared()->playerIsOnPoint(standPoint))
          << "the dialogue opened on the way";
      return TaskTalk::isTalking();
    }));
    EXPECT_TRUE(RoleManager::shared()->playerIsOnPoint(standPoint));
    EXPECT_FALSE(player->isMoving());
  }
}

// A talk that names no map is held by its NPC on the map the player is on:
// the NPC it names, or, naming none, the NPC the step before walked to (that
// step may have ended before the game was entered again, with the player
// back at the map's start). Without such an NPC here the dialogue opens
// where the player stands.
TEST_F(TaskStepTest, ATalkWithoutAMapOpensByItsNpcOnThisMap) {
  GameNPC* npc = placeNpc(7, CGPoint{14, 2});
  ASSERT_NE(npc, nullptr);
  const CGPoint standPoint = npc->getPlayerPoint();
  const auto talkStep = [](std::int32_t npcId) {
    return Value(Dict{{"action", 1},
                      {"auto", 0},
                      {"data", List{Dict{{"nid", 7}, {"rid", 0}, {"msg", "hello"}}}},
                      {"ret", Dict{{"mid", 0}, {"nid", npcId}}}});
  };
  const Value walkTo7 = stepOf(3, Dict{{"mapId", kMapId}, {"npcId", 7}});
  const Value walkTo7Elsewhere = stepOf(3, Dict{{"mapId", kMapId + 1}, {"npcId", 7}});
  const Value effect = stepOf(7, Dict{{"eid", 1}});
  struct Case {
    const char* what;
    List steps;  // the talk is the second step
    bool byTheNpc;
  };
  const Case cases[] = {
      {"names its NPC", {effect, talkStep(7)}, true},
      {"names none after the walk to the NPC", {walkTo7, talkStep(0)}, true},
      {"names an NPC not on this map", {walkTo7, talkStep(99)}, false},
      {"names none after no walk", {effect, talkStep(0)}, false},
      {"names none after a walk to an NPC of another map", {walkTo7Elsewhere, talkStep(0)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaskTalk::stopAll();
    TaskManager::stopAll();  // with the step guard of the case before
    manager_ = TaskManager::shared();
    RolePlayer* player = RoleManager::shared()->player();
    player->stopMove();
    player->setPosition(centre(3, 3));
    Task* task = running(c.steps, 1);
    task->start();
    task->doTask();
    advance(Task::kStepOperationDelay + kStep);
    if (!c.byTheNpc) {
      EXPECT_TRUE(TaskTalk::isTalking()) << "the dialogue opens where the player stands";
      EXPECT_EQ(playerPosition(), centre(3, 3));
      continue;
    }
    EXPECT_FALSE(TaskTalk::isTalking()) << "the dialogue opened far from the NPC";
    ASSERT_TRUE(walkUntil([&standPoint] {
      EXPECT_FALSE(TaskTalk::isTalking() && !RoleManager::shared()->playerIsOnPoint(standPoint))
          << "the dialogue opened on the way";
      return TaskTalk::isTalking();
    }));
    EXPECT_TRUE(RoleManager::shared()->playerIsOnPoint(standPoint));
    EXPECT_TRUE(npc->isSelected());
  }
}

TEST_F(TaskStepTest, AWalkToAMissingNpcWaitsForTheTap) {
  Task* task = running({stepOf(3, Dict{{"mapId", kMapId}, {"npcId", 99}})});
  task->start();
  task->doTask();
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_FALSE(task->isDoingStep());
  EXPECT_EQ(task->currentAction(), 3);
  EXPECT_FALSE(RoleManager::shared()->player()->isMoving());
}

// ---- Stages

// During the stage's own step the tracker's tap walks the player on to the
// next monster, the first not beaten yet, and runs nothing else.
TEST_F(TaskStepTest, ATapDuringARunningStageWalksThePlayerToTheNextMonster) {
  gameworld::ScopedWorldHooks hooks;
  hooks->checkStageMonsterInit = [] { return true; };
  GameDB& db = *GameDB::shared();
  ASSERT_TRUE(
      db.writeDB(Dict{{"301", Dict{{"id", 301}, {"type", 1}, {"offset", 10}, {"body", 1}}}}, "monster"));
  ASSERT_TRUE(db.writeDB(
      Dict{{"1", Dict{{"id", 1}, {"mapId", kMapId}, {"monster", "301:{15, 15}:1|301:{5, 17}:2"}}}}, "stage"));
  GameConfigure::shared().setUserStage(1, 1);  // the first monster is beaten
  StageManager* stage = StageManager::shared();
  stage->checkStageOnInit();
  countSearches();
  Task* task = running({stepOf(9, Dict{{"sid", 1}})});
  task->start();
  advance(1.0);
  ASSERT_EQ(stage->getTracePoint(), (CGPoint{5, 17}));
  EXPECT_FALSE(RoleManager::shared()->player()->isMoving());

  const int searchesBefore = delivered_;
  task->doTask();
  ASSERT_TRUE(searched(searchesBefore + 1));  // the walk's path, found on its own thread
  EXPECT_EQ(moves(), std::vector<std::string>{"{5, 17}"});
  EXPECT_TRUE(RoleManager::shared()->player()->isMoving());
  EXPECT_EQ(RoleManager::shared()->player()->targetPoint(), centre(5, 17));
  advance(Task::kStepOperationDelay + kStep);
  EXPECT_EQ(task->currentAction(), 9);
  EXPECT_EQ(StageManager::currentStageId(), 1);
}

// ---- Battles

TEST_F(TaskStepTest, ABattleWithoutAWalkToAnNpcStartsHalfASecondLaterWhereThePlayerStands) {
  Task* task = running({stepOf(1), stepOf(10, Dict{{"fid", 7}})}, 1);
  task->start();
  task->doTask();
  tick(Task::kStepOperationDelay + 0.001);
  tick(Task::kFightWithoutWalkDelay - 0.002);
  EXPECT_EQ(FightManager::currentFightId(), 0);
  tick(0.002);
  EXPECT_EQ(FightManager::currentFightId(), 7);
  EXPECT_TRUE(task->isDoingStep());
}

TEST_F(TaskStepTest, ABattleAfterAWalkToAnNpcWalksToTheNpcFirst) {
  placeNpc(5, CGPoint{12, 3});
  countSearches();
  Task* task = running({stepOf(3, Dict{{"mapId", kMapId}, {"npcId", 5}}), stepOf(10, Dict{{"fid", 7}})}, 1);
  task->start();
  const int searchesBefore = delivered_;
  task->doTask();
  advance(Task::kStepOperationDelay + Task::kFightWithoutWalkDelay + kStep);
  EXPECT_EQ(FightManager::currentFightId(), 0);
  ASSERT_TRUE(searched(searchesBefore + 1));  // the walk's path, found on its own thread
  ASSERT_TRUE(walkUntil([] { return FightManager::currentFightId() == 7; }));
  const CGPoint stand = NPCManager::shared()->getNPCPointById(5);
  EXPECT_LT(RoleManager::shared()->getPointDistanceWithPlayer(stand), 1.0f);
}

TEST_F(TaskStepTest, ABattleWhoseWalkToNpcHasNoNpcStartsWhereThePlayerStands) {
  const CGPoint before = playerPosition();
  Task* task = running({stepOf(3, Dict{{"mapId", kMapId}, {"npcId", 99}}), stepOf(10, Dict{{"fid", 7}})}, 1);
  task->start();
  task->doTask();
  tick(Task::kStepOperationDelay + 0.001);
  EXPECT_EQ(FightManager::currentFightId(), 7);  // at once, no walk to (0, 0)
  EXPECT_FALSE(RoleManager::shared()->player()->isMoving());
  EXPECT_EQ(playerPosition().x, before.x);
  EXPECT_EQ(playerPosition().y, before.y);
}

TEST_F(TaskStepTest, ALostBattleKeepsTheStepAndAWonBattleEndsIt) {
  Task* task = running({stepOf(10, Dict{{"fid", 7}}), stepOf(1)});
  task->start();
  task->setIsDoingStep(true);
  FightManager::shared()->setIsWin(false);
  task->doSetpFightResult();
  EXPECT_EQ(task->currentAction(), 10);
  EXPECT_EQ(task->step(), 0);
  EXPECT_FALSE(task->isDoingStep());
  advance(1.0);
  EXPECT_EQ(task->step(), 0);

  FightManager::shared()->setIsWin(true);
  task->doSetpFightResult();
  EXPECT_EQ(task->currentAction(), 0);
  FightManager::stopAll();
  advance(TaskManager::kEndStepDelay + kStep);
  EXPECT_EQ(task->step(), 1);
}

TEST_F(TaskStepTest, TappingDuringTheStepsOwnBattleFightsNoSecondOne) {
  Task* task = running({stepOf(1), stepOf(10, Dict{{"fid", 7}})}, 1);
  task->start();
  EXPECT_FALSE(task->checkFight());
  task->doTask();
  advance(Task::kStepOperationDelay + Task::kFightWithoutWalkDelay + kStep);
  ASSERT_EQ(FightManager::currentFightId(), 7);
  EXPECT_TRUE(task->checkFight());
  FightManager* fight = FightManager::isFighting();
  task->doTask();
  advance(1.0);
  EXPECT_EQ(FightManager::isFighting(), fight);
}

// ---- Unlock steps

TEST_F(TaskStepTest, AnUnlockStepOpensWhatItsFunctionOpens) {
  enum class Outcome { Alert, Ended, Challenge, Window };
  struct Case {
    std::int32_t unlockId;
    bool open;
    Outcome outcome;
  };
  for (const Case& c : {Case{2, false, Outcome::Alert},
                        Case{2, true, Outcome::Window},
                        Case{4, true, Outcome::Ended},
                        Case{9, true, Outcome::Ended},
                        Case{8, true, Outcome::Challenge}}) {
    SCOPED_TRACE(testing::Message() << "function " << c.unlockId << (c.open ? " open" : " closed"));
    // Chapter 2 tells no story, so windows may open.
    GameConfigure::shared().initPlayerData(datatest::PlayerRecordBuilder()
                                               .player("id", kOwnId)
                                               .player(playerrecord::player::kMapId, kMapId)
                                               .player(playerrecord::player::kChapter, 2)
                                               .player(playerrecord::player::kFunctions,
                                                       c.open ? std::int64_t{1} << c.unlockId : 0)
                                               .build());
    std::vector<int> windows;
    gameui::Window::setPanelMaker(10, [&windows]() -> Ref<VxNode> {
      windows.push_back(10);
      return VxLayer::node();
    });
    int challenges = 0;
    gameworld::ScopedWorldHooks hooks;
    hooks->enterTimeBox = [&challenges] { ++challenges; };

    Task* task = running({stepOf(8, Dict{{"unlockID", c.unlockId}, {"unlockInfo", "x"}}), stepOf(1)});
    task->start();
    task->doTask();
    advance(Task::kStepOperationDelay + kStep);
    EXPECT_EQ(manager_->proxyTaskId() == kQuestId, c.outcome == Outcome::Alert);
    EXPECT_EQ(task->currentAction() == 0, c.outcome == Outcome::Ended);
    EXPECT_EQ(challenges, c.outcome == Outcome::Challenge ? 1 : 0);
    EXPECT_EQ(windows.size(), c.outcome == Outcome::Window ? 1u : 0u);
    // While the unlock alert of the step shows, the tap does nothing more.
    if (c.outcome == Outcome::Alert) {
      EXPECT_TRUE(task->checkUnlockAction());
      task->doTask();
      advance(Task::kStepOperationDelay + kStep);
      EXPECT_EQ(manager_->proxyTaskId(), kQuestId);
    }
    TaskManager::stopAll();
    UnlockAlert::removeAlert();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    manager_ = TaskManager::shared();
  }
}

// ---- The hand-over between steps

TEST_F(TaskStepTest, AnEndedStepSettlesAfterItsDelayReportsTheNewIndexAndLoadsTheNext) {
  Task* task = running({stepOf(1), stepOf(2, Dict{{"mapId", kMapId}, {"point", "{5, 5}"}}, 0)});
  task->start();
  task->endStep();
  EXPECT_EQ(task->currentAction(), 0);
  tick(TaskManager::kEndStepDelay - 0.002);
  EXPECT_EQ(task->step(), 0);
  EXPECT_FALSE(wasSent("taskUpdate"));
  tick(0.004);
  EXPECT_EQ(task->step(), 1);
  EXPECT_EQ(task->currentAction(), Task::kActionWaitStart);
  EXPECT_EQ(countSent("taskUpdate"), 1);
  const std::vector<Value> requests = sent();
  const auto update = std::find_if(requests.begin(), requests.end(), [](const Value& request) {
    return platform::stringValue(platform::get(request, "f")) == "taskUpdate";
  });
  ASSERT_NE(update, requests.end());
  EXPECT_EQ(platform::intValue(platform::get(platform::get(*update, "d"), "id")), kUserTaskId);
  EXPECT_EQ(platform::intValue(platform::get(platform::get(*update, "d"), "step")), 1);
  tick(TaskManager::kStartStepDelay + 0.001);
  EXPECT_EQ(task->currentAction(), 2);
  EXPECT_EQ(task->parentAction(), 1);
}

TEST_F(TaskStepTest, TwoEndsWithinTheSettleDelaySettleOnce) {
  Task* task = running({stepOf(1), stepOf(1), stepOf(1)});
  task->start();
  task->endStep();
  tick(0.1);
  task->endStep();
  advance(1.0);
  EXPECT_EQ(task->step(), 1);
  EXPECT_EQ(countSent("taskUpdate"), 1);
}

TEST_F(TaskStepTest, TheLastStepsEndCompletesTheQuestWithoutATaskUpdate) {
  Task* task = running({stepOf(1), stepOf(1)}, 1);
  task->start();
  task->endStep();
  advance(TaskManager::kEndStepDelay + kStep);
  EXPECT_EQ(task->currentAction(), Task::kActionDone);
  EXPECT_EQ(task->status(), Task::kStatusDone);
  EXPECT_FALSE(wasSent("taskUpdate"));
  // A done quest ends nothing more.
  task->endStep();
  EXPECT_EQ(task->currentAction(), Task::kActionDone);
}

TEST_F(TaskStepTest, StartStepRunsOrWaitsByActionAndTheActionBefore) {
  placeNpc(5, CGPoint{12, 3});
  GameDB::shared()->writeDB(Dict{{"4", Dict{{"id", 4}, {"mapId", kMapId}, {"monster", ""}}}}, "stage");
  const Dict anyData{{"mapId", kMapId}, {"npcId", 5}, {"point", "{8, 8}"}, {"direction", 1}, {"fid", 7},
                     {"sid", 4}, {"cid", 1}, {"mid", 1010}, {"eid", 0}, {"unlockID", 2}};
  const auto stepWith = [&](std::int32_t action, std::int32_t autoRun = 0) {
    return Value(Dict{{"action", action}, {"auto", autoRun}, {"data", anyData}});
  };
  struct Case {
    std::int32_t action, parent, autoRun;
    bool runs;
  };
  for (const Case& c :
       {Case{1, 1, 0, true},   Case{4, 1, 0, true},  Case{5, 1, 0, true},   Case{6, 1, 0, true},
        Case{7, 1, 0, true},   Case{12, 1, 0, true}, Case{2, 1, 0, false},  Case{2, 7, 0, true},
        Case{2, 12, 0, true},  Case{2, 13, 0, true}, Case{2, 1, 1, true},   Case{3, 1, 0, false},
        Case{3, 9, 0, true},   Case{3, 10, 0, true}, Case{9, 1, 0, false},  Case{9, 3, 0, true},
        Case{10, 1, 0, false}, Case{10, 3, 0, true}, Case{11, 3, 0, false}, Case{13, 1, 0, true},
        Case{8, 1, 0, true}}) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << " after " << c.parent << " auto " << c.autoRun);
    socket_.writes.clear();
    Task* task = running({stepWith(c.parent), stepWith(c.action, c.autoRun)}, 1);
    task->startStep();
    advance(Task::kMoveAfterEffectDelay + Task::kStepOperationDelay + kStep);
    const bool ran = task->isDoingStep() || !socket_.writes.empty() || FightManager::currentFightId() == 7 ||
                     StageManager::currentStageId() == 4 || manager_->proxyTaskId() == kQuestId;
    EXPECT_EQ(ran, c.runs);
    TaskManager::stopAll();
    UnlockAlert::removeAlert();
    FightManager::stopAll();
    StageManager::stopAll();
    GameLoading::urgentHide();
    RoleManager::shared()->stopMovePlayer();
    gameui::MovingAlert::removeBanner();
    manager_ = TaskManager::shared();
  }
}

// ---- Checks

TEST_F(TaskStepTest, CheckStatusBindsTheStepsNpcOnTheCurrentMap) {
  GameNPC* npc = placeNpc(5, CGPoint{12, 3});
  Task* task = running({stepOf(3, Dict{{"mapId", kMapId}, {"npcId", 5}}), stepOf(10, Dict{{"fid", 7}}),
                        stepOf(1), stepOf(3, Dict{{"mapId", 1010}, {"npcId", 5}})});
  task->start();
  EXPECT_EQ(npc->task(), task);
  // The battle after the walk happens at the same NPC.
  NPCManager::shared()->unbondTask(task);
  task->setStep(1);
  task->loadStepData();
  task->checkStatus();
  EXPECT_EQ(npc->task(), task);
  // A talk step binds nobody; a walk to an NPC of another map neither.
  for (std::int32_t step : {2, 3}) {
    NPCManager::shared()->unbondTask(task);
    task->setStep(step);
    task->loadStepData();
    task->checkStatus();
    EXPECT_EQ(npc->task(), nullptr) << step;
  }
}

TEST_F(TaskStepTest, TextTagsReadThePlayersNameAndHisRolesSex) {
  // The own player "Own" plays role 1.
  for (const auto& [sex, shown] : {std::pair<int, const char*>{1, "Hello Own, sir!"}, {2, "Hello Own, madam!"}}) {
    ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"1", Dict{{"id", 1}, {"sex", sex}}}}, "role"));
    EXPECT_EQ(Task::replaceTextTags("Hello {:name}, {:sex?sir:madam}!"), shown);
  }
}

}  // namespace
}  // namespace questtest
