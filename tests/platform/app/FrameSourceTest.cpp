/*
 * Checks a frame source that calls back on every nth sixtieth of a second, counted from its start.
 * Virtual clocks stand in for real time: a test moves the clock, then poll() fires if a due
 * refresh has been reached, while tick() fires the next due one whatever the clock says. Callbacks
 * receive the time of the refresh, not the clock reading. The next firing is counted from the last
 * one fired, or from the start if there was none.
 */
#include "platform/app/FrameSource.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "tests/support/ScopedVirtualClock.h"

namespace platform {
namespace {

constexpr double kRefresh = 1.0 / 60;

TEST(FrameIntervalTest, IntervalFromSecondsRoundsToWholeRefreshes) {
  struct Case {
    double seconds;
    int refreshes;
  };
  // Seconds times 60, rounded to the nearest whole: 0.024 gives 1.44 and so 1, 0.025 gives 1.5 and
  // so 2. Results below one, and NaN, become 1; a huge value stops at the largest int.
  const Case cases[] = {
      {1.0 / 60, 1}, {1.0 / 30, 2},  {0.25, 15},  {1.0, 60},    {0.024, 1},  {0.025, 2},
      {0.0, 1},      {-1.0, 1},      {0.001, 1},  {1.0 / 20, 3}, {1e300, std::numeric_limits<int>::max()},
      {std::nan(""), 1}, {-std::numeric_limits<double>::infinity(), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameSource::intervalFromSeconds(c.seconds), c.refreshes) << c.seconds;
  }
}

class FrameSourceTest : public ::testing::Test {
 protected:
  FrameSourceTest() : clock(10.0), source(&clock) {
    source.setCallback([this](double timestamp) { fired.push_back(timestamp); });
  }

  // Moves the clock to refresh k after `start` and polls once.
  void pollAtRefresh(long long k, double start = 10.0) {
    // Computed from k each time, so that no rounding error builds up over many refreshes.
    clock.set(start + static_cast<double>(k) / 60);
    source.poll();
  }

  // The source is given this clock's address, so the clock is declared first and outlives it.
  VirtualClock clock;
  FrameSource source;
  std::vector<double> fired;
};

TEST_F(FrameSourceTest, FiresEveryNthRefreshWithTheRefreshTime) {
  for (int interval : {1, 2, 15}) {
    SCOPED_TRACE(interval);
    VirtualClock caseClock(10.0);
    FrameSource frames(&caseClock);
    std::vector<double> stamps;
    frames.setCallback([&](double t) { stamps.push_back(t); });
    ASSERT_TRUE(frames.setFrameInterval(interval));
    frames.start();
    frames.poll();  // nothing at the start itself
    for (int k = 1; k <= 60; ++k) {
      // Repeated adding may leave the clock a hair off the exact refresh. The refresh must still
      // count as reached, and its stamp must still be start + k/60.
      caseClock.advance(kRefresh);
      frames.poll();
      frames.poll();  // a second poll in the same refresh never fires
    }
    // 60, 30 and 4 firings for the intervals 1, 2 and 15.
    ASSERT_EQ(stamps.size(), static_cast<size_t>(60 / interval));
    for (size_t i = 0; i < stamps.size(); ++i) {
      EXPECT_DOUBLE_EQ(stamps[i], 10.0 + static_cast<double>((i + 1) * interval) / 60) << i;
    }
  }
}

TEST_F(FrameSourceTest, DoesNothingUntilStartedAndAfterStopped) {
  EXPECT_FALSE(source.isRunning());
  EXPECT_EQ(source.nextDeadline(), std::nullopt);
  pollAtRefresh(5);
  EXPECT_FALSE(source.tick());
  EXPECT_TRUE(fired.empty());

  // The poll above left the clock at refresh 5. It goes back so that the start falls on 10.0, from
  // which pollAtRefresh() counts.
  clock.set(10.0);
  source.start();
  EXPECT_TRUE(source.isRunning());
  pollAtRefresh(1);
  source.stop();
  EXPECT_FALSE(source.isRunning());
  pollAtRefresh(2);
  pollAtRefresh(30);
  EXPECT_FALSE(source.tick());
  EXPECT_EQ(source.nextDeadline(), std::nullopt);
  ASSERT_EQ(fired.size(), 1u);
}

TEST_F(FrameSourceTest, StartWhileRunningKeepsTheCountAndRestartCountsFromTheNewStart) {
  source.setFrameInterval(2);
  source.start();
  pollAtRefresh(1);
  source.start();  // already running: refreshes still count from 10.0
  pollAtRefresh(2);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0], 10.0 + 2 * kRefresh);

  source.stop();
  clock.set(20.005);  // between two refreshes of the old count
  source.start();
  EXPECT_DOUBLE_EQ(*source.nextDeadline(), 20.005 + 2 * kRefresh);
  pollAtRefresh(1, 20.005);
  pollAtRefresh(2, 20.005);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[1], 20.005 + 2 * kRefresh);
}

TEST_F(FrameSourceTest, AStallFiresOnceAtTheLatestRefreshThenCountsFromThere) {
  source.setFrameInterval(2);
  source.start();
  pollAtRefresh(2);
  // 1.005 s is 60.3 refreshes, so the latest one reached is 60. The missed firings are not made
  // up: one call is stamped 60, and with an interval of 2 the next is due at 62.
  clock.set(10.0 + 1.005);  // a stall of about a second, between refreshes 60 and 61
  source.poll();
  source.poll();
  source.poll();
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[1], 10.0 + 60 * kRefresh);
  EXPECT_DOUBLE_EQ(*source.nextDeadline(), 10.0 + 62 * kRefresh);
  pollAtRefresh(61);
  EXPECT_EQ(fired.size(), 2u);
  pollAtRefresh(62);
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_DOUBLE_EQ(fired[2], 10.0 + 62 * kRefresh);
}

TEST_F(FrameSourceTest, NextDeadlineIsTheRefreshOfTheNextFiring) {
  source.setFrameInterval(15);
  source.start();
  EXPECT_DOUBLE_EQ(*source.nextDeadline(), 10.25);
  // A poll exactly at the deadline must fire; a loop that slept until then would otherwise wake
  // for nothing.
  clock.set(*source.nextDeadline());  // a loop that sleeps until the deadline
  source.poll();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0], 10.25);
  EXPECT_DOUBLE_EQ(*source.nextDeadline(), 10.5);
}

TEST_F(FrameSourceTest, ChangingTheIntervalWhileRunningMovesTheNextFiring) {
  source.start();
  pollAtRefresh(1);
  ASSERT_TRUE(source.setFrameInterval(15));
  pollAtRefresh(2);
  // The last firing was at refresh 1, so the new interval makes 1 + 15 = 16 due. Refresh 15,
  // counted from the start, must stay silent.
  pollAtRefresh(15);
  EXPECT_EQ(fired.size(), 1u);
  pollAtRefresh(16);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[1], 10.0 + 16 * kRefresh);
}

TEST_F(FrameSourceTest, IntervalBelowOneIsRefused) {
  source.setFrameInterval(4);
  for (int bad : {0, -1, std::numeric_limits<int>::min()}) {
    EXPECT_FALSE(source.setFrameInterval(bad));
    EXPECT_EQ(source.frameInterval(), 4);
  }
}

TEST_F(FrameSourceTest, TickFiresTheNextDueRefreshWithoutTheClock) {
  source.setFrameInterval(2);
  source.start();
  // The clock stays at 10.0 while the ticks fire refreshes 2 and 4, which leaves 6 as the next one
  // due.
  EXPECT_TRUE(source.tick());
  EXPECT_TRUE(source.tick());
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[0], 10.0 + 2 * kRefresh);
  EXPECT_DOUBLE_EQ(fired[1], 10.0 + 4 * kRefresh);
  // The clock has not caught up with the ticks: polling waits for it.
  pollAtRefresh(5);
  EXPECT_EQ(fired.size(), 2u);
  pollAtRefresh(6);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(FrameSourceTest, ClockGoingBackNeverFires) {
  source.start();
  pollAtRefresh(3);
  // First a time before the start, then refresh 2, which lies before the last one fired. Neither
  // may fire again.
  clock.set(9.0);
  source.poll();
  pollAtRefresh(2);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(FrameSourceTest, CallbackMayStopRestartOrReplaceItself) {
  int replaced = 0;
  source.setCallback([&](double t) {
    fired.push_back(t);
    source.stop();
    source.start();  // counts again from the clock's now
    // Replacing the callback comes last, so the running lambda uses none of its captures once it
    // has been replaced.
    source.setCallback([&](double) { ++replaced; });
  });
  source.start();
  pollAtRefresh(1);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_TRUE(source.isRunning());
  // The restart happened at refresh 1, so one interval later is refresh 2. The firing there
  // reaches the new callback, and `fired` stays at one entry.
  EXPECT_DOUBLE_EQ(*source.nextDeadline(), 10.0 + 2 * kRefresh);
  pollAtRefresh(2);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(FrameSourceTest, RunsWithoutACallback) {
  source.setCallback(nullptr);
  source.start();
  pollAtRefresh(1);
  EXPECT_TRUE(source.tick());
  // Firing moves the count on even with nobody to call: the poll used refresh 1 and the tick
  // refresh 2.
  EXPECT_DOUBLE_EQ(*source.nextDeadline(), 10.0 + 3 * kRefresh);
}

TEST(FrameSourceClockTest, ReadsTheSharedClockByDefault) {
  // Takes the place of the shared clock for this test, which the source reads when it is built
  // without one.
  ScopedVirtualClock clock(5.0);
  FrameSource source;
  std::vector<double> fired;
  source.setCallback([&](double t) { fired.push_back(t); });
  source.start();
  clock.advance(kRefresh);
  source.poll();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0], 5.0 + kRefresh);
}

}  // namespace
}  // namespace platform
