// The quest manager: the completed-quest set it reads from the record and
// answers for the store; the choice of the next quest; the ready slot; new
// quests pushed by the server; completing quests with the server and what
// follows (a branch chain's follower, an offer's unlocked main quest); and
// a refused completion sent again from the tracker.

#include "quest/TaskManager.h"

#include <gtest/gtest.h>

#include "net/gameNotifications.h"
#include "tests/quest/TaskManagerFixture.h"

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
  addRow(2, talkScript());
  enter(datatest::PlayerRecordBuilder().quest(101, 1).quest(102, 2).player(pr::player::kCoin1, 5));
  TaskManager* tasks = manager();
  tasks->start();
  tasks->startUserTaskFormUi(102);
  tasks->runingTask()->setStatus(Task::kStatusDone);
  forgetSent();
  tasks->completeTask();
  answer(refused());
  EXPECT_EQ(tasks->readyTask(), nullptr);  // nothing chosen
  EXPECT_EQ(tasks->completeTaskType(), 1);
  tasks->executeTask();
  tasks->executeTask();  // once while it is on its way
  const std::vector<Value> sentAgain = sentWith("taskComplete");
  ASSERT_EQ(sentAgain.size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(sentAgain[1], "id")), 102);
  answer(ok(Dict{{"coin1", 80}}));
  EXPECT_EQ(store().getPlayerMoney(), 80);
  EXPECT_EQ(tasks->completeTaskType(), 0);
  tasks->executeTask();
  EXPECT_EQ(countSent("taskComplete"), 2u);
}

}  // namespace
}  // namespace questtest
