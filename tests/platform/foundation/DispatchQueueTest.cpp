/*
 * Tests a serial queue with its own worker thread: order, waiting, exceptions, results handed to a
 * run loop, release of captured objects, and destruction. Most tasks capture locals by reference,
 * so a test has to wait for them, by `sync`, a run loop, polling or destroying the queue, before
 * it reads the results or returns. A gate holds the worker where a test needs work to pile up. The
 * pending-task count spans all queues, so the test that uses it first waits for zero.
 */
#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/PendingDispatch.h"
#include "platform/foundation/RunLoop.h"

namespace {

using platform::DispatchQueue;
using platform::Object;
using platform::RunLoop;
using ::testing::ElementsAre;

constexpr double kThreadTimeout = 20.0;  // generous: only for waiting on other threads

// Polls `condition` until it holds or the timeout passes.
bool eventually(const std::function<bool()>& condition) {
  // Uses the steady clock, so a change of the system time cannot shorten or lengthen the wait.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kThreadTimeout);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A gate a queued task waits at, so that later work piles up behind it.
class Gate {
 public:
  // The gate never closes again, so a task that arrives after `open` passes at once and the order
  // of the two calls does not matter.
  void wait() {
    while (!open_.load()) std::this_thread::yield();
  }
  void open() { open_ = true; }

 private:
  std::atomic<bool> open_{false};
};

TEST(DispatchQueueTest, RunsWorkInOrderOnOneWorkerThread) {
  auto queue = make<DispatchQueue>("test.serial");
  EXPECT_EQ(queue->label(), "test.serial");
  EXPECT_FALSE(queue->isQueueThread());

  // Neither vector needs a lock: only the worker touches them until `sync` returns, and only this
  // thread afterwards.
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  bool sawQueueThread = true;
  for (int i = 0; i < 100; ++i) {
    queue->async([&, i] {
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
      sawQueueThread = sawQueueThread && queue->isQueueThread();
    });
  }
  // Empty work is enough: being queued last, it returns only when the hundred tasks before it have
  // run.
  queue->sync([] {});

  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  for (auto id : threads) EXPECT_EQ(id, threads.front());
  EXPECT_NE(threads.front(), std::this_thread::get_id());
  EXPECT_TRUE(sawQueueThread);
}

TEST(DispatchQueueTest, SyncWaitsForEarlierWorkAndRunsInlineOnItsOwnWorker) {
  auto queue = make<DispatchQueue>("test.sync");
  Gate gate;
  std::vector<std::string> log;
  queue->async([&] {
    gate.wait();
    log.push_back("async");
  });
  // Needs a thread of its own, because this one blocks in `sync` behind the gated task.
  std::thread opener([&] { gate.open(); });
  queue->sync([&] {
    log.push_back("sync");
    queue->sync([&] { log.push_back("nested sync"); });  // would wait for itself if queued
  });
  opener.join();
  EXPECT_THAT(log, ElementsAre("async", "sync", "nested sync"));
}

TEST(DispatchQueueTest, SyncRethrowsTheTaskExceptionAndTheQueueGoesOn) {
  auto queue = make<DispatchQueue>("test.throw");
  // The exception is thrown on the worker and has to surface here, on the calling thread.
  EXPECT_THROW(queue->sync([] { throw std::runtime_error("work failed"); }), std::runtime_error);
  bool ran = false;
  queue->sync([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(DispatchQueueTest, ResultIsHandedToDoneOnTheLoopThread) {
  RunLoop loop;
  auto queue = make<DispatchQueue>("test.result");
  // Both flags start with the value that fails the test, so a block that never ran cannot pass.
  std::atomic<bool> workOnLoopThread{true};
  std::atomic<int> result{0};
  std::atomic<bool> doneOnLoopThread{false};

  queue->async<int>(
      [&] {
        workOnLoopThread = loop.isLoopThread();
        return 42;
      },
      [&](int value) {
        doneOnLoopThread = loop.isLoopThread();
        result = value;
      },
      loop);
  // Zero means "not yet delivered", which works because the work returns 42. `result` is stored
  // after the flag, so the flag is set by the time the wait ends.
  ASSERT_TRUE(loop.runUntil([&] { return result.load() != 0; }, kThreadTimeout));
  EXPECT_EQ(result, 42);
  EXPECT_FALSE(workOnLoopThread);
  EXPECT_TRUE(doneOnLoopThread);
}

// Something a block holds: every copy that still holds it notes the thread
// it is released on.
class Held {
 public:
  struct Log {
    std::mutex mutex;
    std::vector<std::thread::id> threads;
  };
  explicit Held(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  Held(const Held&) = default;
  // Leaves the source without a log, so a moved-from object is destroyed without a note and only
  // the final holder counts.
  Held(Held&& other) noexcept : log_(std::move(other.log_)) {}
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (!log_) return;
    std::lock_guard lock(log_->mutex);
    log_->threads.push_back(std::this_thread::get_id());
  }

 private:
  std::shared_ptr<Log> log_;
};

TEST(DispatchQueueTest, WorkAndDoneAreReleasedOnTheLoopThread) {
  RunLoop loop;
  auto log = std::make_shared<Held::Log>();
  auto queue = make<DispatchQueue>("test.release");
  std::atomic<int> result{0};
  {
    // Both are moved into the blocks, so their own destruction at the end of this scope notes
    // nothing.
    Held inWork(log), inDone(log);
    queue->async<int>([held = std::move(inWork)] { return 7; },
                      [held = std::move(inDone), &result](int value) { result = value; }, loop);
    // And work whose result nobody waits for.
    Held alone(log);
    // With no done block there is no result to wait for, yet the captured object must still be
    // released on the loop thread.
    queue->async<int>([held = std::move(alone)] { return 8; }, nullptr, loop);
  }
  ASSERT_TRUE(loop.runUntil([&] { return result.load() != 0; }, kThreadTimeout));
  // The first wait proves only that the result arrived. The loop has to keep running until all
  // three held objects are noted, one for each block that captured one.
  ASSERT_TRUE(loop.runUntil(
      [&] {
        std::lock_guard lock(log->mutex);
        return log->threads.size() >= 3;
      },
      kThreadTimeout));
  queue.reset();  // the worker has let go of everything it had
  std::lock_guard lock(log->mutex);
  EXPECT_THAT(log->threads, ElementsAre(std::this_thread::get_id(), std::this_thread::get_id(),
                                        std::this_thread::get_id()));
}

TEST(DispatchQueueTest, ResultsThatOnlyMoveReachTheMainLoopFromPlainLambdas) {
  auto queue = make<DispatchQueue>("test.moveonly");
  // A unique_ptr cannot be copied, so this compiles only if the result is moved all the way from
  // the work to the done block.
  std::unique_ptr<std::string> received;
  bool onMain = false;
  queue->async([] { return std::make_unique<std::string>("hero data"); },
               [&](std::unique_ptr<std::string> value) {
                 onMain = RunLoop::isMainThread();
                 received = std::move(value);
               });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return received != nullptr; }, kThreadTimeout));
  EXPECT_EQ(*received, "hero data");
  EXPECT_TRUE(onMain);
}

TEST(DispatchQueueTest, DestructionRunsTheQueuedWorkFirst) {
  auto queue = make<DispatchQueue>("test.drain");
  Gate gate;
  std::atomic<int> ran{0};
  queue->async([&] { gate.wait(); });
  for (int i = 0; i < 10; ++i) queue->async([&] { ++ran; });
  // Must precede the reset: destruction waits for the worker, which would otherwise stay at the
  // gate for good.
  gate.open();
  queue.reset();  // joins
  EXPECT_EQ(ran, 10);
}

TEST(DispatchQueueTest, QueueHeldOnlyByItsWorkIsDestroyedOnItsWorkerWithoutDeadlock) {
  // Other queues, such as the global one, may be alive, so the count is compared with its value at
  // the start.
  const long before = Object::liveCount<DispatchQueue>();
  auto queue = make<DispatchQueue>("test.selfheld");
  Gate gate;
  std::atomic<bool> laterRan{false};
  // `keep` is a second reference, owned by the block itself.
  queue->async([&gate, keep = queue] { gate.wait(); });
  queue->async([&] { laterRan = true; });
  // Dropped while the gate is still shut, so the block is sure to hold the last reference and the
  // destructor runs on the worker, which cannot join itself.
  queue.reset();
  gate.open();
  // The first task's end drops the last reference on the worker; the queued
  // work still runs after that.
  ASSERT_TRUE(eventually([&] { return laterRan.load(); }));
  EXPECT_EQ(Object::liveCount<DispatchQueue>(), before);
}

TEST(DispatchQueueTest, PendingWorkOfEveryQueueCountsUntilItHasRunAndPostedItsResult) {
  // Other tests' queues are idle by now: the count starts from nothing here.
  ASSERT_TRUE(eventually([] { return platform::pendingDispatchTasks() == 0; }));
  auto first = make<DispatchQueue>("test.pending.first");
  auto second = make<DispatchQueue>("test.pending.second");
  RunLoop loop;
  Gate gate;
  std::atomic<bool> running{false};
  // A plain int is enough, since the done block runs on this thread inside `runOnce`.
  int delivered = 0;
  first->async([&] {
    running = true;
    gate.wait();
  });
  first->async<int>([] { return 7; }, [&](int value) { delivered = value; }, loop);
  // This task is free to finish, so the expected count falls to two: the gated task and the one
  // behind it.
  second->async([] {});
  ASSERT_TRUE(eventually([&] { return running.load(); }));
  // The running task and the one queued behind it still count.
  ASSERT_TRUE(eventually([] { return platform::pendingDispatchTasks() == 2; }));
  gate.open();
  ASSERT_TRUE(eventually([] { return platform::pendingDispatchTasks() == 0; }));
  // The result was on the loop before its work stopped counting.
  loop.runOnce();
  EXPECT_EQ(delivered, 7);
}

TEST(DispatchQueueTest, NeverUsedQueueIsDestroyedCleanly) {
  auto queue = make<DispatchQueue>("test.unused");
  queue.reset();
  DispatchQueue onStack("test.stack");
  // Null work is accepted by both calls, and `sync` returns instead of waiting for something that
  // never runs.
  onStack.async(nullptr);
  onStack.sync(nullptr);
}

TEST(DispatchQueueTest, GlobalQueueIsOneQueueThatRunsWork) {
  // Compares addresses: both calls have to give the same object, not merely an equal one.
  EXPECT_EQ(&DispatchQueue::global(), &DispatchQueue::global());
  bool ran = false;
  DispatchQueue::global().sync([&] { ran = DispatchQueue::global().isQueueThread(); });
  EXPECT_TRUE(ran);
}

}  // namespace
