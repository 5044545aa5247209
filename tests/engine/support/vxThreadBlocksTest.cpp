/*
 * Checks when and on which thread a block handed to a run loop is run, and how long the object
 * sent with it lives. The main loop is shared by the tests, so those that depend on its turns
 * empty it first and then step it by hand with runOnce.
 */
#include "engine/support/vxThreadBlocks.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

using platform::Object;
using platform::RunLoop;

constexpr double kThreadTimeout = 20.0;  // only for waiting on another thread

// Reports its own destruction through a flag that must outlive it, so a test can see when the last
// reference goes.
class Tracked : public Object {
 public:
  explicit Tracked(bool* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// Runs what earlier tests may have left queued on the main loop.
void drainMainLoop() {
  for (int i = 0; i < 3; ++i) RunLoop::main().runOnce();
}

TEST(vxThreadBlocksTest, WaitingOnTheTargetThreadRunsTheBlockAtOnce) {
  drainMainLoop();
  bool ran = false;
  performBlock(&RunLoop::main(), [&] { ran = true; }, true);
  EXPECT_TRUE(ran);
}

TEST(vxThreadBlocksTest, WithoutWaitingTheBlockRunsInALaterTurn) {
  drainMainLoop();
  bool ran = false;
  performBlock(&RunLoop::main(), [&] { ran = true; });
  EXPECT_FALSE(ran);
  RunLoop::main().runOnce();
  EXPECT_TRUE(ran);
}

TEST(vxThreadBlocksTest, TheObjectStaysAliveUntilTheBlockHasRun) {
  drainMainLoop();
  bool destroyed = false;
  Object* received = nullptr;
  Object* sent = nullptr;
  {
    auto object = make<Tracked>(&destroyed);
    sent = object.get();
    performBlock(&RunLoop::main(), [&](Object* o) { received = o; }, object.get(), false);
  }
  // The local reference is gone by now, so the queued block's holder is what keeps the object
  // alive.
  EXPECT_FALSE(destroyed);
  RunLoop::main().runOnce();
  EXPECT_EQ(received, sent);
  EXPECT_TRUE(destroyed);  // released with the holder once the block has run
}

TEST(vxThreadBlocksTest, ABackgroundCallerWaitsForTheMainThread) {
  drainMainLoop();
  std::atomic<bool> ranOnMain{false};
  std::atomic<bool> returned{false};
  bool ranBeforeReturn = false;
  std::thread background([&] {
    performBlock(&RunLoop::main(), [&] { ranOnMain = RunLoop::isMainThread(); }, true);
    ranBeforeReturn = ranOnMain;
    returned = true;
  });
  // The main thread has to keep turning its loop here: the background thread is blocked until the
  // block has run, and joining at once would leave both waiting for each other.
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, kThreadTimeout));
  background.join();
  EXPECT_TRUE(ranOnMain);
  EXPECT_TRUE(ranBeforeReturn);
}

TEST(vxThreadBlocksTest, NoThreadOrNoBlockDoesNothing) {
  bool destroyed = false;
  auto object = make<Tracked>(&destroyed);
  performBlock(nullptr, [] { FAIL(); }, true);
  performBlock(nullptr, [](Object*) { FAIL(); }, object.get(), false);
  performBlock(&RunLoop::main(), std::function<void()>(), true);
  performBlock(&RunLoop::main(), VxObjectWith2Params::Block(), object.get(), false);
  // A refused call must not leave a reference behind, so the count is still that of the local one.
  EXPECT_EQ(object->retainCount(), 1u);
  drainMainLoop();
  executeBlock2(nullptr);
}

}  // namespace
