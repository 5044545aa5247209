/*
 * Ticks schedulers with fixed time steps and compares call logs, timer arguments and retain
 * counts. Probe targets write callbacks into a shared log, and hooks inside them call back into
 * the scheduler while a frame is being walked. A new timer uses its first frame to start its
 * clock, so even with interval 0 it fires from its second frame on, which many expected logs rest
 * on. Retain counts show what the scheduler still holds: the test's own reference counts 1, an
 * update entry adds 1, and one timer element adds 1 however many timers the target has.
 */
#include "engine/core/VxScheduler.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/VxActionManager.h"
#include "platform/foundation/Selector.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using SchedulerLog = std::vector<std::string>;

// A scheduling target that logs its update and timer callbacks by name and can
// run a hook inside each of them.
class SchedulerProbe : public platform::Object {
 public:
  SchedulerProbe(std::string name, SchedulerLog* log) : name_(std::move(name)), log_(log) {}

  void update(float dt) {
    // The name goes into the log before the hook runs, so a hook that reads log.size() already
    // counts its own call.
    log_->push_back(name_ + ".update");
    dts.push_back(dt);
    // An unset std::function throws when called, so a probe without a hook has to skip it.
    if (onUpdate) onUpdate();
  }
  void tick(float elapsed) {
    log_->push_back(name_ + ".tick");
    // Stored before the hook, because the timing test's hook reads its own argument through
    // ticks.back().
    ticks.push_back(elapsed);
    if (onTick) onTick();
  }
  void tock(float elapsed) {
    log_->push_back(name_ + ".tock");
    tocks.push_back(elapsed);
    if (onTock) onTock();
  }
  void tack(float) {
    log_->push_back(name_ + ".tack");
    if (onTack) onTack();
  }

  // Hooks capture test locals by reference, so no update may run once those locals are gone.
  std::function<void()> onUpdate, onTick, onTock, onTack;
  std::vector<float> dts, ticks, tocks;

 private:
  std::string name_;
  SchedulerLog* log_;
};

// The real action manager, logging its frame.
class LoggingActionManager : public VxActionManager {
 public:
  explicit LoggingActionManager(SchedulerLog* log) : log_(log) {}
  void update(float dt) override {
    log_->push_back("actions.update");
    VxActionManager::update(dt);
  }

 private:
  SchedulerLog* log_;
};

// A target whose destruction calls back into the scheduler.
class Reentrant : public platform::Object {
 public:
  explicit Reentrant(std::function<void(Reentrant*)> onDestroy) : onDestroy_(std::move(onDestroy)) {}
  // The hook runs in the destructor body, while onDestroy_ is still intact but the object's last
  // reference is already gone. It must not leave a new reference to the object behind.
  ~Reentrant() override { onDestroy_(this); }
  void tick(float) {}

 private:
  std::function<void(Reentrant*)> onDestroy_;
};

// Selectors compare by their name, here "tick", so these constants serve any number of probes and
// the target pointer tells the timers apart.
const auto kTick = VX_SEL(SchedulerProbe::tick);
const auto kTock = VX_SEL(SchedulerProbe::tock);
const auto kTack = VX_SEL(SchedulerProbe::tack);

class VxSchedulerTest : public ::testing::Test {
 protected:
  Ref<SchedulerProbe> probe(const std::string& name) { return make<SchedulerProbe>(name, &log); }
  // Runs `frames` ticks of `dt`, numbering them from 1.
  void run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) scheduler->update(dt);
  }

  // Declared before the scheduler and therefore destroyed after it, so probes the scheduler still
  // holds at the end keep a valid log pointer.
  SchedulerLog log;
  Ref<VxScheduler> scheduler = make<VxScheduler>();
};

TEST_F(VxSchedulerTest, UpdatesRunByPriorityWithTheSystemPriorityFirstAndBeforeAnyTimer) {
  auto actions = make<LoggingActionManager>(&log);
  // The names carry the priorities. The targets are scheduled out of order, so the expected order
  // has to come from sorting, with the first scheduled first among equal priorities.
  auto pos = probe("+3"), zeroA = probe("0a"), zeroB = probe("0b"), neg = probe("-5"), negLater = probe("-5later");
  auto timed = probe("timed");
  scheduler->scheduleSelector(kTick, timed.get(), 0, false);
  scheduler->scheduleUpdateForTarget(pos.get(), 3, false);
  scheduler->scheduleUpdateForTarget(zeroA.get(), 0, false);
  scheduler->scheduleUpdateForTarget(neg.get(), -5, false);
  scheduler->scheduleUpdateForTarget(actions.get(), kVxSystemPriority, false);
  scheduler->scheduleUpdateForTarget(zeroB.get(), 0, false);
  scheduler->scheduleUpdateForTarget(negLater.get(), -5, false);
  // Scheduling again keeps the first priority.
  scheduler->scheduleUpdateForTarget(zeroA.get(), 10, false);

  run(2, 0.1f);  // the timer's clock starts in frame 1 and it fires in frame 2
  // If the second call for 0a had moved it to priority 10, it would come after +3 in both frames.
  // The first frame has no timed.tick, because it just starts the clock.
  EXPECT_THAT(log, ElementsAreArray({"actions.update", "-5.update", "-5later.update", "0a.update", "0b.update",
                                    "+3.update",  // frame 1
                                    "actions.update", "-5.update", "-5later.update", "0a.update", "0b.update",
                                    "+3.update", "timed.tick"}));
}

// One timer scheduled on a fresh target, then ticks of equal length.
struct TimerCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  float interval;
  // Counts the calls after the first, so 0 gives one call and 2 gives three.
  std::uint32_t repeat;
  // Time before the first call, which replaces the interval for that call: with delay 1.0 and
  // interval 0.5 the first call comes at 1.0, not 1.5.
  float delay;
  float dt;
  int frames;
  std::vector<std::pair<int, float>> calls;  // (frame from 1, argument)
  bool removedAtEnd;
};

// Keeps the parameter's bytes (addresses among them) out of the test's name.
void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }

class VxTimerTiming : public ::testing::TestWithParam<TimerCase> {};

std::string caseName(const ::testing::TestParamInfo<TimerCase>& tested) { return tested.param.name; }

TEST_P(VxTimerTiming, FiresAtTheExpectedFramesWithTheAccumulatedTime) {
  const auto& c = GetParam();
  SchedulerLog log;
  auto scheduler = make<VxScheduler>();
  auto target = make<SchedulerProbe>("t", &log);
  std::vector<std::pair<int, float>> calls;
  // Declared outside the loop because the hook captures it by reference and reads the frame being
  // run.
  int frame = 0;
  target->onTick = [&] { calls.emplace_back(frame, target->ticks.back()); };
  scheduler->scheduleSelector(kTick, target.get(), c.interval, c.repeat, c.delay, false);
  for (frame = 1; frame <= c.frames; ++frame) scheduler->update(c.dt);

  // Stops the test on a different number of calls, since the loop below indexes both vectors with
  // the same i.
  ASSERT_EQ(calls.size(), c.calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].first, c.calls[i].first) << "call " << i;
    EXPECT_FLOAT_EQ(calls[i].second, c.calls[i].second) << "call " << i;
  }
  // While scheduled the scheduler holds the target; a finished timer lets it go.
  EXPECT_EQ(target->retainCount(), c.removedAtEnd ? 1u : 2u);
}

// Frame 1 adds no time. With interval 1.0 and steps of 0.4 the clock reads 0.4, 0.8 and 1.2 in
// frames 2 to 4, fires with 1.2 and restarts from 0, so the next call is in frame 7; carrying the
// extra 0.2 over would bring it to frame 6. After a delay the surplus does carry: delay 0.75 with
// steps of 0.5 fires in frame 3 with 1.0, leaves 0.25, and 0.25 + 0.5 + 0.5 = 1.25 fires in frame
// 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, VxTimerTiming,
    ::testing::Values(
        TimerCase{"IntervalZeroEveryFrameFromTheSecond", 0, kVxRepeatEndless, 0, 0.25f, 4,
                  {{2, 0.25f}, {3, 0.25f}, {4, 0.25f}}, false},
        TimerCase{"IntervalOneWithTicksOfPoint4DropsTheOvershoot", 1.0f, kVxRepeatEndless, 0, 0.4f, 10,
                  {{4, 1.2f}, {7, 1.2f}, {10, 1.2f}}, false},
        TimerCase{"OnceAfterADelayOfTwoThenRemoved", 0, 0, 2.0f, 0.5f, 8, {{5, 2.0f}}, true},
        TimerCase{"RepeatTwoGivesThreeCallsAfterTheDelay", 0.5f, 2, 1.0f, 0.5f, 9,
                  {{3, 1.0f}, {4, 0.5f}, {5, 0.5f}}, true},
        // Counted timers drop the overshoot of each interval as endless ones do.
        TimerCase{"RepeatCountDropsTheOvershoot", 1.0f, 2, 0, 0.4f, 13,
                  {{4, 1.2f}, {7, 1.2f}, {10, 1.2f}}, true},
        TimerCase{"RepeatCountAfterADelayCarriesOnlyTheDelaysOvershoot", 1.0f, 2, 0.75f, 0.5f, 9,
                  {{3, 1.0f}, {5, 1.25f}, {7, 1.0f}}, true},
        TimerCase{"DelayOvershootCarriesIntoTheFirstInterval", 1.0f, kVxRepeatEndless, 0.75f, 0.5f, 7,
                  {{3, 1.0f}, {5, 1.25f}, {7, 1.0f}}, false},
        TimerCase{"AtMostOneCallPerFrameHoweverLargeTheStep", 0.1f, kVxRepeatEndless, 0, 1.0f, 3,
                  {{2, 1.0f}, {3, 1.0f}}, false}),
    caseName);

TEST_F(VxSchedulerTest, TimeScaleScalesEveryUpdateAndTimer) {
  auto target = probe("t");
  // Halves the 0.2 of each step to 0.1 before updates and timers see it. The timer has one entry
  // less, since its first frame only starts the clock.
  scheduler->setTimeScale(0.5f);
  scheduler->scheduleUpdateForTarget(target.get(), 0, false);
  scheduler->scheduleSelector(kTick, target.get(), 0, false);
  run(2, 0.2f);
  EXPECT_THAT(target->dts, ElementsAre(0.1f, 0.1f));
  EXPECT_THAT(target->ticks, ElementsAre(0.1f));
}

TEST_F(VxSchedulerTest, SchedulingAnExistingSelectorOrKeyOnlyChangesTheInterval) {
  auto target = probe("t");
  std::vector<float> blockCalls;
  scheduler->scheduleSelector(kTick, target.get(), 1.0f, false);
  scheduler->scheduleBlockForKey("k", target.get(), 1.0f, kVxRepeatEndless, 0, false,
                                 [&](float elapsed) { blockCalls.push_back(elapsed); });
  run(2, 0.5f);  // clocks started, 0.5 s accumulated
  scheduler->scheduleSelector(kTick, target.get(), 0.5f, false);
  scheduler->scheduleBlockForKey("k", target.get(), 0.5f, kVxRepeatEndless, 0, false,
                                 [&](float) { blockCalls.push_back(-1); });  // the old block stays
  run(1, 0.5f);
  // At the third step the kept clock reads 0.5 + 0.5 = 1.0, past the new interval of 0.5, so both
  // timers fire with 1.0. Had either been replaced, its clock would just be starting and its list
  // would still be empty.
  EXPECT_THAT(target->ticks, ElementsAre(1.0f));
  EXPECT_THAT(blockCalls, ElementsAre(1.0f));
  EXPECT_EQ(target->retainCount(), 2u);  // one element for both timers
}

TEST_F(VxSchedulerTest, SelectorsMatchByNameAndBlocksByKey) {
  auto target = probe("t");
  std::vector<std::string> blocks;
  scheduler->scheduleSelector(kTick, target.get(), 0, false);
  scheduler->scheduleSelector(kTock, target.get(), 0, false);
  scheduler->scheduleBlockForKey("a", target.get(), 0, kVxRepeatEndless, 0, false,
                                 [&](float) { blocks.push_back("a"); });
  scheduler->scheduleBlockForKey("b", target.get(), 0, kVxRepeatEndless, 0, false,
                                 [&](float) { blocks.push_back("b"); });
  // Another selector named "tick" is the same selector.
  platform::Selector<float> sameName("tick", [](platform::Object*, float) {});
  // Removes kTick although the functions behind the two selectors differ. The block "a" goes by
  // its key in the same way, which leaves tock and "b" to fire in frame 2.
  scheduler->unscheduleSelector(sameName, target.get());
  scheduler->unscheduleBlockForKey(std::string("a"), target.get());
  run(2, 0.1f);
  EXPECT_THAT(log, ElementsAre("t.tock"));
  EXPECT_THAT(blocks, ElementsAre("b"));
}

TEST_F(VxSchedulerTest, ACallbackThatUnschedulesItselfDoesNotStopTheNextTimerOfItsTarget) {
  auto target = probe("t");
  // tick removes itself in frame 2 while the target's timers are being walked. tock, next in line,
  // must still be called in that frame.
  target->onTick = [&] { scheduler->unscheduleSelector(kTick, target.get()); };
  scheduler->scheduleSelector(kTick, target.get(), 0, false);
  scheduler->scheduleSelector(kTock, target.get(), 0, false);
  run(3, 0.1f);
  EXPECT_THAT(log, ElementsAre("t.tick", "t.tock", "t.tock"));
}

TEST_F(VxSchedulerTest, RemovingAnEarlierTimerDuringACallbackNeitherSkipsNorRepeatsTheNext) {
  auto target = probe("t");
  // In frame 2 tock removes tick, which has already run. A walk that kept its old position in the
  // shorter list would step over tack; one that went back too far would run tock twice.
  target->onTock = [&] { scheduler->unscheduleSelector(kTick, target.get()); };
  scheduler->scheduleSelector(kTick, target.get(), 0, false);
  scheduler->scheduleSelector(kTock, target.get(), 0, false);
  scheduler->scheduleSelector(kTack, target.get(), 0, false);
  run(3, 0.1f);
  EXPECT_THAT(log, ElementsAre("t.tick", "t.tock", "t.tack", "t.tock", "t.tack"));
}

TEST_F(VxSchedulerTest, UnschedulingAllOfItsOwnTargetAndSchedulingAgainKeepsTheNewTimer) {
  auto target = probe("t");
  // Empties the target's timers and its update while one of those timers is running, then adds a
  // new one, which must not be swept away with the old ones.
  target->onTick = [&] {
    scheduler->unscheduleAllForTarget(target.get());
    scheduler->scheduleSelector(kTock, target.get(), 0, false);
  };
  scheduler->scheduleUpdateForTarget(target.get(), 0, false);
  scheduler->scheduleSelector(kTick, target.get(), 0, false);
  scheduler->scheduleSelector(kTack, target.get(), 0, false);
  run(4, 0.1f);
  // Frame 2: tick removes everything (tack included) and adds tock, whose
  // clock starts in frame 3.
  EXPECT_THAT(log, ElementsAre("t.update", "t.update", "t.tick", "t.tock"));
  EXPECT_EQ(target->retainCount(), 2u);
}

TEST_F(VxSchedulerTest, ATimerThatCancelsAfterItsCallbackRescheduledItDoesNotRemoveTheNewTimer) {
  auto target = probe("t");
  bool first = true;
  target->onTick = [&] {
    if (!first) return;
    first = false;
    scheduler->unscheduleSelector(kTick, target.get());
    // The new timer has the same target and selector as the one still running. The finished one
    // must therefore not end by cancelling whatever matches its name, or this timer would go and
    // ticks would stay at one call.
    scheduler->scheduleSelector(kTick, target.get(), 0, false);  // endless this time
  };
  scheduler->scheduleSelector(kTick, target.get(), 0, 0, 0, false);  // once
  run(4, 0.1f);
  EXPECT_EQ(target->ticks.size(), 3u);  // frames 2, 3 (the new clock started in frame 2) and 4
}

TEST_F(VxSchedulerTest, TimersOfAnotherSchedulerCancelThere) {
  auto director = make<VxScheduler>();  // stands for the director's scheduler
  auto target = probe("t");
  director->scheduleSelector(kTick, target.get(), 0, false);
  // Repeat 0 ends this timer in frame 2. Its cancellation has to reach the scheduler that ran it,
  // because both schedulers know this target and selector.
  scheduler->scheduleSelector(kTick, target.get(), 0, 0, 0, false);
  run(4, 0.1f);
  director->update(0.1f);
  director->update(0.1f);
  EXPECT_EQ(target->ticks.size(), 2u);  // once here, once on the director's scheduler
  EXPECT_EQ(target->retainCount(), 2u);  // held by the director's scheduler only
}

TEST_F(VxSchedulerTest, UnschedulingAnUpdateDuringTheFrameSkipsItAndRemovesItAtTheEnd) {
  auto first = probe("first"), second = probe("second"), third = probe("third");
  // The changes happen while the walk stands on first. second stays removed and must not run later
  // in the frame; third is scheduled again before its turn, so it runs and its entry stays.
  first->onUpdate = [&] {
    scheduler->unscheduleUpdateForTarget(second.get());
    scheduler->unscheduleUpdateForTarget(third.get());
    scheduler->scheduleUpdateForTarget(third.get(), 99, false);  // revived, priority unchanged
  };
  scheduler->scheduleUpdateForTarget(first.get(), 0, false);
  scheduler->scheduleUpdateForTarget(second.get(), 0, false);
  scheduler->scheduleUpdateForTarget(third.get(), 0, false);
  run(1, 0.1f);
  EXPECT_THAT(log, ElementsAre("first.update", "third.update"));
  EXPECT_EQ(second->retainCount(), 1u);
  EXPECT_EQ(third->retainCount(), 2u);
}

TEST_F(VxSchedulerTest, UpdatesAddedDuringTheFrameRunWhenPlacedAfterTheCurrentOnesSuccessor) {
  auto last = probe("last"), lateZero = probe("lateZero"), latePositive = probe("latePositive");
  last->onUpdate = [&] {
    // The hook acts on its first call alone: last.update is then the single log entry.
    if (!lateZero->dts.empty() || log.size() > 1) return;
    scheduler->scheduleUpdateForTarget(lateZero.get(), 0, false);
    scheduler->scheduleUpdateForTarget(latePositive.get(), 5, false);
  };
  scheduler->scheduleUpdateForTarget(last.get(), 0, false);
  run(1, 0.1f);
  // `last` was the last entry of its list: the new zero entry waits for the
  // next frame, the new positive entry is reached.
  EXPECT_THAT(log, ElementsAre("last.update", "latePositive.update"));
}

TEST_F(VxSchedulerTest, PausingFromPriorityZeroLeavesNegativeUpdatesAndTheActionManagerRunning) {
  auto actions = make<LoggingActionManager>(&log);
  auto neg = probe("neg"), zero = probe("zero"), pos = probe("pos"), timed = probe("timed");
  scheduler->scheduleUpdateForTarget(actions.get(), kVxSystemPriority, false);
  scheduler->scheduleUpdateForTarget(neg.get(), -1, false);
  scheduler->scheduleUpdateForTarget(zero.get(), 0, false);
  scheduler->scheduleUpdateForTarget(pos.get(), 2, false);
  scheduler->scheduleSelector(kTick, timed.get(), 1.0f, false);
  scheduler->scheduleSelector(kTick, zero.get(), 0, false);
  scheduler->scheduleSelector(kTick, neg.get(), 0, false);
  run(2, 0.5f);  // timed has 0.5 s on its clock
  log.clear();

  auto paused = scheduler->pauseAllTargetsWithMinPriority(0);
  std::vector<platform::Object*> pausedTargets;
  for (const auto& target : paused) pausedTargets.push_back(target.get());
  // Every timer element (neg's included) and the updates from priority 0 up, each once.
  EXPECT_THAT(pausedTargets, ElementsAre(timed.get(), zero.get(), neg.get(), pos.get()));
  EXPECT_TRUE(scheduler->isTargetPaused(neg.get()));  // its timer element is paused
  // The paused 1.5 s must not reach the clock of timed, and neg's update goes on because -1 lies
  // below the given minimum.
  run(3, 0.5f);
  EXPECT_THAT(log, ElementsAre("actions.update", "neg.update", "actions.update", "neg.update", "actions.update",
                               "neg.update"));

  log.clear();
  scheduler->resumeTargets(paused);
  run(1, 0.5f);
  EXPECT_THAT(log, ElementsAre("actions.update", "neg.update", "zero.update", "pos.update", "timed.tick",
                               "zero.tick", "neg.tick"));
  EXPECT_THAT(timed->ticks, ElementsAre(1.0f));  // the clock went on from 0.5
}

TEST_F(VxSchedulerTest, TheTimerElementsPausedFlagIsSetOnceAndWins) {
  auto target = probe("t");
  scheduler->scheduleUpdateForTarget(target.get(), 0, false);
  EXPECT_FALSE(scheduler->isTargetPaused(target.get()));
  // Creates the target's timer element in the paused state. Timers added later share that element,
  // while the update entry is paused separately, so the updates still run.
  scheduler->scheduleSelector(kTick, target.get(), 0, true);
  scheduler->scheduleSelector(kTock, target.get(), 0, false);  // the element stays paused
  // With both present the timer element's flag decides the answer, even though the update is
  // running.
  EXPECT_TRUE(scheduler->isTargetPaused(target.get()));
  run(3, 0.1f);
  EXPECT_THAT(log, ElementsAre("t.update", "t.update", "t.update"));

  scheduler->pauseTarget(target.get());
  scheduler->resumeTarget(target.get());
  EXPECT_FALSE(scheduler->isTargetPaused(target.get()));
  EXPECT_FALSE(scheduler->isTargetPaused(probe("unknown").get()));
}

TEST_F(VxSchedulerTest, UnschedulingByMinimumPriorityRemovesEveryTimerAndTheUpdatesFromThatPriority) {
  auto actions = make<LoggingActionManager>(&log);
  auto neg = probe("neg"), zero = probe("zero"), pos = probe("pos");
  scheduler->scheduleUpdateForTarget(actions.get(), kVxSystemPriority, false);
  // Timers carry no priority, so the minimum below cannot spare neg's: its timer goes while its
  // update at -3 stays.
  for (auto* target : {neg.get(), zero.get(), pos.get()}) scheduler->scheduleSelector(kTick, target, 0, false);
  scheduler->scheduleUpdateForTarget(neg.get(), -3, false);
  scheduler->scheduleUpdateForTarget(zero.get(), 0, false);
  scheduler->scheduleUpdateForTarget(pos.get(), 4, false);

  scheduler->unscheduleAllWithMinPriority(0);
  run(2, 0.1f);
  EXPECT_THAT(log, ElementsAre("actions.update", "neg.update", "actions.update", "neg.update"));
  EXPECT_EQ(zero->retainCount(), 1u);
  EXPECT_EQ(pos->retainCount(), 1u);

  log.clear();
  scheduler->unscheduleAll();  // the action manager's update goes too
  run(1, 0.1f);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(actions->retainCount(), 1u);
  EXPECT_EQ(neg->retainCount(), 1u);
}

TEST_F(VxSchedulerTest, UnschedulingEverythingFromACallbackDefersWhatTheFrameIsWalking) {
  auto a = probe("a"), b = probe("b"), c = probe("c");
  // b's tick clears everything in the middle of frame 2. Later callbacks, b.tock and c's timers
  // among them, must not run, while the entries being walked have to stay valid until the frame is
  // done.
  b->onTick = [&] { scheduler->unscheduleAll(); };
  for (auto* target : {a.get(), b.get(), c.get()}) {
    scheduler->scheduleUpdateForTarget(target, 0, false);
    scheduler->scheduleSelector(kTick, target, 0, false);
    scheduler->scheduleSelector(kTock, target, 0, false);
  }
  run(3, 0.1f);
  EXPECT_THAT(log, ElementsAre("a.update", "b.update", "c.update",                   // frame 1
                               "a.update", "b.update", "c.update", "a.tick", "a.tock",  // frame 2
                               "b.tick"));
  for (auto* target : {a.get(), b.get(), c.get()}) EXPECT_EQ(target->retainCount(), 1u);
}

TEST_F(VxSchedulerTest, ATargetReleasedByTheSchedulerMayCallBackIntoIt) {
  auto later = probe("later");
  // Runs when the once-timer's target dies. It changes the scheduler's timers from inside that
  // release, so the scheduler must be ready to be entered again while letting a target go.
  auto released = make<Reentrant>([&](Reentrant*) {
    scheduler->unscheduleAllForTarget(later.get());
    scheduler->scheduleSelector(kTock, later.get(), 0, false);
  });
  scheduler->scheduleSelector(VX_SEL(Reentrant::tick), released.get(), 0, 0, 0, false);  // once
  scheduler->scheduleSelector(kTick, later.get(), 0, false);
  released.reset();  // the scheduler holds the last reference

  run(4, 0.1f);  // frame 2 ends the once-timer and releases its target
  // later.tick still appears in frame 2, which shows that the finished timer's target is released
  // after the walk. tock then starts its clock in frame 3 and fires in frame 4.
  EXPECT_THAT(log, ElementsAre("later.tick", "later.tock"));

  // The same when a removal outside the frame releases it. Scheduling the
  // dying object itself is refused: nothing may hold it any more.
  log.clear();
  auto other = make<Reentrant>([&](Reentrant* self) {
    scheduler->unscheduleSelector(kTock, later.get());
    scheduler->scheduleSelector(VX_SEL(Reentrant::tick), self, 0, false);
    scheduler->scheduleUpdateForTarget(later.get(), 0, false);
  });
  scheduler->scheduleSelector(VX_SEL(Reentrant::tick), other.get(), 0, false);
  auto* raw = other.get();
  other.reset();
  scheduler->unscheduleAllForTarget(raw);
  run(2, 0.1f);
  EXPECT_THAT(log, ElementsAre("later.update", "later.update"));
  scheduler->unscheduleAll();
  EXPECT_EQ(later->retainCount(), 1u);
}

TEST_F(VxSchedulerTest, DestroyingTheSchedulerReleasesItsTargets) {
  auto target = probe("t");
  scheduler->scheduleUpdateForTarget(target.get(), 0, false);
  scheduler->scheduleSelector(kTick, target.get(), 0, false);
  // The test, the update entry and the timer element hold one reference each.
  EXPECT_EQ(target->retainCount(), 3u);
  scheduler.reset();
  EXPECT_EQ(target->retainCount(), 1u);
}

TEST_F(VxSchedulerTest, NullTargetsSelectorsAndBlocksAreIgnored) {
  auto target = probe("t");
  scheduler->scheduleSelector(kTick, nullptr, 0, false);
  scheduler->scheduleSelector(platform::Selector<float>(), target.get(), 0, false);
  scheduler->scheduleBlockForKey("k", target.get(), 0, kVxRepeatEndless, 0, false, nullptr);
  scheduler->scheduleUpdateForTarget(static_cast<SchedulerProbe*>(nullptr), 0, false);
  scheduler->unscheduleSelector(platform::Selector<float>(), nullptr);
  scheduler->unscheduleBlockForKey("k", nullptr);
  scheduler->unscheduleUpdateForTarget(nullptr);
  scheduler->unscheduleAllForTarget(nullptr);
  scheduler->pauseTarget(nullptr);
  scheduler->resumeTarget(nullptr);
  EXPECT_FALSE(scheduler->isTargetPaused(nullptr));
  // Two frames, because a timer wrongly accepted would not show in the log before the second.
  run(2, 0.1f);
  EXPECT_EQ(target->retainCount(), 1u);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(VxSchedulerTest, Descriptions) {
  auto target = probe("t");
  scheduler->setTimeScale(0.5f);
  EXPECT_THAT(scheduler->description(), MatchesRegex("<VxScheduler = 0x[0-9a-f]+ \\| timeScale = 0\\.50 >"));
  // Timers can be made without a scheduler; the factories return null for a null target or block,
  // as checked at the end.
  auto timer = VxTimerTargetSelector::timerWithTarget(target.get(), kTick, 1.0f);
  ASSERT_TRUE(timer);
  EXPECT_THAT(timer->description(),
              MatchesRegex("<VxTimerTargetSelector = 0x[0-9a-f]+ \\| target:.*SchedulerProbe selector:\\(tick\\)>"));
  auto block = VxTimerBlock::timerWithTarget(target.get(), 1.0f, "k", [](float) {});
  ASSERT_TRUE(block);
  EXPECT_THAT(block->description(), MatchesRegex("<VxTimerBlock = 0x[0-9a-f]+ \\| block>"));
  EXPECT_FALSE(VxTimerTargetSelector::timerWithTarget(nullptr, kTick));
  EXPECT_FALSE(VxTimerBlock::timerWithTarget(target.get(), 1.0f, "k", nullptr));
}

}  // namespace
