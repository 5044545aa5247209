// The quests' hot paths. Loading the steps of a long quest: a script of 500
// steps (about 100 KB of JSON: dialogues, walks, NPC changes, battles and
// stages) read for its first step (the row's script parsed) and then for
// each following step (the parse kept).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "hud/GameUI.h"
#include "hud/installHudHooks.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "quest/Task.h"
#include "quest/TaskDetailList.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/TaskPattern.h"
#include "quest/TaskTalk.h"
#include "ui/GameHooks.h"
#include "world/MapManager.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

constexpr std::int32_t kLongQuestSteps = 500;

// Step i of the long script: a rotation of the actions, each with its data.
Value longQuestStep(std::int32_t i) {
  switch (i % 5) {
    case 0: {
      List lines;
      for (int line = 0; line < 6; ++line) {
        lines.push_back(Dict{{"nid", line == 0 ? 0 : 100 + i},
                             {"rid", 0},
                             {"dir", line % 2},
                             {"msg", "第" + std::to_string(i) + "段对话：{:name}，{:sex?少侠:女侠}，请前往城东。"}});
      }
      return Dict{{"action", 1}, {"auto", 0}, {"icon", 3}, {"data", lines},
                  {"ret", Dict{{"mid", 1001}, {"nid", 100 + i}}}};
    }
    case 1:
      return Dict{{"action", 2}, {"auto", 0}, {"icon", 4},
                  {"data", Dict{{"mapId", 1001}, {"point", "{" + std::to_string(i % 60) + ", 12}"}}}};
    case 2:
      return Dict{{"action", 4}, {"auto", 1},
                  {"data", Dict{{"npcId", 200 + i}, {"mapId", 1001}, {"point", "{20, 30}"}, {"direction", 1}}}};
    case 3:
      return Dict{{"action", 3}, {"auto", 0}, {"data", Dict{{"mapId", 1001}, {"npcId", 100 + i}}}};
    default:
      return Dict{{"action", 9}, {"auto", 0},
                  {"data", Dict{{"sid", i},
                                {"process", List{Dict{{"index", 0},
                                                      {"before", List{Dict{{"action", 1}, {"data", List()}}}},
                                                      {"behind", List()}}}}}}};
  }
}

std::string longQuestScript() {
  List steps;
  for (std::int32_t i = 0; i < kLongQuestSteps; ++i) steps.push_back(longQuestStep(i));
  return platform::toJson(Dict{{"count", kLongQuestSteps}, {"step", steps}});
}

void installLongQuestRow(const std::string& script) {
  GameConfigure::StaticRows rows;
  const Value row = Dict{{"type", 1}, {"icon", 2}, {"name", "长路"}, {"step", script}};
  rows.task = [row](std::int64_t type, std::int64_t id) { return type == 1 && id == 1 ? row : Value(); };
  GameConfigure::shared().setStaticRows(std::move(rows));
}

const Value kLongQuestRecord = Dict{{"id", 11}, {"tid", 1}, {"step", 0}, {"status", 0}, {"isRun", true}};

// A new quest and its first step: the script is parsed.
void BM_QuestFirstStepLoad(benchmark::State& state) {
  const std::string script = longQuestScript();
  installLongQuestRow(script);
  for (auto _ : state) {
    const Ref<Task> task = Task::TaskWithData(kLongQuestRecord);
    task->loadStepData();
    benchmark::DoNotOptimize(task->currentAction());
  }
  state.counters["script_kb"] = static_cast<double>(script.size()) / 1024.0;
}
BENCHMARK(BM_QuestFirstStepLoad)->Unit(benchmark::kMillisecond);

// Each following step of a quest whose script is already read: the time per
// step loaded, with its next action as the NPC markers ask for it.
void BM_QuestEachStepLoad(benchmark::State& state) {
  installLongQuestRow(longQuestScript());
  const Ref<Task> task = Task::TaskWithData(kLongQuestRecord);
  task->loadStepData();
  std::int32_t step = 0;
  for (auto _ : state) {
    step = step + 1 < kLongQuestSteps ? step + 1 : 0;
    task->setStep(step);
    task->loadStepData();
    benchmark::DoNotOptimize(task->getNextAction());
  }
}
BENCHMARK(BM_QuestEachStepLoad)->Unit(benchmark::kMicrosecond);

// ---- A frame of the HUD with the tracker, its arrow and a dialogue

namespace fs = std::filesystem;

// The headless stage at 960 x 640 with the application's images, a running
// scene the game hooks answer as the game scene, and a player record.
struct QuestFrameStage : BenchSceneStage {
  fs::path home;
};

QuestFrameStage* questFrameStage() {
  static QuestFrameStage* made = [] {
    auto* s = new QuestFrameStage{};
    s->home = benchScratchHome();
    if (s->home.empty() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene)) {
      return s;
    }
    gameui::gameHooks().resourcePath = [](int type, const std::string& name) {
      return GameResourceLoader::getFilePathByType(type, name);
    };
    platform::Dict player{{"id", 7}, {"name", "Li"}, {"rid", 1}, {"level", 12}, {"chapter", 1}};
    GameConfigure::shared().initPlayerData(platform::Dict{{"player", player}});
    GameDB::shared()->writeDB(platform::Dict{{"101", platform::Dict{{"name", "镇长"}}}}, "npc");
    GameDB::shared()->writeDB(platform::Dict{{"1", platform::Dict{{"name", "剑侠"}, {"sex", 1}}}}, "role");
    return s;
  }();
  return made->scene ? made : nullptr;
}

void questFrameTicks(int frames) {
  for (int frame = 0; frame < frames; ++frame) VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
}

// A frame with the HUD, the quest tracker and its bouncing arrow, and a
// dialogue's second message up (portrait, name, a two-line text, the bobbing
// tap arrow). The tracker is slid back in beside the dialogue so that both
// are drawn. The CPU time is the main thread's; the real time includes the
// rasteriser's threads.
void BM_QuestTrackerArrowAndDialogueFrame(benchmark::State& state) {
  QuestFrameStage* s = questFrameStage();
  if (!readyOrSkip(state, s)) return;
  MapManager::shared()->setMapType(1);
  installHudHooks();  // the world reaches the HUD, as in the client
  GameUI* hud = GameUI::shared();
  if (!hud->parent()) s->scene->addChild(Ref<VxNode>(hud), 10);
  hud->displayUI();
  TaskPattern* tracker = TaskPattern::shared();
  tracker->show();
  tracker->updateStatus(1, 2, 1);
  TaskTalk::show({platform::Dict{{"nid", 0}, {"msg", "{:name}拜见镇长。"}},
                  platform::Dict{{"nid", 101}, {"msg", "{:sex?少侠:女侠}来得正好！落雁坡上的山贼一天比一天猖狂，还请出手相助。"}}},
                 nullptr, {});
  TaskTalk* talk = TaskTalk::existing();
  if (!talk) {
    state.SkipWithError("the dialogue did not show");
    return;
  }
  questFrameTicks(40);  // slid in, the first message up
  talk->updateDelay();
  talk->vxTouchEnded(nullptr, nullptr);
  hud->openOtherUI();
  tracker->startPointOut();
  questFrameTicks(20);
  if (!tracker->checkPointOut()) {
    state.SkipWithError("the tracker's arrow did not show");
    return;
  }
  for (auto _ : state) {
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    drawFrame(s->scene.get());
  }
  TaskTalk::stopAll();
  TaskPattern::close();
  GameUI::stopAll();
  MapManager::stopAll();
}
BENCHMARK(BM_QuestTrackerArrowAndDialogueFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- The quest manager over a large player record: 2,000 quest records of
// 2,000 rows with unlock rules, and a completed-quest set of 250 words.

constexpr std::int32_t kManagerQuests = 2000;
constexpr std::size_t kManagerCompletedWords = 250;

// Rows 1 to 2,000: main quests with a two-step script whose rules fail at
// the player's level 50, but for the last, which holds.
void installManagerRows() {
  Dict table;
  const std::string steps = platform::toJson(
      Dict{{"count", 2}, {"step", List{Dict{{"action", 1}, {"data", List()}}, Dict{{"action", 2}}}}});
  for (std::int32_t id = 1; id <= kManagerQuests; ++id) {
    const std::string rule = id == kManagerQuests ? "task:3|level:1:99" : "task:3|level:60:99";
    table[std::to_string(id)] = Dict{{"type", 1}, {"icon", 2}, {"name", "任务"}, {"unlock", rule}, {"step", steps}};
  }
  GameConfigure::StaticRows rows;
  rows.task = [table](std::int64_t type, std::int64_t id) {
    return type == 1 ? platform::get(table, std::to_string(id)) : Value();
  };
  GameConfigure::shared().setStaticRows(std::move(rows));
}

// A record of 2,000 quests not done; quest 3 and every 7th quest id below
// 8,000 are done.
void enterManagerRecord() {
  List tasks;
  for (std::int32_t id = 1; id <= kManagerQuests; ++id) {
    tasks.push_back(Dict{{"id", 10000 + id}, {"tid", id}, {"step", 0}, {"status", 0}, {"isRun", false}});
  }
  std::vector<std::uint32_t> words(kManagerCompletedWords, 0);
  for (std::size_t id = 3; id < kManagerCompletedWords * 32; id += 7) words[id / 32] |= 1u << (id % 32);
  GameConfigure::shared().initPlayerData(
      Dict{{"player", Dict{{"id", 1}, {"name", "李"}, {"level", 50}, {"chapter", 1}, {"funcs", 0}}},
           {"task", Dict{{"tasks", tasks}, {"taskIds", playerrecord::completedQuestsText(words)}}}});
}

// The manager's start: a Task for every record, the locked list and the
// completed set.
void BM_TaskManagerStart(benchmark::State& state) {
  installManagerRows();
  enterManagerRecord();
  for (auto _ : state) {
    TaskManager* manager = TaskManager::shared();
    manager->start();
    benchmark::DoNotOptimize(manager->lockList().size());
    state.PauseTiming();
    TaskManager::stopAll();
    platform::RunLoop::main().cancelAllTimers();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TaskManagerStart)->Unit(benchmark::kMillisecond);

// The choice of the next quest when only the last of 2,000 main quests is
// unlocked: every rule is evaluated on the way.
void BM_TaskManagerChoosesTheLastQuest(benchmark::State& state) {
  installManagerRows();
  enterManagerRecord();
  TaskManager* manager = TaskManager::shared();
  manager->start();
  platform::RunLoop::main().cancelAllTimers();
  for (auto _ : state) {
    manager->checkStartUserTask();
    benchmark::DoNotOptimize(manager->readyTask());
    state.PauseTiming();
    GameConnectionRequest::removeAll();
    state.ResumeTiming();
  }
  TaskManager::stopAll();
  platform::RunLoop::main().cancelAllTimers();
}
BENCHMARK(BM_TaskManagerChoosesTheLastQuest)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- The quest window ----
//
// The quest window opened on the main tab of a player holding 200 main
// quests (each with a name, a description and three currency rewards): the
// tabs, the list of 200, the first quest's details, and the frame that first
// shows it, on the dialogue frame's stage. Goal: under 30 ms.

namespace {

constexpr int kQuestWindowQuests = 200;

// The static quest and reward rows and a player holding the quests, in the
// stage's scratch home; false when the rows could not be stored.
bool holdQuestWindowQuests() {
  // The rows of the store are the static tables' (another bench may have
  // put rows of its own in place).
  GameConfigure::shared().setStaticRows(GameConfigure::defaultStaticRows());
  platform::Dict rows;
  platform::List quests;
  for (int id = 1; id <= kQuestWindowQuests; ++id) {
    rows[std::to_string(id)] =
        platform::Dict{{"id", id},
                       {"type", 1},
                       {"name", "第" + std::to_string(id) + "章的委托"},
                       {"info", "前往城东的铁匠铺，向铁匠打听失踪商队的下落，再回报村长。"},
                       {"unlock", id % 10 == 0 ? "level:90:99" : ""},
                       {"rid", 1},
                       {"step", "{\"count\": 1, \"step\": [{\"action\": 2}]}"}};
    quests.push_back(platform::Dict{{"id", 1000 + id}, {"tid", id}, {"step", 0}, {"status", 0}, {"isRun", false}});
  }
  const platform::Dict reward{
      {"1", platform::Dict{{"id", 1},
                           {"reward", "[{\"t\": \"i\", \"i\": 1, \"c\": 300}, {\"t\": \"i\", \"i\": 2, "
                                      "\"c\": 5}, {\"t\": \"i\", \"i\": 4, \"c\": 120}]"}}}};
  if (!GameDB::shared()->writeDB(rows, "task_1") || !GameDB::shared()->writeDB(reward, "reward")) return false;
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"name", "Li"}, {"rid", 1}, {"level", 30}}},
                     {"task", platform::Dict{{"tasks", quests}, {"taskIds", ""}}}});
  TaskManager::shared()->reloadNewTaskList();
  return true;
}

void BM_QuestWindowWith200Quests(benchmark::State& state) {
  QuestFrameStage* s = questFrameStage();
  if (!readyOrSkip(state, s)) return;
  if (!holdQuestWindowQuests()) {
    state.SkipWithError("the quest rows could not be stored");
    return;
  }
  std::size_t listed = 0;
  for (auto _ : state) {
    Ref<TaskPanel> panel = TaskPanel::node();
    panel->setWindowType(TaskPanel::kWindowType);
    s->scene->addChild(panel);
    drawFrame(s->scene.get());
    state.PauseTiming();
    listed = panel->taskDetailList() ? panel->taskDetailList()->items().size() : 0;
    panel->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
  TaskManager::stopAll();
  state.counters["quests"] = static_cast<double>(listed);
  if (listed != static_cast<std::size_t>(kQuestWindowQuests)) state.SkipWithError("the list is not whole");
}
BENCHMARK(BM_QuestWindowWith200Quests)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
