/*
 * Drives wrapped and forced-target actions by hand and compares the log that a recording action
 * leaves behind. Every start, update and stop reaching the inner action adds an entry, so a test
 * checks the order of calls and the progress values together. Delays do nothing to record, so
 * their class and duration are checked instead.
 */
#include "engine/actions/VxReverseTime.h"

#include <gtest/gtest.h>

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxTargetedAction.h"
#include "tests/support/engine/ActionRecorder.h"

using vxtest::ActionLog;
using vxtest::RecordingInterval;

namespace {

struct ReversedTarget : platform::Object {};

TEST(VxReverseTimeTest, PlaysTheWrappedActionBackwards) {
  ActionLog log;
  auto target = make<ReversedTarget>();
  auto reversed = VxReverseTime::actionWithAction(RecordingInterval::make("a", 2, &log));
  ASSERT_TRUE(reversed);
  EXPECT_FLOAT_EQ(reversed->duration(), 2);
  reversed->startWithTarget(target.get());
  // The first step counts as time zero, which reaches the inner action as 1. Then 0.5 of 2 seconds
  // gives 1 - 0.25 = 0.75, and 1.5 more gives 0.
  reversed->step(0);
  reversed->step(0.5f);
  reversed->step(1.5f);
  reversed->stop();
  EXPECT_EQ(log, (ActionLog{"a.start", "a.update(1)", "a.update(0.75)", "a.update(0)", "a.stop"}));

  log.clear();
  reversed->copy()->startWithTarget(target.get());
  reversed->reverse()->startWithTarget(target.get());
  // A prime marks a recorder's copy. Reversing the reversal also starts a plain copy, so the inner
  // action then runs forwards.
  EXPECT_EQ(log, (ActionLog{"a'.start", "a'.start"}));
  EXPECT_EQ(VxReverseTime::actionWithAction(nullptr), nullptr);
}

TEST(VxReverseTimeTest, TargetedActionRunsOnItsForcedTarget) {
  ActionLog log;
  auto runner = make<ReversedTarget>();
  auto forced = make<ReversedTarget>();
  auto inner = RecordingInterval::make("a", 1, &log);
  auto targeted = VxTargetedAction::actionWithTarget(forced.get(), inner);
  ASSERT_TRUE(targeted);
  targeted->startWithTarget(runner.get());
  EXPECT_EQ(targeted->target(), runner.get());
  EXPECT_EQ(inner->target(), forced.get());
  targeted->update(0.5f);
  targeted->stop();
  EXPECT_EQ(log, (ActionLog{"a.start", "a.update(0.5)", "a.stop"}));

  auto copy = cast<VxTargetedAction>(targeted->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->forcedTarget(), forced.get());
  EXPECT_EQ(targeted->reverse(), nullptr);
  EXPECT_EQ(VxTargetedAction::actionWithTarget(forced.get(), nullptr), nullptr);
}

TEST(VxReverseTimeTest, DelayReversesIntoADelayOfTheSameDuration) {
  auto delay = VxDelayTime::actionWithDuration(1.5f);
  auto reversed = delay->reverse();
  ASSERT_TRUE(dynamic_cast<VxDelayTime*>(reversed.get()));
  EXPECT_FLOAT_EQ(reversed->duration(), 1.5f);
  // A zero duration becomes the float epsilon, so it never reads as zero.
  EXPECT_FLOAT_EQ(VxDelayTime::actionWithDuration(0)->duration(), 1.1920929e-7f);
}

}  // namespace
