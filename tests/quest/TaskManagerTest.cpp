// The quest manager: the completed-quest set it reads from the record and
// answers for the store; the choice of the next quest; the ready slot; new
// quests pushed by the server; completing quests with the server and what
// follows (a branch chain's follower, an offer's unlocked main quest); and
// a refused completion sent again from the tracker.

#include "quest/TaskManager.h"

#include <gtest/gtest.h>

#include "net/gameNotifications.h"
#include "quest/UnlockAlert.h"
#include "tests/quest/TaskManagerFixture.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"

namespace questtest {
namespace {

namespace pr = playerrecord;

class TaskManagerTest : public TaskManagerFixture {
 protected:
  // A one-step talk script.
  static Value talkScript() { return script({Dict{{"action", 1}}}); }
};

TEST_F(TaskManagerTest, CompletedQuestsComeFromTheRecordAsItWasWhenTheManagerStarted) {
  enter(datatest::PlayerRecordBuilder().completedQuests({3, 40}));
  TaskManager* tasks = manager();
  tasks->start();
  for (const auto& [quest, complete] : {std::pair<std::int64_t, bool>{0, true},
                                        {3, true},
                                        {40, true},
                                        {4, false},
                                        {39, false},
                                        {64, false},
                                        {-1, false}}) {
    SCOPED_TRACE(quest);
    EXPECT_EQ(tasks->isCompleteTask(quest), complete);
    EXPECT_EQ(store().isCompleteTask(quest), complete);  // the store asks the manager
  }
  EXPECT_EQ(store().completedQuests(), (std::vector<std::uint32_t>{1u << 3, 1u << 8}));

  // A record that changes under a running manager is not read again for
  // the completed set; the store's reload of the quest list reaches the
  // manager, which adds the record's new quests.
  addRow(8, talkScript());
  enter(datatest::PlayerRecordBuilder().completedQuests({4}).quest(801, 8));
  EXPECT_TRUE(store().isCompleteTask(3));
  EXPECT_FALSE(store().isCompleteTask(4));
  EXPECT_EQ(tasks->getUserTaskById(801), nullptr);
  store().reloadNewTaskList();
  ASSERT_NE(tasks->getUserTaskById(801), nullptr);
  EXPECT_TRUE(tasks->isCompleteTask(3));

  // Without the manager the store reads the record at each call.
  TaskManager::stopAll();
  enter(datatest::PlayerRecordBuilder().completedQuests({7}));
  EXPECT_TRUE(store().isCompleteTask(7));
  EXPECT_TRUE(store().isCompleteTask(0));
}

TEST_F(TaskManagerTest, QuestZeroIsCompleteWithoutARecord) {
  EXPECT_TRUE(manager()->isCompleteTask(0));
  EXPECT_FALSE(manager()->isCompleteTask(1));
  manager()->start();
  EXPECT_TRUE(manager()->isCompleteTask(0));
  EXPECT_TRUE(manager()->completeList().empty());
}

TEST_F(TaskManagerTest, StartListsEveryRecordAndLocksThoseWhoseRuleFails) {
  addRow(2, talkScript(), 1, 0, Dict{{"unlock", "level:30:40"}});
  addRow(3, talkScript());
  addRow(1, talkScript(), 1, 0, Dict{{"unlock", "task:99"}});
  enter(datatest::PlayerRecordBuilder().quest(102, 2).quest(103, 3, 0, 2).quest(101, 1));
  TaskManager* tasks = manager();
  tasks->start();
  ASSERT_EQ(tasks->taskList().size(), 3u);  // done records too, in record order
  EXPECT_EQ(tasks->taskList()[1]->userTaskId(), 103);
  ASSERT_EQ(tasks->lockList().size(), 2u);  // by quest id
  EXPECT_EQ(tasks->lockList()[0]->taskId(), 1);
  EXPECT_EQ(tasks->lockList()[1]->taskId(), 2);
  // getTaskListByType 1 leaves out completed main quests.
  tasks->addCompleteTask(3);
  EXPECT_EQ(tasks->getTaskListByType(1).size(), 2u);
  tasks->addCompleteTask(0);  // ids below 1 are not added
  EXPECT_FALSE(tasks->completeList().contains("0"));
}

// The choice of the next quest: the preferred type, else a main quest, else
// (with their functions open) a branch, then a hidden quest; nothing but the
// bounty icon when the preference is offers or nothing is left. Done quests
// are never chosen (and never activated again).
TEST_F(TaskManagerTest, TheChoiceFollowsThePreferenceThenMainBranchAndHiddenQuests) {
  addRow(1, talkScript(), 1);
  addRow(21, talkScript(), 2);
  addRow(22, talkScript(), 2);
  addRow(31, talkScript(), 3);
  addRow(41, talkScript(), 4);
  addRow(42, talkScript(), 4, 0, Dict{{"unlock", "task:999"}});
  constexpr std::uint32_t kBranch = 1u << TaskManager::kFunctionBranch;
  constexpr std::uint32_t kOffer = 1u << TaskManager::kFunctionOffer;
  constexpr std::uint32_t kHidden = 1u << TaskManager::kFunctionHidden;
  struct Case {
    const char* name;
    std::int32_t preference;
    std::uint32_t funcs;
    bool mainDone;
    bool branch21Done;
    std::int32_t chosen;  // user quest id; 0 for none
    bool offerIcon;
  };
  const Case cases[] = {
      {"main first", 1, kBranch | kHidden, false, false, 101, false},
      {"preferred branch", 2, 0, false, false, 221, false},
      {"preferred hidden", 4, 0, false, false, 441, false},
      {"offers skip the choice", 3, kOffer, false, false, 0, true},
      {"branch after main", 1, kBranch, true, false, 221, false},
      {"done branch passed over", 1, kBranch, true, true, 222, false},
      {"hidden after branch", 1, kHidden, true, false, 441, false},
      {"nothing without functions", 1, 0, true, false, 0, false},
      {"bounty icon when nothing", 1, kOffer, true, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    datatest::PlayerRecordBuilder record;
    record.player(pr::player::kFunctions, c.funcs)
        .quest(101, 1, 0, c.mainDone ? 2 : 0)
        .quest(221, 21, 0, c.branch21Done ? 2 : 0)
        .quest(222, 22)
        .quest(331, 31)
        .quest(441, 41)
        .quest(442, 42);
    if (c.mainDone) record.completedQuests({1});
    enter(record);
    forgetSent();
    tracker.clear();
    TaskManager* tasks = manager();
    tasks->start();
    tasks->setCurrentType(c.preference);
    advance(TaskManager::kStartChoiceDelay + 0.01);
    const std::vector<Value> activated = sentWith("taskActive");
    if (c.chosen) {
      ASSERT_NE(tasks->readyTask(), nullptr);
      EXPECT_EQ(tasks->readyTask()->userTaskId(), c.chosen);
      ASSERT_EQ(activated.size(), 1u);
      EXPECT_EQ(platform::intValue(platform::get(activated[0], "id")), c.chosen);
    } else {
      EXPECT_EQ(tasks->readyTask(), nullptr);
      EXPECT_TRUE(activated.empty());
    }
    const bool icon = std::find(tracker.begin(), tracker.end(), Tracker{TaskManager::kOfferIcon, 0, 0}) !=
                      tracker.end();
    EXPECT_EQ(icon, c.offerIcon);
    TaskManager::stopAll();
  }
}

TEST_F(TaskManagerTest, NothingIsChosenWhileAQuestRuns) {
  addRow(1, talkScript());
  addRow(2, talkScript());
  enter(datatest::PlayerRecordBuilder().quest(101, 1, 1).quest(102, 2));
  TaskManager* tasks = manager();
  tasks->start();
  tasks->setRuningTask(tasks->getUserTaskById(102));
  advance(TaskManager::kStartChoiceDelay + 0.01);
  EXPECT_EQ(countSent("taskActive"), 0u);
  EXPECT_EQ(tasks->readyTask(), nullptr);
}

// The ready slot: a quest at step 0 waits for the tracker's tap unless it
// opens the chapter; one at a later step starts 0.348 s after it was chosen.
TEST_F(TaskManagerTest, TheReadySlotWaitsForATapOnlyAtStepZero) {
  addRow(1, talkScript());  // chapter 1's opening quest
  addRow(2, script({Dict{{"action", 1}}, Dict{{"action", 1}}}), 1, 0, Dict{{"icon", 17}});
  struct Case {
    const char* name;
    std::int32_t taskId, step;
    bool waitsForTap;
  };
  for (const Case& c : {Case{"opening quest", 1, 0, false}, Case{"step 0", 2, 0, true},
                        Case{"later step", 2, 1, false}}) {
    SCOPED_TRACE(c.name);
    enter(datatest::PlayerRecordBuilder().player(pr::player::kChapter, 1).quest(700, c.taskId, c.step));
    tracker.clear();
    TaskManager* tasks = manager();
    tasks->start();
    advance(TaskManager::kStartChoiceDelay + 0.01);
    ASSERT_NE(tasks->readyTask(), nullptr);
    EXPECT_TRUE(tasks->checkReadyTask());
    advance(TaskManager::kReadyStartDelay - 0.02);
    EXPECT_EQ(tasks->runingTask(), nullptr);
    advance(0.03);
    if (c.waitsForTap) {
      EXPECT_EQ(tasks->runingTask(), nullptr);
      EXPECT_NE(std::find(tracker.begin(), tracker.end(), Tracker{17, 0, 1}), tracker.end());
      advance(5);
      EXPECT_EQ(tasks->runingTask(), nullptr);
      tasks->startUserReadyTask();  // the tap
    }
    ASSERT_NE(tasks->runingTask(), nullptr);
    EXPECT_EQ(tasks->runingTask()->userTaskId(), 700);
    EXPECT_FALSE(tasks->checkReadyTask());
    EXPECT_EQ(tasks->currentType(), 1);
    TaskManager::stopAll();
  }
}

TEST_F(TaskManagerTest, AnEmptyPushChangesNothingAndANewQuestIsChosen) {
  addRow(1, talkScript(), 1, 0, Dict{{"icon", 4}});
  enter(datatest::PlayerRecordBuilder());
  TaskManager* tasks = started();
  tracker.clear();
  GameConnection::post(kConnPost_taskPush, Value(List()));
  EXPECT_TRUE(tasks->taskList().empty());
  EXPECT_TRUE(tracker.empty());
  EXPECT_EQ(countSent("taskActive"), 0u);

  // A push whose records the link already appended to the player record.
  const List pushed{record(901, 1)};
  store().addNewUserTasks(pushed);
  GameConnection::post(kConnPost_taskPush, Value(pushed));
  ASSERT_EQ(tasks->taskList().size(), 1u);
  EXPECT_EQ(tracker.front(), (Tracker{4, 0, 0}));
  ASSERT_NE(tasks->readyTask(), nullptr);
  EXPECT_EQ(tasks->readyTask()->userTaskId(), 901);
  EXPECT_EQ(countSent("taskActive"), 1u);
}

// A completed branch quest without a follower turns the preference back to
// main quests and chooses at once; with a follower ("nextId" 57) nothing
// starts until the server pushes it.
TEST_F(TaskManagerTest, ACompletedBranchQuestWithoutAFollowerReturnsToMainQuests) {
  addRow(1, talkScript());
  for (const std::int32_t next : {0, 57}) {
    SCOPED_TRACE(next);
    addRow(21, talkScript(), 2, 0, Dict{{"nextId", next}});
    enter(datatest::PlayerRecordBuilder().quest(101, 1).quest(221, 21).completedQuests({}));
    TaskManager* tasks = manager();
    tasks->start();
    Task* branch = tasks->getUserTaskById(221);
    tasks->startUserTaskFormUi(221);
    ASSERT_EQ(tasks->runingTask(), branch);
    EXPECT_EQ(tasks->currentType(), 2);
    forgetSent();
    branch->setStatus(Task::kStatusDone);
    tasks->completeTask(branch);
    EXPECT_EQ(tasks->runingTask(), nullptr);
    EXPECT_EQ(tasks->getUserTaskById(221), nullptr);
    EXPECT_TRUE(tasks->isCompleteTask(21));
    EXPECT_EQ(TaskManager::nextTaskId(), next);
    ASSERT_EQ(sentActions(), (std::vector<std::string>{"taskComplete"}));
    answer(ok());
    if (next == 0) {
      EXPECT_EQ(tasks->currentType(), 1);
      ASSERT_NE(tasks->readyTask(), nullptr);
      EXPECT_EQ(tasks->readyTask()->userTaskId(), 101);
    } else {
      EXPECT_EQ(tasks->currentType(), 2);
      EXPECT_EQ(tasks->readyTask(), nullptr);
      EXPECT_EQ(countSent("taskActive"), 0u);
    }
    EXPECT_EQ(tasks->completeTaskType(), 0);
    TaskManager::stopAll();
  }
}

TEST_F(TaskManagerTest, OnlyTheRunningQuestIsCompleted) {
  addRow(1, talkScript());
  addRow(2, talkScript());
  enter(datatest::PlayerRecordBuilder().quest(101, 1).quest(102, 2));
  TaskManager* tasks = manager();
  tasks->start();
  tasks->startUserTaskFormUi(101);
  Task* other = tasks->getUserTaskById(102);
  other->setStatus(Task::kStatusDone);
  forgetSent();
  tasks->completeTask(other);
  EXPECT_EQ(countSent("taskComplete"), 0u);
  EXPECT_EQ(tasks->taskList().size(), 2u);
}

// A refused "taskComplete" shows its error and starts nothing; the
// tracker's tap sends it again, and its reward then applies.
TEST_F(TaskManagerTest, ARefusedCompletionIsSentAgainFromTheTracker) {
  addRow(1, talkScript());
  addRow(2, talkScript(), 1, 0, Dict{{"icon", 12}});
  enter(datatest::PlayerRecordBuilder().quest(101, 1).quest(102, 2).player(pr::player::kCoin1, 5));
  TaskManager* tasks = manager();
  tasks->start();
  tasks->startUserTaskFormUi(102);
  tasks->runingTask()->setStatus(Task::kStatusDone);
  forgetSent();
  tasks->completeTask();
  tracker.clear();
  answer(refused());
  EXPECT_EQ(tasks->readyTask(), nullptr);  // nothing chosen
  EXPECT_EQ(tasks->completeTaskType(), 1);
  EXPECT_EQ(tracker, (std::vector<Tracker>{{12, 0, 1}}));  // something to tap
  tasks->executeTask();
  tasks->executeTask();  // once while it is on its way
  const std::vector<Value> sentAgain = sentWith("taskComplete");
  ASSERT_EQ(sentAgain.size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(sentAgain[1], "id")), 102);
  answer(ok(Dict{{"coin1", 80}}));
  EXPECT_EQ(store().getPlayerMoney(), 80);
  EXPECT_EQ(tracker.back(), (Tracker{0, 0, 0}));
  EXPECT_EQ(tasks->completeTaskType(), 0);
  tasks->executeTask();
  EXPECT_EQ(countSent("taskComplete"), 2u);
}

// After an offer quest the manager restarts the first locked main quest
// that has become unlocked meanwhile; with none, the quest window opens.
TEST_F(TaskManagerTest, ACompletedOfferRestartsAnUnlockedMainQuestElseOpensTheQuestWindow) {
  addRow(2, talkScript(), 1, 0, Dict{{"unlock", "level:10:99"}});
  addRow(31, talkScript(), 3);
  int windowsMade = 0;
  gameui::Window::setPanelMaker(5, [&windowsMade]() -> Ref<VxNode> {
    ++windowsMade;
    return VxNode::node();
  });
  for (const bool levelledUp : {true, false}) {
    SCOPED_TRACE(levelledUp);
    windowsMade = 0;
    enter(datatest::PlayerRecordBuilder().player(pr::player::kLevel, 5).quest(102, 2).quest(331, 31));
    TaskManager* tasks = manager();
    tasks->start();
    ASSERT_EQ(tasks->lockList().size(), 1u);
    tasks->startUserTaskFormUi(331);
    ASSERT_NE(tasks->runingTask(), nullptr);
    tasks->runingTask()->setStatus(Task::kStatusDone);
    if (levelledUp) {
      platform::Dict player = store().getPlayerInfo();
      player[pr::player::kLevel] = 12;
      store().updatePlayerInfo(player);
    }
    forgetSent();
    tasks->completeTask();
    EXPECT_FALSE(tasks->isCompleteTask(31));  // offers are not kept as done
    EXPECT_EQ(tasks->completeTaskType(), 3);
    answer(ok());
    if (levelledUp) {
      ASSERT_NE(tasks->readyTask(), nullptr);
      EXPECT_EQ(tasks->readyTask()->userTaskId(), 102);
      EXPECT_TRUE(tasks->lockList().empty());
      EXPECT_EQ(countSent("taskActive"), 1u);
      EXPECT_EQ(windowsMade, 0);
    } else {
      EXPECT_EQ(tasks->readyTask(), nullptr);
      EXPECT_EQ(windowsMade, 1);
    }
    EXPECT_EQ(tasks->completeTaskType(), 0);
    TaskManager::stopAll();
    gameui::Window::destroy();
  }
  gameui::Window::clearPanelMakers();
}

// The chapter's opening quest opens the chapter's map on the world map
// first ("worldMap", from chapter 2 on); its last quest settles the chapter
// ("chapterComplete", then the record again with "init"). A refused reply
// shows its error and keeps the quest running.
TEST_F(TaskManagerTest, TheChapterOpeningAndClosingQuestsSettleTheChapterFirst) {
  // One step that waits for the player; its end completes the quest.
  const Value waits = script({Dict{{"action", 6}}});
  for (const std::int32_t id : {1, 4, 5, 6}) addRow(id, waits);
  struct Case {
    const char* name;
    std::int32_t chapter, taskId;
    const char* first;  // the chapter request, or "" when none
  };
  for (const Case& c : {Case{"chapter 1 opens without a world-map entry", 1, 1, ""},
                        Case{"chapter 2 opens its map", 2, 5, "worldMap"},
                        Case{"chapter 1 closes", 1, 4, "chapterComplete"},
                        Case{"an ordinary quest", 2, 6, ""}}) {
    for (const bool refusedFirst : {false, true}) {
      if (!*c.first && refusedFirst) continue;
      SCOPED_TRACE(std::string(c.name) + (refusedFirst ? ", refused" : ""));
      enter(datatest::PlayerRecordBuilder()
                .player(pr::player::kChapter, c.chapter)
                .player(pr::player::kWorldMap, "1:1001")
                .quest(700, c.taskId));
      TaskManager* tasks = manager();
      tasks->start();
      tasks->startUserTaskFormUi(700);
      // Held here: a completed quest leaves the manager's list.
      const Ref<Task> task(tasks->runingTask());
      ASSERT_NE(task.get(), nullptr);
      forgetSent();
      task->endStep();
      advance(TaskManager::kEndStepDelay + 0.01);
      ASSERT_EQ(task->currentAction(), Task::kActionDone);
      if (*c.first) {
        ASSERT_EQ(sentActions(), (std::vector<std::string>{c.first}));
        if (std::string_view(c.first) == "worldMap") {
          EXPECT_EQ(platform::stringValue(platform::get(sentWith("worldMap")[0], "data")), "1:1001|2:2001");
        }
        if (refusedFirst) {
          answer(refused());
          EXPECT_EQ(tasks->runingTask(), task.get());
          EXPECT_EQ(sentActions().size(), 1u);
          EXPECT_EQ(store().getPlayerInfo()[pr::player::kWorldMap], "1:1001");
          // The tracker's tap sends it again (once while it is on its way).
          tasks->executeTask();
          tasks->executeTask();
          EXPECT_EQ(sentActions(), (std::vector<std::string>{c.first, c.first}));
          forgetSent();
        }
        answer(ok());
      }
      EXPECT_EQ(tasks->runingTask(), nullptr);
      EXPECT_TRUE(tasks->isCompleteTask(c.taskId));
      std::vector<std::string> expected;
      if (*c.first && !refusedFirst) expected.emplace_back(c.first);
      if (std::string_view(c.first) == "chapterComplete") expected.emplace_back("init");
      expected.emplace_back("taskComplete");
      EXPECT_EQ(sentActions(), expected);
      if (std::string_view(c.first) == "worldMap") {
        EXPECT_EQ(store().getPlayerInfo()[pr::player::kWorldMap], "1:1001|2:2001");
      }
      TaskManager::stopAll();
    }
  }
}

// The skip of the opening chapter is offered once; declined, it can be
// offered again 1.68 s later. A first tap that finds a running quest
// outside 2 to 6 never offers it for this manager.
TEST_F(TaskManagerTest, TheChapterSkipIsOfferedOnceAndAgainOnlyAfterADecline) {
  addRow(1, talkScript());
  addRow(3, script({Dict{{"action", 1}}, Dict{{"action", 1}}}));
  addRow(7, talkScript());
  enter(datatest::PlayerRecordBuilder().player(pr::player::kChapter, 1).quest(103, 3, 1).completedQuests({1}));
  TaskManager* tasks = started();
  EXPECT_TRUE(tasks->checkCanSkipChapter());
  advance(TaskManager::kReadyStartDelay + 0.01);
  ASSERT_NE(tasks->runingTask(), nullptr);  // quest 3 at step 1 runs by itself

  tasks->skipChapter();
  EXPECT_TRUE(TaskManager::isSkipAsked());
  EXPECT_EQ(tasks->runingTask(), nullptr);  // paused while asking
  ASSERT_TRUE(gameui::AlertManager::hasAlertShared());
  const std::size_t queued = gameui::AlertManager::shared()->alerts().size();
  tasks->skipChapter();
  EXPECT_EQ(gameui::AlertManager::shared()->alerts().size(), queued);

  tasks->canelSkipChapter();  // declined: the paused quest is chosen again
  EXPECT_EQ(tasks->readyTask(), tasks->getUserTaskById(103));
  advance(TaskManager::kSkipAskAgainDelay - 0.05);
  EXPECT_TRUE(TaskManager::isSkipAsked());
  advance(0.1);
  EXPECT_FALSE(TaskManager::isSkipAsked());
  gameui::AlertManager::stopAll();
  tasks->skipChapter();  // asked again
  EXPECT_TRUE(gameui::AlertManager::hasAlertShared());
  gameui::AlertManager::stopAll();

  // Quest 7 running: asked for nothing, and never again.
  TaskManager::stopAll();
  enter(datatest::PlayerRecordBuilder().player(pr::player::kChapter, 1).quest(107, 7, 0).completedQuests({1}));
  tasks = manager();
  tasks->start();
  tasks->startUserTaskFormUi(107);
  tasks->skipChapter();
  EXPECT_TRUE(TaskManager::isSkipAsked());
  EXPECT_NE(tasks->runingTask(), nullptr);
  EXPECT_FALSE(gameui::AlertManager::hasAlertShared());
  advance(5);
  tasks->startUserTaskFormUi(107);
  tasks->skipChapter();
  EXPECT_FALSE(gameui::AlertManager::hasAlertShared());
  EXPECT_NE(tasks->runingTask(), nullptr);
}

// After the skip has moved the player on, the manager opens chapter 2's map,
// settles the chapter and reloads the record; the reload rebuilds its lists
// and chooses again 0.668 s later.
TEST_F(TaskManagerTest, TheSkippedChapterIsSettledAndTheManagerRebuiltFromTheNewRecord) {
  addRow(5, talkScript(), 1, 0, Dict{{"icon", 9}});
  enter(datatest::PlayerRecordBuilder().player(pr::player::kChapter, 2).player(pr::player::kWorldMap, "1:1001"));
  TaskManager* tasks = started();
  forgetSent();
  tasks->freeTaskAndChapterComplete();
  ASSERT_EQ(sentActions(), (std::vector<std::string>{"worldMap", "chapterComplete"}));
  EXPECT_EQ(platform::stringValue(platform::get(sentWith("worldMap")[0], "data")), "1:1001|2:2001");
  answer(ok());
  ASSERT_EQ(sentActions().back(), "init");
  Dict record = datatest::PlayerRecordBuilder().player(pr::player::kChapter, 2).quest(805, 5).build();
  answer(Dict{{"s", 1}, {"d", record}});
  ASSERT_EQ(tasks->taskList().size(), 1u);
  EXPECT_EQ(tasks->currentType(), 0);
  EXPECT_EQ(tasks->readyTask(), nullptr);
  advance(TaskManager::kRebootChoiceDelay + 0.01);
  ASSERT_NE(tasks->readyTask(), nullptr);  // chapter 2's opening quest
  EXPECT_EQ(tasks->readyTask()->userTaskId(), 805);
}

// A refused "chapterComplete" of the skip leaves the player holding no
// quest: the tracker keeps the skipped quest, and its tap sends the
// chapter's end again until the server takes it.
TEST_F(TaskManagerTest, ARefusedSkipOfTheChapterIsSentAgainFromTheTracker) {
  addRow(3, script({Dict{{"action", 1}}, Dict{{"action", 1}}}), 1, 0, Dict{{"icon", 12}});
  enter(datatest::PlayerRecordBuilder()
            .player(pr::player::kChapter, 1)
            .player(pr::player::kWorldMap, "1:1001")
            .quest(103, 3, 1)
            .completedQuests({1, 2}));
  TaskManager* tasks = started();
  advance(TaskManager::kReadyStartDelay + 0.01);
  ASSERT_NE(tasks->runingTask(), nullptr);
  tasks->skipChapter();
  ASSERT_EQ(tasks->runingTask(), nullptr);
  gameui::AlertManager::stopAll();
  // Confirmed: the record's quests are gone and the chapter is settled.
  store().removeUserTaskList();
  tasks->setTaskList({});
  forgetSent();
  tasks->freeTaskAndChapterComplete();
  tracker.clear();
  answer(refused());
  EXPECT_EQ(tracker, (std::vector<Tracker>{{12, 0, 1}}));  // something to tap
  tasks->executeTask();
  tasks->executeTask();  // once while it is on its way
  EXPECT_EQ(countSent("chapterComplete"), 2u);
  answer(ok());
  EXPECT_EQ(sentActions().back(), "init");  // the record is loaded anew
  tasks->executeTask();
  EXPECT_EQ(countSent("chapterComplete"), 2u);
}

// A completed quest that opens functions through their "funcs" rows shows
// each function's unlock alert in turn (its HUD button follows its tap),
// now rather than at the next start; a function open already, or one
// without an entry of its own on the HUD, is not announced, and nothing is
// sent for a function its quest opens.
TEST_F(TaskManagerTest, FunctionsACompletedQuestOpensAreAnnouncedOneAfterAnother) {
  GameConfigure::StaticRows rows = store().staticRows();
  rows.funcs = [](std::int64_t id) -> Value {
    if (id == 1 || id == 2 || id == 3 || id == 16) return Dict{{"id", id}, {"tid", 2}};
    if (id == 7) return Dict{{"id", id}, {"tid", 5}};
    return Value();
  };
  store().setStaticRows(std::move(rows));
  addRow(2, talkScript());
  addRow(3, script({Dict{{"action", 1}}, Dict{{"action", 1}}}));
  enter(datatest::PlayerRecordBuilder()
            .player(pr::player::kFunctions, 1 << 3)
            .quest(102, 2)
            .quest(103, 3, 1)
            .completedQuests({1}));
  TaskManager* tasks = manager();
  tasks->start();
  tasks->startUserTaskFormUi(102);
  ASSERT_FALSE(store().checkPlayerFunction(1));
  tasks->runingTask()->setStatus(Task::kStatusDone);
  forgetSent();
  tasks->completeTask();
  EXPECT_TRUE(store().checkPlayerFunction(1));
  // The next quest, which would start by itself, waits for the alerts.
  tasks->setReadyTask(tasks->getUserTaskById(103));
  advance(TaskManager::kReadyStartDelay + 0.01);
  EXPECT_EQ(tasks->runingTask(), nullptr);
  std::vector<std::int32_t> shown;
  for (int n = 0; n < 4 && UnlockAlert::isUnlocking(); ++n) {
    shown.push_back(UnlockAlert::shared()->unlockId());
    EXPECT_EQ(tasks->runingTask(), nullptr);
    UnlockAlert::shared()->doCallBack(0);  // its tap, and the call after it
  }
  EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2}));
  ASSERT_NE(tasks->runingTask(), nullptr);
  EXPECT_EQ(tasks->runingTask()->userTaskId(), 103);
  EXPECT_FALSE(UnlockAlert::isUnlocking());
  EXPECT_EQ(countSent("funcsUpdate"), 0u);
  UnlockAlert::removeAlert();
}

TEST_F(TaskManagerTest, OfferQuestsAreDroppedFromTheListAndTheRecord) {
  addRow(1, talkScript());
  addRow(31, talkScript(), 3);
  enter(datatest::PlayerRecordBuilder().quest(101, 1).quest(331, 31));
  TaskManager* tasks = manager();
  tasks->start();
  tasks->startUserTaskFormUi(331);
  tasks->stopAllOfferTask();
  EXPECT_EQ(tasks->runingTask(), nullptr);
  ASSERT_EQ(tasks->taskList().size(), 1u);
  EXPECT_EQ(store().getUserTaskList()->size(), 1u);
  EXPECT_EQ(tasks->getUserTaskByTid(31), nullptr);
}

}  // namespace
}  // namespace questtest
