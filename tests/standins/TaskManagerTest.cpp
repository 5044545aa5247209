// The quest manager's answers: quest 0 is always complete, other quests by
// the completed list read from the record when the manager starts (and again
// on reloadNewTaskList); while it lives the store asks it, and when it stops
// the store reads the record again. The running step: stopTask stops it, and
// closing a window ends only a step that waits for one (action 8).

#include "quest/TaskManager.h"

#include <gtest/gtest.h>

#include "tests/standins/StoreFixture.h"

namespace {

class TaskManagerTest : public standintest::StoreFixture {
 protected:
  void TearDown() override {
    TaskManager::stopAll();
    StoreFixture::TearDown();
  }
};

TEST_F(TaskManagerTest, CompletedQuestsComeFromTheRecordAsItWasWhenTheManagerStarted) {
  enterShared(2, {}, {3, 40});
  TaskManager* manager = TaskManager::shared();
  for (const auto& [quest, complete] : {std::pair<std::int64_t, bool>{0, true},
                                        {3, true},
                                        {40, true},
                                        {4, false},
                                        {39, false},
                                        {64, false},
                                        {-1, false}}) {
    SCOPED_TRACE(quest);
    EXPECT_EQ(manager->isCompleteTask(quest), complete);
    EXPECT_EQ(shared().isCompleteTask(quest), complete);  // the store asks the manager
  }

  // A record that changes under a running manager is not read until the
  // quest list is rebuilt, which the store passes on.
  enterShared(2, {}, {4});
  EXPECT_TRUE(shared().isCompleteTask(3));
  EXPECT_FALSE(shared().isCompleteTask(4));
  shared().reloadNewTaskList();
  EXPECT_FALSE(manager->isCompleteTask(3));
  EXPECT_TRUE(manager->isCompleteTask(4));

  // Without the manager the store reads the record at each call.
  TaskManager::stopAll();
  enterShared(2, {}, {7});
  EXPECT_TRUE(shared().isCompleteTask(7));
  EXPECT_TRUE(shared().isCompleteTask(0));
}

TEST_F(TaskManagerTest, QuestZeroIsCompleteWithoutARecord) {
  EXPECT_TRUE(TaskManager::shared()->isCompleteTask(0));
  EXPECT_FALSE(TaskManager::shared()->isCompleteTask(1));
}

TEST_F(TaskManagerTest, ClosingAWindowEndsOnlyAStepThatWaitsForIt) {
  TaskManager* manager = TaskManager::shared();
  manager->runStep(3);
  manager->checkStepStatusByCloseWindow();
  EXPECT_EQ(manager->stepAction(), 3);
  EXPECT_TRUE(manager->isRunning());
  manager->stopTask();
  EXPECT_FALSE(manager->isRunning());
  EXPECT_EQ(manager->stepAction(), 3);

  manager->runStep(TaskManager::kStepWaitsForWindowClose);
  manager->checkStepStatusByCloseWindow();
  EXPECT_EQ(manager->stepAction(), 0);
  EXPECT_FALSE(manager->isRunning());
}

}  // namespace
