// The quest manager's step proxies and the world's calls into the running
// step: a begin records its step in the guard and hands the world a token;
// only the end holding the guard's token acts, so late walks, battles and
// replies of an older begin change nothing (the guard included) while the
// current step still ends; a refused reply leaves the step for the tracker.

#include <gtest/gtest.h>

#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/installQuestUiHooks.h"
#include "tests/quest/TaskManagerFixture.h"
#include "ui/GameHooks.h"
#include "world/GameEffects.h"
#include "world/RoleManager.h"

namespace questtest {
namespace {

namespace pr = playerrecord;

class TaskProxiesTest : public TaskManagerFixture {
 protected:
  void TearDown() override {
    RoleManager::stopAll();
    GameEffects::remove();
    TaskManagerFixture::TearDown();
  }

  static Value addNpcStep(std::int32_t npcId) {
    return Dict{{"action", 4},
                {"data", Dict{{"npcId", npcId}, {"mapId", 99}, {"point", "{3, 4}"}, {"direction", 1}}}};
  }
  // Starts quest `taskId` (user quest 100 + id) from the quest window.
  Task* run(std::int32_t taskId) {
    TaskManager* tasks = manager();
    tasks->startUserTaskFormUi(100 + taskId);
    return tasks->runingTask();
  }
  // Answers the waiting request that was sent `index`-th (oldest first).
  void answerSent(std::size_t index, const Value& reply) {
    std::vector<std::int32_t> waiting;
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (request->target() != nullptr) waiting.push_back(request->tag());
    }
    ASSERT_LT(index, waiting.size());
    feed(gamelinktest::replyFrame(static_cast<std::uint16_t>(waiting[index]), platform::toJson(reply)));
  }
  std::pair<int, int> guard() const { return {manager()->proxyTaskId(), manager()->proxyTaskStep()}; }
};

// Two taps on the tracker during an NPC step send one "mapUpdate"; a
// refused reply frees the guard and leaves the step for the next tap, which
// sends it again; the accepted reply ends the step, and the next one begins.
TEST_F(TaskProxiesTest, AnNpcStepIsSentOnceRetriedAfterARefusalAndEndsOnItsReply) {
  addRow(1, script({addNpcStep(7), addNpcStep(8), Dict{{"action", 6}}}));
  enter(datatest::PlayerRecordBuilder().quest(101, 1));
  manager()->start();
  Task* task = run(1);
  ASSERT_NE(task, nullptr);
  advance(0.1);  // an NPC step runs by itself
  EXPECT_EQ(countSent("mapUpdate"), 1u);
  EXPECT_EQ(guard(), (std::pair<int, int>{1, 0}));
  manager()->executeTask();
  manager()->executeTask();
  manager()->proxy_TaskAddNPC(task);  // guarded
  advance(0.1);
  EXPECT_EQ(countSent("mapUpdate"), 1u);

  answer(refused());
  EXPECT_EQ(guard(), (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(task->currentAction(), 4);
  EXPECT_FALSE(task->isDoingStep());
  manager()->executeTask();  // the tap tries again
  advance(0.1);
  EXPECT_EQ(countSent("mapUpdate"), 2u);

  answer(ok());
  EXPECT_EQ(task->currentAction(), 0);
  advance(TaskManager::kEndStepDelay + TaskManager::kStartStepDelay + 0.1);
  const std::vector<Value> updates = sentWith("taskUpdate");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(updates[0], "step")), 1);
  EXPECT_EQ(task->step(), 1);
  EXPECT_EQ(countSent("mapUpdate"), 3u);  // step 1 begins at once
  EXPECT_EQ(guard(), (std::pair<int, int>{1, 1}));
}

// A step begun again after the guard was freed (the menu) hands out a new
// token: the first begin's late reply then changes nothing, and the second
// begin's reply still ends the step; the next step is not touched by any
// reply of the old one.
TEST_F(TaskProxiesTest, AnOlderBeginsLateReplyChangesNothingAndTheNewBeginStillEnds) {
  addRow(1, script({addNpcStep(7), addNpcStep(8), Dict{{"action", 6}}}));
  for (const bool lateAfterMovingOn : {false, true}) {
    SCOPED_TRACE(lateAfterMovingOn);
    enter(datatest::PlayerRecordBuilder().quest(101, 1));
    forgetSent();
    manager()->start();
    Task* task = run(1);
    advance(0.1);
    const TaskManager::ProxyToken first = manager()->proxyToken();
    manager()->freeTaskStep();
    manager()->checkStepRuning();  // the HUD's tap runs the step again
    advance(0.1);
    ASSERT_EQ(countSent("mapUpdate"), 2u);
    EXPECT_NE(manager()->proxyToken(), first);
    const TaskManager::ProxyToken second = manager()->proxyToken();

    if (!lateAfterMovingOn) {
      answerSent(0, ok());  // the first begin's reply
      EXPECT_EQ(task->currentAction(), 4);
      EXPECT_EQ(manager()->proxyToken(), second);
      answerSent(0, ok());
      EXPECT_EQ(task->currentAction(), 0);
    } else {
      answerSent(1, ok());  // the second begin's reply first
      advance(TaskManager::kEndStepDelay + TaskManager::kStartStepDelay + 0.1);
      ASSERT_EQ(task->step(), 1);
      ASSERT_EQ(countSent("mapUpdate"), 3u);
      const TaskManager::ProxyToken third = manager()->proxyToken();
      answerSent(0, refused());  // step 0's first reply, late and refused
      EXPECT_EQ(task->currentAction(), 4);
      EXPECT_EQ(manager()->proxyToken(), third);  // the guard stays
      EXPECT_TRUE(task->isDoingStep());
      answerSent(0, ok());
      EXPECT_EQ(task->currentAction(), 0);
    }
    advance(1);
    EXPECT_EQ(countSent("taskUpdate"), lateAfterMovingOn ? 2u : 1u);
    TaskManager::stopAll();
  }
}

// A walk, battle, dialogue, effect or unlock end of an older begin finds the
// guard holding another token: nothing changes. A walk that ends after the
// quest was paused does nothing either.
TEST_F(TaskProxiesTest, LateEndsOfAnOlderBeginChangeNothing) {
  addRow(1, script({Dict{{"action", 6}, {"data", Dict{{"npcId", 7}, {"mapId", 99}}}}, Dict{{"action", 6}}}));
  enter(datatest::PlayerRecordBuilder().quest(101, 1));
  manager()->start();
  Task* task = run(1);
  ASSERT_EQ(task->currentAction(), 6);  // waits for the player
  const CGPoint somewhere{40, 40};
  manager()->proxy_TaskPlayerMove(somewhere, task);
  const TaskManager::ProxyToken old = manager()->proxyToken();
  EXPECT_EQ(guard(), (std::pair<int, int>{1, 0}));

  manager()->pauseTask();
  EXPECT_EQ(guard(), (std::pair<int, int>{-1, -1}));
  manager()->proxy_endTaskPlayerMove(old);
  EXPECT_EQ(task->currentAction(), 6);

  task = run(1);
  manager()->proxy_TaskPlayerMove(somewhere, task);
  const TaskManager::ProxyToken current = manager()->proxyToken();
  using End = void (TaskManager::*)(const TaskManager::ProxyToken&);
  for (const auto& [name, end] : {std::pair<const char*, End>{"walk", &TaskManager::proxy_endTaskPlayerMove},
                                  {"map switch", &TaskManager::proxy_endTaskTurnToMap},
                                  {"dialogue", &TaskManager::proxy_endTaskTalk},
                                  {"effect", &TaskManager::proxy_endTaskEffects},
                                  {"battle", &TaskManager::proxy_endTaskStartFight},
                                  {"customised battle", &TaskManager::proxy_endTaskStartCustomizeFight},
                                  {"unlock", &TaskManager::proxy_endTaskUnlock}}) {
    SCOPED_TRACE(name);
    (manager()->*end)(old);
    EXPECT_EQ(manager()->proxyToken(), current);
    EXPECT_EQ(task->currentAction(), 6);
  }
  manager()->proxy_endTaskPlayerMove(current);
  EXPECT_EQ(guard(), (std::pair<int, int>{-1, -1}));
  EXPECT_EQ(task->currentAction(), 0);
}

// The delayed hand-offs act only for the same quest still at the carried
// step: the end settles only while the step's end is pending (action 0).
TEST_F(TaskProxiesTest, TheEndOfAStepSettlesOnceAndOnlyForTheSameStep) {
  addRow(1, script({Dict{{"action", 6}}, Dict{{"action", 6}}}));
  enter(datatest::PlayerRecordBuilder().quest(101, 1));
  manager()->start();
  Task* task = run(1);
  task->endStep();
  task->endStep();  // a second callback within 0.338 s
  advance(TaskManager::kEndStepDelay + 0.01);
  EXPECT_EQ(task->step(), 1);
  EXPECT_EQ(countSent("taskUpdate"), 1u);
  advance(TaskManager::kStartStepDelay + 0.01);
  EXPECT_EQ(task->currentAction(), 6);

  // The quest paused and chosen again before the end settles: the step is
  // loaded anew, and the old end does not settle it.
  task->endStep();
  manager()->pauseTask();
  task = run(1);
  advance(1);
  EXPECT_EQ(task->step(), 1);
  EXPECT_EQ(task->currentAction(), 6);
}

// The world's calls into the running step: a closed window ends an unlock
// step (and nothing else), leaving the chapter challenge ends only the
// challenge's unlock, and a cleared stage ends only its own stage step.
TEST_F(TaskProxiesTest, WindowsTheChallengeAndStagesEndOnlyTheStepsWaitingForThem) {
  gameui::ScopedGameHooks uiHooks;
  installQuestUiHooks();
  addRow(1, script({Dict{{"action", 8}, {"data", Dict{{"unlockID", 3}}}}}));
  addRow(2, script({Dict{{"action", 8}, {"data", Dict{{"unlockID", 8}}}}}));
  addRow(3, script({Dict{{"action", 9}, {"data", Dict{{"sid", 77}}}}}));
  addRow(4, script({Dict{{"action", 3}, {"data", Dict{{"mapId", 99}, {"npcId", 7}}}}}));
  struct Case {
    const char* name;
    std::int32_t taskId;
    bool byWindow, byChallenge, byStage77, byStage78;
  };
  for (const Case& c : {Case{"unlock 3", 1, true, false, false, false},
                        Case{"unlock 8", 2, true, true, false, false},
                        Case{"stage 77", 3, false, false, true, false},
                        Case{"walk to an NPC", 4, false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    using Ask = std::function<bool()>;
    for (const auto& [how, ends, ask] :
         {std::tuple<const char*, bool, Ask>{"window", c.byWindow,
                                             [&uiHooks] {
                                               uiHooks->checkQuestStepOnWindowClose();
                                               return true;
                                             }},
          {"challenge", c.byChallenge,
           [] {
             TaskManager::shared()->checkStepStatusByCloseTimeBox();
             return true;
           }},
          {"stage 77", c.byStage77, [] { return TaskManager::shared()->endStageStep(77); }},
          {"stage 78", c.byStage78, [] { return TaskManager::shared()->endStageStep(78); }}}) {
      SCOPED_TRACE(how);
      enter(datatest::PlayerRecordBuilder().player(pr::player::kFunctions, 0).quest(100 + c.taskId, c.taskId));
      manager()->start();
      Task* task = run(c.taskId);
      ASSERT_NE(task, nullptr);
      EXPECT_EQ(manager()->checkStageMonsterInit(), c.taskId == 3);
      const std::int32_t action = task->currentAction();
      const bool answered = ask();
      EXPECT_EQ(task->currentAction(), ends ? 0 : action);
      if (std::string_view(how).starts_with("stage")) {
        EXPECT_EQ(answered, ends);
      }
      TaskManager::stopAll();
    }
  }
  // Without a manager the hooks make none.
  uiHooks->stopQuest();
  uiHooks->checkQuestStepOnWindowClose();
  EXPECT_EQ(TaskManager::existing(), nullptr);
}

// In automatic mode the steps end without the world: an NPC step's walk
// ends at once and the unlock sets the function's bit itself.
TEST_F(TaskProxiesTest, AutomaticModeEndsStepsWithoutTheWorld) {
  addRow(1, script({Dict{{"action", 8}, {"data", Dict{{"unlockID", 5}}}}, Dict{{"action", 6}}}));
  enter(datatest::PlayerRecordBuilder().player(pr::player::kFunctions, 1).quest(101, 1));
  TaskManager::taskManagerRobot(true);
  EXPECT_TRUE(TaskManager::isNewTaskManagerRobot());
  manager()->start();
  Task* task = run(1);
  manager()->proxy_TaskUnlock(task);
  EXPECT_EQ(platform::intValue(store().getPlayerInfo()[pr::player::kFunctions]), 1 | (1 << 5));
  const std::vector<Value> funcs = sentWith("funcsUpdate");
  ASSERT_FALSE(funcs.empty());
  EXPECT_EQ(task->currentAction(), 0);
  TaskManager::updateNewTaskManagerRobot(false);
  EXPECT_TRUE(TaskManager::isTaskManagerRobot());
  EXPECT_FALSE(TaskManager::isNewTaskManagerRobot());
}

// An effect step begun again while its effect still plays (the guard freed
// by the menu) shows nothing more and waits: that effect's end ends the step.
TEST_F(TaskProxiesTest, AnEffectStepWhoseEffectStillPlaysWaitsForThatEffectsEnd) {
  addRow(1, script({Dict{{"action", 7}, {"data", Dict{{"eid", 8}}}}, Dict{{"action", 6}}}));
  enter(datatest::PlayerRecordBuilder().quest(101, 1));
  manager()->start();
  Task* task = run(1);
  task->runStep();
  advance(Task::kStepOperationDelay + 0.01);
  ASSERT_TRUE(GameEffects::isShowEffect(1, 0));
  const TaskManager::ProxyToken playing = manager()->proxyToken();
  manager()->freeTaskStep();
  manager()->checkStepRuning();
  advance(Task::kStepOperationDelay + 0.01);
  EXPECT_EQ(manager()->proxyToken(), playing);
  EXPECT_EQ(task->currentAction(), 7);
  advance(GameEffects::effectTime(8) + 0.05);
  EXPECT_EQ(task->currentAction(), 0);
  EXPECT_EQ(guard(), (std::pair<int, int>{-1, -1}));
}

}  // namespace
}  // namespace questtest
