/*
 * Tests a clock that moves only on command, one that follows the system, and the shared clock that
 * can be switched between them. Replacing the shared clock affects the whole process, so the test
 * that does so must put the real one back before it ends.
 */
#include "platform/foundation/Clock.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Clock;
using platform::RealClock;
using platform::VirtualClock;

TEST(VirtualClockTest, MovesOnlyWhenToldAndKeepsTimeOfDayInStep) {
  VirtualClock clock(5.0, 1000.0);
  EXPECT_DOUBLE_EQ(clock.now(), 5.0);
  EXPECT_DOUBLE_EQ(clock.timeOfDay(), 1005.0);

  clock.advance(0.25);
  EXPECT_DOUBLE_EQ(clock.now(), 5.25);
  EXPECT_DOUBLE_EQ(clock.timeOfDay(), 1005.25);

  // Setting may also go backwards, here from 5.25 to 2, and the time of day follows: 1000 + 2.
  clock.set(2.0);
  EXPECT_DOUBLE_EQ(clock.now(), 2.0);
  EXPECT_DOUBLE_EQ(clock.timeOfDay(), 1002.0);
}

TEST(VirtualClockTest, ConcurrentAdvancesAreNotLost) {
  VirtualClock clock;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) clock.advance(1.0);
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads * 10,000 steps; whole numbers of this size are exact in a double, so a single lost
  // update would show.
  EXPECT_DOUBLE_EQ(clock.now(), 40000.0);
}

TEST(RealClockTest, NowIsMonotonicAndTimeOfDayIsUnixTime) {
  RealClock clock;
  double previous = clock.now();
  for (int i = 0; i < 1000; ++i) {
    double current = clock.now();
    ASSERT_GE(current, previous);
    previous = current;
  }
  // The same epoch as the system clock, and finer than whole seconds.
  double system = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(clock.timeOfDay(), system, 60.0);
  // One reading could fall on a whole second by chance, so up to 100 are tried.
  bool sawFraction = false;
  for (int i = 0; i < 100 && !sawFraction; ++i) {
    double t = clock.timeOfDay();
    sawFraction = t != std::floor(t);
  }
  EXPECT_TRUE(sawFraction);
}

TEST(SharedClockTest, IsRealUntilReplacedAndNullRestoresIt) {
  EXPECT_NE(dynamic_cast<RealClock*>(&Clock::shared()), nullptr);

  VirtualClock virtualClock(42.0);
  Clock::setShared(&virtualClock);
  EXPECT_EQ(&Clock::shared(), &virtualClock);
  EXPECT_DOUBLE_EQ(Clock::shared().now(), 42.0);

  // The shared clock refers to the local object itself, so this must happen before `virtualClock`
  // goes out of scope.
  Clock::setShared(nullptr);
  EXPECT_NE(dynamic_cast<RealClock*>(&Clock::shared()), nullptr);
}

}  // namespace
