// The quest record: joining the static row to the player's record, the
// unlock rule, the step script and what the runner reads of it, and the
// dialogue text tags.

#include "quest/Task.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "data/GameDB.h"
#include "tests/quest/TaskFixture.h"
#include "world/MapManager.h"

namespace questtest {
namespace {

class TaskRecordTest : public TaskFixture {};

TEST_F(TaskRecordTest, SetDataJoinsTheRecordToTheFirstTableHoldingTheQuest) {
  // Quest 7 sits in "task_2" and "task_4"; the first table wins, and the
  // row's own "type" sets the quest's type, not the table.
  addRow(7, script({Dict{{"action", 1}}, Dict{{"action", 2}}, Dict{{"action", 3}}}), 2, 4,
         Dict{{"icon", 12}, {"nextId", 8}});
  addRow(7, script({}), 4, 4, Dict{{"icon", 99}});
  const Ref<Task> task = Task::TaskWithData(record(501, 7, 1, 0, true));
  EXPECT_EQ(task->userTaskId(), 501);
  EXPECT_EQ(task->taskId(), 7);
  EXPECT_EQ(task->step(), 1);
  EXPECT_TRUE(task->isRun());
  EXPECT_EQ(task->status(), 0);
  EXPECT_EQ(task->type(), 4);
  EXPECT_EQ(task->icon(), 12);
  EXPECT_EQ(task->stepCount(), 3);
  EXPECT_EQ(task->getNextTaskId(), 8);  // hidden quests chain
  EXPECT_FALSE(task->checkRuningData());  // no step loaded yet

  task->setType(Task::kTypeMain);
  EXPECT_EQ(task->getNextTaskId(), 0);  // main quests do not
}

TEST_F(TaskRecordTest, AQuestWithoutARowDoesNothing) {
  const Ref<Task> task = Task::TaskWithData(record(1, 404, 2));
  EXPECT_TRUE(task->taskInfo().is_null());
  EXPECT_EQ(task->type(), 0);
  EXPECT_EQ(task->icon(), 0);
  EXPECT_EQ(task->stepCount(), 0);
  EXPECT_TRUE(task->isUnlock());
  EXPECT_TRUE(task->loadSteps().is_null());
  task->loadStepData();
  EXPECT_TRUE(task->runingStepData().is_object());
  EXPECT_TRUE(task->runingStepData().as_object().empty());
  EXPECT_EQ(task->currentAction(), 0);
  EXPECT_EQ(task->getNextAction(), 0);
}

TEST_F(TaskRecordTest, ScriptTextThatIsNoJsonObjectLoadsNoSteps) {
  for (const Value& text : {Value("not json"), Value("[1, 2]"), Value("{\"count\": 2"), Value(42)}) {
    SCOPED_TRACE(platform::toJson(text));
    taskTables = Dict{{"task_1", Dict{{"3", Dict{{"type", 1}, {"step", text}}}}}};
    const Ref<Task> task = Task::TaskWithData(record(1, 3));
    EXPECT_TRUE(task->loadSteps().is_null());
    EXPECT_EQ(task->stepCount(), 0);
    task->loadStepData();
    EXPECT_EQ(task->currentAction(), 0);
  }
}

TEST_F(TaskRecordTest, LoadingAStepTakesItsActionAutoAndTheActionBeforeIt) {
  addRow(1, script({Dict{{"action", 3}, {"auto", 1}, {"icon", 5}},
                    Dict{{"action", 10}, {"data", Dict{{"fid", 9}}}},
                    Dict{{"action", 9}, {"data", Dict{{"sid", 77}}}},
                    Dict{{"action", 57}},
                    Value(3)}));
  const Ref<Task> task = Task::TaskWithData(record(1, 1));
  struct Case {
    std::int32_t step, action, parent, execute, icon, next, stage;
  };
  for (const Case& c : {Case{0, 3, 0, 1, 5, 10, 0},
                        Case{1, 10, 3, 0, 0, 9, 0},
                        Case{2, 9, 10, 0, 0, 57, 77},
                        Case{3, 57, 9, 0, 0, 0, 0},     // an unknown action loads
                        Case{4, 0, 57, 0, 0, 0, 0},     // an entry that is no object: empty step
                        Case{5, 0, 0, 0, 0, 0, 0},      // past the script: empty step, nothing before it
                        Case{-1, 0, 0, 0, 0, 3, 0}}) {  // a negative index
    SCOPED_TRACE(c.step);
    task->setStep(c.step);
    task->setStepCount(5);
    task->loadStepData();
    EXPECT_EQ(task->currentAction(), c.action);
    EXPECT_EQ(task->parentAction(), c.parent);
    EXPECT_EQ(task->execute(), c.execute);
    EXPECT_EQ(task->getStepIcon(), c.icon);
    EXPECT_EQ(task->getPresentIcon().is_null(), c.icon == 0);
    EXPECT_EQ(task->getStageId(), c.stage);
    EXPECT_TRUE(task->runingStepData().is_object());
  }
  // getNextAction looks one step on, and is 0 from the last step of "count".
  task->setStepCount(4);
  for (const auto& [step, next] : {std::pair{0, 10}, {2, 57}, {3, 0}, {4, 0}, {-1, 3}, {INT32_MAX, 0}, {INT32_MIN, 0}}) {
    SCOPED_TRACE(step);
    task->setStep(step);
    EXPECT_EQ(task->getNextAction(), next);
  }
  // A negative index reads step 0; past the array there is none.
  EXPECT_EQ(platform::intValue(platform::get(task->getStepDataByIndex(-3), "action")), 3);
  EXPECT_TRUE(task->getStepDataByIndex(5).is_null());
}

TEST_F(TaskRecordTest, TheRunningStepIsACopyThatAReloadOfTheRowDoesNotChange) {
  addRow(1, script({Dict{{"action", 1}}}));
  const Ref<Task> task = Task::TaskWithData(record(1, 1));
  task->loadStepData();
  addRow(1, script({Dict{{"action", 2}}}));
  task->setTaskInfo(store().getTaskInfoById(1));
  EXPECT_EQ(task->currentAction(), 1);
  EXPECT_EQ(platform::intValue(platform::get(task->runingStepData(), "action")), 1);
  // The script is parsed again on each use.
  EXPECT_EQ(platform::intValue(platform::get(task->getStepDataByIndex(0), "action")), 2);
}

TEST_F(TaskRecordTest, LatelyMoveStepIsTheNearestEarlierWalk) {
  addRow(1, script({Dict{{"action", 2}, {"icon", 1}}, Dict{{"action", 3}, {"icon", 2}}, Dict{{"action", 1}},
                    Dict{{"action", 10}}}));
  const Ref<Task> task = Task::TaskWithData(record(1, 1, 3));
  task->loadStepData();
  EXPECT_EQ(platform::intValue(platform::get(task->getLatelyMoveStepData(), "icon")), 2);
  task->setStep(1);
  EXPECT_EQ(platform::intValue(platform::get(task->getLatelyMoveStepData(), "icon")), 1);
  task->setStep(0);
  EXPECT_TRUE(task->getLatelyMoveStepData().is_null());
}

TEST_F(TaskRecordTest, ActionNames) {
  for (const auto& [action, name] : {std::pair<int, const char*>{0, "Task_Action_none"},
                                     {1, "Task_Action_talk"},
                                     {3, "Task_Action_moveToNPC"},
                                     {11, "Task_Action_fightAction"},
                                     {13, "Task_Action_openExternalMap"},
                                     {101, "Task_Action_waitStart"},
                                     {100, ""},
                                     {14, ""},
                                     {-1, ""}}) {
    EXPECT_EQ(Task::actionString(action), name) << action;
  }
}

// ---- Unlock rule

TEST_F(TaskRecordTest, UnlockRuleTable) {
  // Quests 7 and 33 done; the player is level 12, owns a hero of role 21,
  // five of item 1001 (two stacks) and equipment of base 3001.
  enter(datatest::PlayerRecordBuilder()
            .player(playerrecord::player::kLevel, 12)
            .hero(1, 21)
            .item(601, 1001, 2)
            .item(602, 1001, 3)
            .equipment(701, 3001)
            .completedQuests({7, 33}));
  struct Case {
    const char* rule;
    bool unlocked;
  };
  for (const Case& c : {
           Case{"", true},
           Case{"task:7", true},
           Case{"task:7:33", true},
           Case{"task:7:8", false},
           Case{"task:3|level:10:20", true},  // the last recognised clause decides
           Case{"level:10:20|task:3", false},
           Case{"level:10:12", false},  // max exclusive
           Case{"level:12:13", true},   // min inclusive
           Case{"foo:1|task:7", true},
           Case{"task:7|foo:1", true},  // an unknown kind keeps the result
           Case{"task:8|foo:1", false},
           Case{"task:", false},        // empty arguments match no key
           Case{"task:07", false},      // ids compared as written
           Case{"task:+7", false},
           Case{"task:7:", false},
           Case{"task:0", false},       // quest 0 is no key unless its bit is set
           Case{"obj:1001:5:1002", true},  // a trailing unpaired value is ignored
           Case{"obj:1001:6", false},
           Case{"obj:1001:5:1002:1", false},
           Case{"role:21", true},
           Case{"role:21:22", false},
           Case{"equ:3001", true},
           Case{"equ:3002", false},
           // Outside the format: a clause without ":" or a "level" with
           // fewer than two numbers does not hold.
           Case{"task", false},
           Case{"task:7|level", false},
           Case{"level|task:7", true},
           Case{"level:10", false},
           Case{"level:10:", false},
           Case{"level::20", false},
           Case{"||task:7||", true},
       }) {
    SCOPED_TRACE(c.rule);
    addRow(1, script({}), 1, 0, Dict{{"unlock", c.rule}});
    EXPECT_EQ(Task::TaskWithData(record(1, 1))->isUnlock(), c.unlocked);
  }
}

TEST_F(TaskRecordTest, LevelBoundsAreReadAtEachEnd) {
  addRow(1, script({}), 1, 0, Dict{{"unlock", "level:10:20"}});
  for (const auto& [level, unlocked] : {std::pair{9, false}, {10, true}, {19, true}, {20, false}}) {
    SCOPED_TRACE(level);
    enter(datatest::PlayerRecordBuilder().player(playerrecord::player::kLevel, level));
    EXPECT_EQ(Task::TaskWithData(record(1, 1))->isUnlock(), unlocked);
  }
}

TEST_F(TaskRecordTest, CompletedQuestWordsAreLittleEndianBitsOfBase64) {
  // The bytes 01 00 00 00 02 00 00 00: quests 0 and 33.
  const std::vector<std::uint32_t> words = playerrecord::parseCompletedQuests("AQAAAAIAAAA=");
  ASSERT_EQ(words, (std::vector<std::uint32_t>{1, 2}));
  enter(datatest::PlayerRecordBuilder().set(
      playerrecord::kTask, Dict{{playerrecord::task::kTasks, List()}, {playerrecord::task::kCompleted, "AQAAAAIAAAA="}}));
  for (const auto& [rule, unlocked] : {std::pair<const char*, bool>{"task:0", true},
                                       {"task:33", true},
                                       {"task:0:33", true},
                                       {"task:1", false},
                                       {"task:32", false},
                                       {"task:34", false}}) {
    SCOPED_TRACE(rule);
    addRow(1, script({}), 1, 0, Dict{{"unlock", rule}});
    EXPECT_EQ(Task::TaskWithData(record(1, 1))->isUnlock(), unlocked);
  }
}

TEST_F(TaskRecordTest, AnEmptyCompletedSetHoldsNoQuest) {
  enter(datatest::PlayerRecordBuilder());
  addRow(1, script({}), 1, 0, Dict{{"unlock", "task:1"}});
  EXPECT_FALSE(Task::TaskWithData(record(1, 1))->isUnlock());
  EXPECT_FALSE(Task::TaskWithData(record(1, 1))->checkTaskCondition("0"));
}

// ---- Text tags

TEST_F(TaskRecordTest, TextTagsTable) {
  struct Case {
    const char* message;
    std::int32_t sex;
    const char* shown;
  };
  for (const Case& c : {
           Case{"Hello {:name}, {:sex?sir:madam}!", 1, "Hello Li, sir!"},
           Case{"Hello {:name}, {:sex?sir:madam}!", 2, "Hello Li, madam!"},
           Case{"Hello {:name}, {:sex?sir:madam}!", 3, "Hello Li, !"},
           Case{"{:NAME} {:Sex?Sir:Madam}", 1, "Li Sir"},  // tag names ignore case, choices keep it
           Case{"{:sex}", 2, "2"},
           Case{"{:sex?sir}", 2, ""},  // a missing second choice is empty
           Case{"{:sex?sir}", 1, "sir"},
           Case{"Hi {:name", 1, "Hi Li"},  // an open tag runs to the end
           Case{"{:name}{:name}", 1, "LiLi"},
           Case{"a {{:name} b", 1, "a {{:name b"},  // two "{" before the "}": kept, "}" dropped
           Case{"{:sex?sir:madam?x}", 2, "madam"},  // a second "?" ends the choices
           Case{"{:other} x {}", 1, " x "},   // unknown tags become nothing
           Case{"no tags", 1, "no tags"},
           Case{"中文{:name}。", 1, "中文Li。"},
           Case{"}", 1, ""},  // every "}" is dropped
           Case{"{", 1, ""},
       }) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Task::replaceTextTags(c.message, "Li", c.sex), c.shown);
  }
}

// ---- Points

TEST_F(TaskRecordTest, WalkPointZeroIsTheMapsStartPoint) {
  MapManager* map = MapManager::shared();
  map->setStartPoint(CGPoint{12, 34});
  for (const auto& [point, x, y] : {std::tuple<const char*, float, float>{"{0, 0}", 12, 34},
                                    {"{0,0}", 12, 34},
                                    {"{5, 0}", 5, 0},
                                    {"{0, 7}", 0, 7},
                                    {"{3, 4}", 3, 4}}) {
    SCOPED_TRACE(point);
    const CGPoint tile = Task::stepTile(Dict{{"point", point}});
    EXPECT_EQ(tile.x, x);
    EXPECT_EQ(tile.y, y);
  }
  const CGPoint missing = Task::stepTile(Dict{});
  EXPECT_EQ(missing.x, 12);
  MapManager::stopAll();
}

}  // namespace
}  // namespace questtest
