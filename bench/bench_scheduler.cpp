// The scheduler's frame: per-frame updates and timers of many targets.

#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/VxScheduler.h"
#include "platform/foundation/Selector.h"

namespace {

class Target : public platform::Object {
 public:
  void update(float dt) { total += dt; }
  void tick(float elapsed) { total += elapsed; }
  float total = 0;
};

// One frame with `targets` update entries (a third each at priorities -1, 0
// and 1) and as many timers (one per target, interval 0 so each fires every
// frame). Reports the time per target.
void BM_SchedulerFrame(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  auto scheduler = make<VxScheduler>();
  std::vector<Ref<Target>> targets;
  targets.reserve(static_cast<std::size_t>(count));
  const auto tick = VX_SEL(Target::tick);
  for (int i = 0; i < count; ++i) {
    auto target = make<Target>();
    scheduler->scheduleUpdateForTarget(target.get(), i % 3 - 1, false);
    scheduler->scheduleSelector(tick, target.get(), 0, false);
    targets.push_back(target);
  }
  scheduler->update(1.0f / 60);  // starts the timers' clocks
  for (auto _ : state) scheduler->update(1.0f / 60);
  benchmark::DoNotOptimize(targets.front()->total);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["time_per_target"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  scheduler->unscheduleAll();
}
BENCHMARK(BM_SchedulerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
