/*
 * Tests the run loop: the order of work within a turn, delays and timers, polled sources, and
 * calls from other threads. The first group uses a fixture with a virtual clock, so time moves
 * only when a test advances it, and runOnce makes one turn whose effects show up in a shared log.
 * The second group uses real threads and, in several tests, the process-wide main loop or the
 * shared clock. There the waits for other threads go through runUntil with a timeout, or through
 * run, which needs a stop to end.
 */
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"

namespace {

using platform::Clock;
using platform::DispatchQueue;
using platform::RunLoop;
using platform::RunLoopSource;
using platform::VirtualClock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kRunLoopThreadTimeout = 20.0;  // generous: only for waiting on other threads

// A source that logs its name when polled and then calls the optional onPoll hook, through which a
// test can change the loop in the middle of a turn. It keeps a reference to the log, which must
// outlive it.
class RecordingSource : public RunLoopSource {
 public:
  RecordingSource(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void poll() override {
    log_.push_back(name_);
    if (onPoll) onPoll();
  }
  std::optional<double> nextDeadline() const override { return deadline; }

  std::function<void()> onPoll;
  std::optional<double> deadline;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// A loop on a virtual clock: delays and timers move only when the test says.
class VirtualLoopTest : public ::testing::Test {
 protected:
  // Declared before loop_, which takes its address, so the loop is destroyed first. The start at
  // 100 instead of 0 would expose a loop that took a delay for a point in time.
  VirtualClock clock_{100.0};
  RunLoop loop_{&clock_};
  std::vector<std::string> log_;

  // Makes a task that appends the entry to the log when run. The task refers to the fixture, so it
  // must not run after the test has ended.
  RunLoop::Task record(std::string entry) {
    return [this, entry = std::move(entry)] { log_.push_back(entry); };
  }
};

TEST_F(VirtualLoopTest, PostedWorkRunsInOrderAndWorkPostedDuringATurnWaitsForTheNext) {
  loop_.post(record("a"));
  loop_.post([this] {
    log_.push_back("b");
    loop_.post(record("posted by b"));
  });
  loop_.post(record("c"));

  // The turn takes only what was queued when it reached the posted work. Otherwise a task that
  // posts itself again would keep the turn from ever ending.
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("a", "b", "c"));
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("a", "b", "c", "posted by b"));
}

TEST_F(VirtualLoopTest, DelayedWorkAndTimersRunInDueOrderOnlyOnceDue) {
  loop_.post(record("0.3"), 0.3);
  loop_.post(record("0.1 first"), 0.1);
  loop_.scheduleTimer(0.2, false, record("timer 0.2"));
  loop_.post(record("0.1 second"), 0.1);
  // A negative delay counts as due now, so this runs in the first turn without any advance of the
  // clock.
  loop_.post(record("negative delay"), -5.0);

  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("negative delay"));

  clock_.advance(0.05);
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("negative delay"));

  // The second step of 0.05 reaches 0.1, and work due exactly now runs. The two entries with equal
  // due times keep the order in which they were posted.
  clock_.advance(0.05);
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("negative delay", "0.1 first", "0.1 second"));

  clock_.advance(1.0);
  loop_.runOnce();
  // In one late turn the due time decides the order: the timer at 0.2 precedes the work at 0.3,
  // which was queued first.
  EXPECT_THAT(log_, ElementsAre("negative delay", "0.1 first", "0.1 second", "timer 0.2", "0.3"));
}

TEST_F(VirtualLoopTest, DelayIsCountedFromWhenTheWorkWasPosted) {
  // Posted at 110 and so due at 111: nothing happens at 110.9. Had the delay been counted from the
  // start of the loop, the work would have been due at 101 and would run in the first turn.
  clock_.advance(10.0);
  loop_.post(record("late"), 1.0);
  clock_.advance(0.9);
  loop_.runOnce();
  EXPECT_THAT(log_, IsEmpty());
  clock_.advance(0.1);
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("late"));
}

TEST_F(VirtualLoopTest, OneShotTimerFiresOnce) {
  int fired = 0;
  loop_.scheduleTimer(1.0, false, [&] { ++fired; });
  clock_.advance(0.999);
  loop_.runOnce();
  EXPECT_EQ(fired, 0);
  for (int i = 0; i < 3; ++i) {
    clock_.advance(1.0);
    loop_.runOnce();
  }
  EXPECT_EQ(fired, 1);
}

TEST_F(VirtualLoopTest, RepeatingTimerFiresEveryIntervalAndDoesNotCatchUpInBursts) {
  int fired = 0;
  loop_.scheduleTimer(1.0, true, [&] { ++fired; });
  for (int i = 0; i < 3; ++i) {
    clock_.advance(1.0);
    loop_.runOnce();
  }
  EXPECT_EQ(fired, 3);

  // Five intervals late: one firing, the next interval counted from now.
  clock_.advance(5.0);
  loop_.runOnce();
  loop_.runOnce();
  EXPECT_EQ(fired, 4);
  // The late firing happened at 108, so the next is due at 109: 108.5 is too early and 109 fires
  // for the fifth time.
  clock_.advance(0.5);
  loop_.runOnce();
  EXPECT_EQ(fired, 4);
  clock_.advance(0.5);
  loop_.runOnce();
  EXPECT_EQ(fired, 5);
}

TEST_F(VirtualLoopTest, ZeroIntervalRepeatingTimerFiresOncePerTurn) {
  int fired = 0;
  // Such a timer is due again as soon as it has fired. It must still wait for the next turn, or
  // the turn would never finish.
  loop_.scheduleTimer(0.0, true, [&] { ++fired; });
  loop_.runOnce();
  loop_.runOnce();
  loop_.runOnce();
  EXPECT_EQ(fired, 3);
}

TEST_F(VirtualLoopTest, TimerCancelledFromItsOwnTaskStops) {
  int fired = 0;
  // Declared first and captured by reference, because the task needs an id that is known only once
  // scheduleTimer has returned. No turn runs before the assignment.
  RunLoop::TimerId id = 0;
  id = loop_.scheduleTimer(1.0, true, [&] {
    ++fired;
    if (fired == 2) loop_.cancelTimer(id);
  });
  ASSERT_NE(id, 0u);
  for (int i = 0; i < 5; ++i) {
    clock_.advance(1.0);
    loop_.runOnce();
  }
  EXPECT_EQ(fired, 2);
}

TEST_F(VirtualLoopTest, CancellingATimerDueInTheSameTurnKeepsItFromFiring) {
  RunLoop::TimerId second = 0;
  loop_.scheduleTimer(1.0, false, [&] {
    log_.push_back("first");
    loop_.cancelTimer(second);
  });
  // Both timers are due when the turn begins, so the loop has to look again before each firing
  // whether the timer still exists.
  second = loop_.scheduleTimer(1.0, false, record("second"));
  RunLoop::TimerId third = loop_.scheduleTimer(2.0, true, record("third"));
  loop_.cancelTimer(third);
  // Ids that name no timer are ignored. Zero is also what scheduleTimer returns for a refused
  // task, so its result can be cancelled without a check.
  loop_.cancelTimer(0);
  loop_.cancelTimer(987654);

  clock_.advance(3.0);
  loop_.runOnce();
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("first"));
}

TEST_F(VirtualLoopTest, CancellingAllTimersDropsTimersAndDelayedWorkButNotPostedWork) {
  // A task whose captures cancel a timer as they are destroyed: the loop's
  // lock is not held then.
  struct CancelsOnEnd {
    RunLoop* loop;
    RunLoop::TimerId id;
    ~CancelsOnEnd() { loop->cancelTimer(id); }
  };
  loop_.scheduleTimer(1.0, true, record("repeating"));
  loop_.post(record("delayed"), 0.5);
  loop_.post(record("posted"));
  auto ends = std::make_shared<CancelsOnEnd>(CancelsOnEnd{&loop_, 987654});
  loop_.scheduleTimer(2.0, false, [ends] {});
  // Leaves the timer's task as the only owner, so the destructor runs when the loop drops that
  // task. If the loop held its lock at that moment, the nested cancelTimer would ask for it a
  // second time.
  ends.reset();

  loop_.cancelAllTimers();
  clock_.advance(5.0);
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("posted"));

  // Timers made afterwards run as before, their ids still new.
  const RunLoop::TimerId later = loop_.scheduleTimer(1.0, false, record("later"));
  EXPECT_NE(later, 0u);
  clock_.advance(1.0);
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("posted", "later"));
}

TEST_F(VirtualLoopTest, EmptyTasksAreRefused) {
  EXPECT_EQ(loop_.scheduleTimer(1.0, true, nullptr), 0u);
  loop_.post(nullptr);
  loop_.post(nullptr, 1.0);
  // Asking to wait for an empty task must return, not block on work that never runs.
  loop_.perform(nullptr, true);
  clock_.advance(2.0);
  loop_.runOnce();  // nothing to call, nothing throws
}

TEST_F(VirtualLoopTest, TurnPollsInputThenPostedThenTimersThenAsioThenFrame) {
  RecordingSource frame(log_, "frame");
  RecordingSource input(log_, "input");
  // Added in the opposite order to show that the stage, not the order of adding, decides when a
  // source is polled.
  loop_.addSource(&frame, RunLoopSource::Stage::Frame);
  loop_.addSource(&input, RunLoopSource::Stage::Input);

  boost::asio::post(loop_.io(), record("asio"));
  // Giving a delay, even 0.0, puts the work with the timers, so it runs after "posted" although it
  // was queued before it.
  loop_.post(record("timer"), 0.0);
  loop_.post(record("posted"));

  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("input", "posted", "timer", "asio", "frame"));

  log_.clear();
  // Sources are polled again in the next turn, while tasks and asio handlers have run once and are
  // gone.
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("input", "frame"));
}

TEST_F(VirtualLoopTest, SourceRemovedDuringATurnIsNotPolledAgain) {
  RecordingSource first(log_, "first");
  RecordingSource second(log_, "second");
  RecordingSource frame(log_, "frame");
  // Removes one source from the current stage and one from a later stage. Neither may be polled
  // afterwards, so the loop cannot simply walk through a copy of the list made at the start of the
  // turn.
  first.onPoll = [&] {
    loop_.removeSource(&second);
    loop_.removeSource(&frame);
  };
  loop_.addSource(&first, RunLoopSource::Stage::Input);
  loop_.addSource(&second, RunLoopSource::Stage::Input);
  loop_.addSource(&frame, RunLoopSource::Stage::Frame);

  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("first"));
}

TEST_F(VirtualLoopTest, AddingASourceAgainOnlyChangesItsStage) {
  RecordingSource source(log_, "source");
  loop_.addSource(&source, RunLoopSource::Stage::Input);
  loop_.addSource(&source, RunLoopSource::Stage::Frame);
  loop_.post(record("posted"));
  loop_.runOnce();
  // One entry, after the posted work: the source has moved to the Frame stage. If it were
  // registered twice, "source" would also stand in front.
  EXPECT_THAT(log_, ElementsAre("posted", "source"));
}

TEST_F(VirtualLoopTest, ThrowingTaskPropagatesAndLeavesTheRestQueued) {
  loop_.post(record("before"));
  loop_.post([] { throw std::runtime_error("posted task failed"); });
  loop_.post(record("after"));
  int repeating = 0;
  loop_.scheduleTimer(1.0, true, [&] {
    ++repeating;
    throw std::runtime_error("timer failed");
  });

  // The exception ends the turn and reaches the caller. The task that threw is already out of the
  // queue, so the next turn goes on with "after" and does not throw again.
  EXPECT_THROW(loop_.runOnce(), std::runtime_error);
  EXPECT_THAT(log_, ElementsAre("before"));
  loop_.runOnce();
  EXPECT_THAT(log_, ElementsAre("before", "after"));

  // The throwing repeating timer stays scheduled.
  clock_.advance(1.0);
  EXPECT_THROW(loop_.runOnce(), std::runtime_error);
  clock_.advance(1.0);
  EXPECT_THROW(loop_.runOnce(), std::runtime_error);
  EXPECT_EQ(repeating, 2);
}

TEST(RunLoopTest, LoopWithoutClockReadsTheSharedClockAtEachUse) {
  RunLoop loop;
  VirtualClock first(0.0);
  VirtualClock second(50.0);
  // Detaches the shared clock on leaving the test, even through an exception. Declared after the
  // two clocks, it is destroyed before them, so the shared pointer never refers to a dead clock.
  struct Restore {
    ~Restore() { Clock::setShared(nullptr); }
  } restore;

  Clock::setShared(&first);
  bool ran = false;
  loop.post([&] { ran = true; }, 1.0);
  Clock::setShared(&second);  // already 49 s past the due time of 1.0
  loop.runOnce();
  EXPECT_TRUE(ran);
  EXPECT_EQ(&loop.clock(), &second);
}

TEST(RunLoopTest, PerformOnTheLoopThreadRunsAtOnce) {
  RunLoop loop;
  ASSERT_TRUE(loop.isLoopThread());
  // With wait set, queueing the task would deadlock: the thread would block for a turn that only
  // it can run. Running the task on the spot avoids that.
  for (bool wait : {false, true}) {
    bool ran = false;
    loop.perform([&] { ran = true; }, wait);
    EXPECT_TRUE(ran) << "wait=" << wait;
  }
}

TEST(RunLoopTest, MainLoopBelongsToTheProcessThread) {
  EXPECT_TRUE(RunLoop::isMainThread());
  EXPECT_TRUE(RunLoop::main().isLoopThread());
  // Starts as true, so the final check passes only if the thread really ran and cleared it.
  bool onOtherThread = true;
  std::thread([&] { onOtherThread = RunLoop::isMainThread() || RunLoop::main().isLoopThread(); }).join();
  EXPECT_FALSE(onOtherThread);
}

TEST(RunLoopTest, PerformOnMainThreadWithWaitBlocksUntilTheTaskHasRun) {
  auto queue = make<DispatchQueue>("test.perform.wait");
  std::atomic<bool> ran{false};
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> ranBeforeReturn{false};
  std::atomic<bool> finished{false};
  // async, not sync: the main thread must be free to turn its loop. If it waited for the queue
  // while the queue waited for it, neither would go on.
  queue->async([&] {
    RunLoop::performOnMainThread(
        [&] {
          ranOnMain = RunLoop::isMainThread();
          ran = true;
        },
        true);
    // Read right after the call returns, so it is true only if the call waited for the task.
    // `finished` is set last, so the main thread looks at the results only once they are complete.
    ranBeforeReturn = ran.load();
    finished = true;
  });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished.load(); }, kRunLoopThreadTimeout));
  EXPECT_TRUE(ranBeforeReturn);
  EXPECT_TRUE(ranOnMain);
}

TEST(RunLoopTest, PerformOnMainThreadWithoutWaitOnlyQueuesTheTask) {
  auto queue = make<DispatchQueue>("test.perform.nowait");
  // A plain bool is enough, as both the task and the checks run on the main thread.
  bool ran = false;
  // sync keeps the main thread busy, so the task cannot have run when it returns.
  queue->sync([&] { RunLoop::performOnMainThread([&] { ran = true; }, false); });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran; }, kRunLoopThreadTimeout));
}

TEST(RunLoopTest, WaitingPerformIsReleasedWhenItsTaskThrows) {
  RunLoop loop;
  std::atomic<bool> returned{false};
  std::thread caller([&] {
    // The waiting thread must return from this call normally. An exception leaving the thread's
    // function would terminate the process.
    loop.perform([] { throw std::runtime_error("failed on the loop"); }, true);
    returned = true;
  });
  // The exception surfaces from the turn that ran the task.
  EXPECT_THROW(loop.runUntil([&] { return returned.load(); }, kRunLoopThreadTimeout), std::runtime_error);
  caller.join();
  EXPECT_TRUE(returned);
}

TEST(RunLoopTest, StopFromAnotherThreadEndsRun) {
  RunLoop loop;
  std::thread stopper;
  // Starts the stopper from inside a turn, so stop arrives while run is active. The thread is
  // joined only after run has returned, when the variable has surely been assigned.
  loop.post([&] {
    EXPECT_TRUE(loop.isRunning());
    stopper = std::thread([&] { loop.stop(); });
  });
  loop.run();
  stopper.join();
  EXPECT_FALSE(loop.isRunning());
}

TEST(RunLoopTest, StopBeforeRunEndsTheNextRunAfterOneTurn) {
  RunLoop loop;
  bool ran = false;
  // A stop made before run is remembered, not lost. Run still makes one full turn, so the task
  // posted after the stop is executed.
  loop.stop();
  loop.post([&] { ran = true; });
  loop.run();
  EXPECT_TRUE(ran);
}

TEST(RunLoopTest, AsioHandlerPostedFromAnotherThreadWakesRun) {
  RunLoop loop;
  std::atomic<bool> onLoopThread{false};
  std::thread poster([&] {
    // Nothing else is scheduled, so only this handler can wake the loop and stop it. If it failed
    // to do so, run would block without a timeout.
    boost::asio::post(loop.io(), [&] {
      onLoopThread = loop.isLoopThread();
      loop.stop();
    });
  });
  loop.run();
  poster.join();
  EXPECT_TRUE(onLoopThread);
}

TEST(RunLoopTest, RunUntilGivesUpAfterItsTimeout) {
  RunLoop loop;
  EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
  // The condition is tested before giving up, so a true one succeeds even with no time to wait.
  EXPECT_TRUE(loop.runUntil([] { return true; }, 0.0));
}

}  // namespace
