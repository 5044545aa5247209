/*
 * Drives repeating actions by hand with step() and update(), without a manager, and checks how
 * progress over the whole is shared out among the repetitions of an inner action. The inner
 * recorders write start, stop and run lines to a log and keep their last progress or run count for
 * the checks. An action has to be started on a target before it is stepped, and the tests that
 * measure time step by 0 first, so that the later steps add up from there.
 */
#include "engine/actions/VxRepeat.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "tests/support/engine/ActionRecorder.h"

using vxtest::ActionLog;
using vxtest::RecordingInstant;
using vxtest::RecordingInterval;

namespace {

struct RepeatTarget : platform::Object {};

long countOf(const ActionLog& log, const std::string& line) { return std::count(log.begin(), log.end(), line); }

TEST(VxRepeatTest, ThreeRepetitionsOfOneSecondLastThreeSecondsAndCatchUpInOneStep) {
  ActionLog log;
  auto target = make<RepeatTarget>();
  auto inner = RecordingInterval::make("a", 1, &log);
  auto repeat = VxRepeat::actionWithAction(inner, 3);
  ASSERT_TRUE(repeat);
  EXPECT_FLOAT_EQ(repeat->duration(), 3);

  repeat->startWithTarget(target.get());
  repeat->step(0);
  // 1.5 of 3 seconds is progress 0.5, and 0.5 x 3 = 1.5 repetitions.
  repeat->step(1.5f);
  // One repetition completed and restarted; the inner action is half way through the second.
  EXPECT_EQ(countOf(log, "a.stop"), 1);
  EXPECT_EQ(countOf(log, "a.start"), 2);
  EXPECT_NEAR(inner->lastT, 0.5f, 1e-5);
  EXPECT_FALSE(repeat->isDone());

  repeat->step(1.5f);
  EXPECT_TRUE(repeat->isDone());
  EXPECT_FLOAT_EQ(inner->lastT, 1);
  EXPECT_EQ(log.back(), "a.stop");
}

TEST(VxRepeatTest, ProgressBeforeTheFirstRepetitionEndsIsTheShareWithinIt) {
  ActionLog log;
  auto target = make<RepeatTarget>();
  auto inner = RecordingInterval::make("a", 1, &log);
  auto repeat = VxRepeat::actionWithAction(inner, 4);
  repeat->startWithTarget(target.get());
  // 0.125 x 4 = 0.5, so the first repetition is half done.
  repeat->update(0.125f);
  EXPECT_FLOAT_EQ(inner->lastT, 0.5f);
}

TEST(VxRepeatTest, InstantInnerActionRunsAsManyTimesAsTheCount) {
  for (std::uint32_t times : {0u, 1u, 3u}) {
    SCOPED_TRACE(times);
    ActionLog log;
    auto target = make<RepeatTarget>();
    auto inner = RecordingInstant::make("call", &log);
    auto repeat = VxRepeat::actionWithAction(inner, times);
    ASSERT_TRUE(repeat);
    repeat->startWithTarget(target.get());
    // The limit of five steps ends the loop even if the action never reports that it is done. With
    // a count of 0 it must finish without a single run.
    for (int i = 0; i < 5 && !repeat->isDone(); ++i) repeat->step(0.016f);
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(inner->runs, static_cast<int>(times));

    // Copies and reverses keep the count.
    for (auto other : {cast<VxRepeat>(repeat->copy()), cast<VxRepeat>(repeat->reverse())}) {
      ASSERT_TRUE(other);
      auto* otherInner = dynamic_cast<RecordingInstant*>(other->innerAction());
      ASSERT_TRUE(otherInner);
      other->startWithTarget(target.get());
      other->update(0);
      // Going from 0 straight to 1 must make up for the runs in between, up to three of them here.
      other->update(1);
      EXPECT_EQ(otherInner->runs, static_cast<int>(times));
    }
  }
}

TEST(VxRepeatTest, RepeatedInstantInsideASequenceRunsOnceTheSequenceReachesIt) {
  ActionLog log;
  auto target = make<RepeatTarget>();
  auto seq = VxSequence::actions(RecordingInterval::make("a", 1, &log),
                                 VxRepeat::actionWithAction(RecordingInstant::make("call", &log), 2));
  seq->startWithTarget(target.get());
  seq->step(0);
  seq->step(0.5f);
  EXPECT_EQ(countOf(log, "call.run"), 0);
  // Takes the total to 1.1 s, past the 1 s interval. The repeated call takes no time of its own,
  // so both runs fall into this step and the sequence is done.
  seq->step(0.6f);
  EXPECT_EQ(countOf(log, "call.run"), 2);
  EXPECT_TRUE(seq->isDone());
}

TEST(VxRepeatTest, RefusesANullActionAndStopsItsInnerAction) {
  EXPECT_EQ(VxRepeat::actionWithAction(nullptr, 2), nullptr);

  ActionLog log;
  auto target = make<RepeatTarget>();
  auto repeat = VxRepeat::actionWithAction(RecordingInterval::make("a", 1, &log), 2);
  repeat->startWithTarget(target.get());
  repeat->stop();
  EXPECT_EQ(log, (ActionLog{"a.start", "a.stop"}));
  EXPECT_EQ(repeat->target(), nullptr);
  // A plain interval action gives no reverse, so the repeat around it returns null too instead of
  // wrapping nothing.
  EXPECT_EQ(VxRepeat::actionWithAction(VxActionInterval::actionWithDuration(1), 2)->reverse(), nullptr);
}

TEST(VxRepeatTest, RepeatForeverRunsTheCallAtTheEndOfASequenceOncePerCycle) {
  ActionLog log;
  auto target = make<RepeatTarget>();
  auto call = RecordingInstant::make("call", &log);
  auto forever = VxRepeatForever::actionWithAction(
      cast<VxActionInterval>(VxSequence::actions(RecordingInterval::make("a", 1, &log), call)));
  ASSERT_TRUE(forever);
  forever->startWithTarget(target.get());
  forever->step(0);
  // 2.4 s: two whole cycles and 0.4 s of the third.
  for (int i = 0; i < 6; ++i) forever->step(0.4f);
  // The call closes a 1 s cycle, so the unfinished third cycle adds no run.
  EXPECT_EQ(call->runs, 2);
  EXPECT_FALSE(forever->isDone());
}

}  // namespace
