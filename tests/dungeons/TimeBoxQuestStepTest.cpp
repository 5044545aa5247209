// Leaving the chapter challenge ends the running quest step that waits for
// it (unlock 8), with or without a challenge layer, and no other step.

#include <gtest/gtest.h>

#include "data/playerRecord.h"
#include "dungeons/TimeBox.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "tests/quest/TaskManagerFixture.h"

namespace questtest {
namespace {

namespace pr = playerrecord;
using platform::Dict;

// Runs quest steps from script rows and lets the challenge end them. Each test body gets its own
// fixture object, as GoogleTest builds one per test.
class TimeBoxQuestStepTest : public TaskManagerFixture {
 protected:
  // The challenge goes first, so no layer outlives the quest state that the base class takes down.
  void TearDown() override {
    TimeBox::stopAll();
    TaskManagerFixture::TearDown();
  }
  // Form ids are 100 plus the task id, matching the quest entry put in the player record. The
  // result can be null, so the caller asserts on it.
  Task* runQuest(std::int32_t taskId) {
    manager()->startUserTaskFormUi(100 + taskId);
    return manager()->runingTask();
  }
};

TEST_F(TimeBoxQuestStepTest, QuittingEndsTheChallengesUnlockStepEvenWithoutALayer) {
  addRow(1, script({Dict{{"action", 8}, {"data", Dict{{"unlockID", 8}}}}}));
  addRow(2, script({Dict{{"action", 8}, {"data", Dict{{"unlockID", 3}}}}}));
  // Both rows wait on action 8 and differ only in unlockID, so the 3 in row 2 must keep its step
  // at 8 while row 1 drops to 0.
  for (const auto& [taskId, ends] : {std::pair{1, true}, std::pair{2, false}}) {
    SCOPED_TRACE(taskId);
    enter(datatest::PlayerRecordBuilder().player(pr::player::kFunctions, 0).quest(100 + taskId, taskId));
    manager()->start();
    Task* task = runQuest(taskId);
    ASSERT_NE(task, nullptr);
    const std::int32_t action = task->currentAction();
    ASSERT_EQ(action, 8);
    ASSERT_EQ(TimeBox::existing(), nullptr);
    TimeBox::quitTimeBox();
    EXPECT_EQ(task->currentAction(), ends ? 0 : action);
    // Ends this row's manager so that the next row loads its own record.
    TaskManager::stopAll();
  }
}

}  // namespace
}  // namespace questtest
