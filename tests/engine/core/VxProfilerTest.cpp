/*
 * Checks the shared profiler's list of timers, mainly through the text it prints. The profiler and
 * its timers outlive a single test, so the fixture empties it before and after each one, and
 * displayed() captures standard output around the printing.
 */
#include "engine/core/VxProfiler.h"

#include <gtest/gtest.h>

namespace {

std::string displayed() {
  testing::internal::CaptureStdout();
  VxProfiler::sharedProfiler()->displayTimers();
  return testing::internal::GetCapturedStdout();
}

class VxProfilerTest : public ::testing::Test {
 protected:
  void SetUp() override { VxProfiler::sharedProfiler()->releaseAllTimers(); }
  void TearDown() override { VxProfiler::sharedProfiler()->releaseAllTimers(); }
};

TEST_F(VxProfilerTest, NoTimersPrintNothing) {
  EXPECT_EQ(VxProfiler::sharedProfiler(), VxProfiler::sharedProfiler());
  EXPECT_EQ(displayed(), "");
}

TEST_F(VxProfilerTest, ANewTimerPrintsItsResetValues) {
  auto timer = VxProfiler::sharedProfiler()->createAndAddTimerWithName("draw");
  ASSERT_TRUE(timer);
  EXPECT_EQ(timer->name(), "draw");
  EXPECT_GT(timer->startTime(), 0);
  EXPECT_EQ(displayed(),
            "draw ::\tavg: 0.000000ms,\tmin: 10000.000000ms,\tmax: 0.000000ms,\ttotal: 0.00s,\tnr calls: 0\n");
}

TEST_F(VxProfilerTest, TimersAreListedInOrderAndReplacedByName) {
  VxProfiler* profiler = VxProfiler::sharedProfiler();
  auto first = profiler->createAndAddTimerWithName("b");
  profiler->createAndAddTimerWithName("a");
  profiler->createAndAddTimerWithName("c");
  // The new timer takes the old one's place in the list, so the order stays b, a, c and does not
  // become a, c, b.
  auto replacement = profiler->createAndAddTimerWithName("b");
  EXPECT_NE(first, replacement);
  EXPECT_EQ(first->retainCount(), 1u);  // no longer held by the profiler

  auto names = [] {
    std::string out;
    const std::string text = displayed();
    // Collects the first character of each line. It relies on the text ending in a newline: the
    // step after the last one lands on size() and ends the loop.
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) out += text[at];
    return out;
  };
  EXPECT_EQ(names(), "bac");
  profiler->releaseTimer("a");
  profiler->releaseTimer("unknown");
  EXPECT_EQ(names(), "bc");
  profiler->releaseAllTimers();
  EXPECT_EQ(names(), "");
}

}  // namespace
