// The quests' hot paths. Loading the steps of a long quest: a script of 500
// steps (about 100 KB of JSON: dialogues, walks, NPC changes, battles and
// stages) read for its first step (the row's script parsed) and then for
// each following step (the parse kept).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "data/GameConfigure.h"
#include "platform/foundation/Value.h"
#include "quest/Task.h"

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

}  // namespace
