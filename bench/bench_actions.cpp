// The action manager's frame: many running actions (moves, sequences, eases)
// over many nodes.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxRotateBy.h"
#include "engine/actions/VxScaleBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxNode.h"

namespace {

// Five actions a node, each repeated for ever so that none ends while measured:
// a move, a move and its reverse in sequence, an eased move, a rotate-scale
// sequence and an eased rotate.
std::vector<Ref<VxActionInterval>> actionsForOneNode() {
  auto move = VxMoveBy::actionWithDuration(1, CGPoint{30, 10});
  auto bob = cast<VxActionInterval>(
      VxSequence::actionOne(VxMoveBy::actionWithDuration(0.5f, CGPoint{0, 8}), move->reverse()));
  auto eased = VxEaseInOut::actionWithAction(VxMoveBy::actionWithDuration(2, CGPoint{-20, 5}), 2);
  auto turn = cast<VxActionInterval>(VxSequence::actionOne(VxRotateBy::actionWithDuration(0.7f, 90),
                                                           VxScaleBy::actionWithDuration(0.3f, 1.1f)));
  auto easedTurn = VxEaseSineOut::actionWithAction(VxRotateBy::actionWithDuration(1.3f, -45));
  return {move, bob, eased, turn, easedTurn};
}

// One tick of the manager with `nodes` x 5 running actions. Reports the time per action.
void BM_ActionManagerTick(benchmark::State& state) {
  const auto nodeCount = static_cast<int>(state.range(0));
  auto manager = make<VxActionManager>();
  manager->init();
  std::vector<Ref<VxNode>> nodes;
  nodes.reserve(static_cast<std::size_t>(nodeCount));
  std::size_t actionCount = 0;
  for (int i = 0; i < nodeCount; ++i) {
    auto node = VxNode::node();
    for (const auto& action : actionsForOneNode()) {
      if (!action) continue;
      manager->addAction(VxRepeatForever::actionWithAction(action).get(), node.get(), false);
      ++actionCount;
    }
    nodes.push_back(node);
  }
  manager->update(1.0f / 60);  // every action's first step
  for (auto _ : state) manager->update(1.0f / 60);
  benchmark::DoNotOptimize(nodes.front()->position());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(actionCount));
  state.counters["actions"] = static_cast<double>(actionCount);
  state.counters["time_per_action"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(actionCount),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  manager->removeAllActions();
}
BENCHMARK(BM_ActionManagerTick)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The same tick with plain moves only: 5 repeated moves a node.
void BM_ActionManagerTickMovesOnly(benchmark::State& state) {
  const auto nodeCount = static_cast<int>(state.range(0));
  auto manager = make<VxActionManager>();
  manager->init();
  std::vector<Ref<VxNode>> nodes;
  for (int i = 0; i < nodeCount; ++i) {
    auto node = VxNode::node();
    for (int k = 0; k < 5; ++k) {
      auto move = VxMoveBy::actionWithDuration(1.0f + 0.1f * static_cast<float>(k), CGPoint{10, 0});
      manager->addAction(VxRepeatForever::actionWithAction(move).get(), node.get(), false);
    }
    nodes.push_back(node);
  }
  const double actionCount = static_cast<double>(nodeCount) * 5;
  manager->update(1.0f / 60);
  for (auto _ : state) manager->update(1.0f / 60);
  benchmark::DoNotOptimize(nodes.front()->position());
  state.counters["time_per_action"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * actionCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  manager->removeAllActions();
}
BENCHMARK(BM_ActionManagerTickMovesOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
