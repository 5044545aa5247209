/*
 * Pins down how a sequence of two parts hands one progress value from the first part to the
 * second. The split lies at the first part's share of the total duration, and each part sees its
 * own progress from 0 to 1. Recording actions write every call into a shared log, which the tests
 * clear before the step they care about. Longer lists are nested pairs, so the builders are
 * checked by walking that nesting.
 */
#include "engine/actions/VxSequence.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/core/VxNode.h"
#include "engine/support/VxArray.h"
#include "tests/support/engine/ActionRecorder.h"

using vxtest::ActionLog;
using vxtest::RecordingInstant;
using vxtest::RecordingInterval;

namespace {

struct SequenceTarget : platform::Object {};

class VxSequenceTest : public ::testing::Test {
 protected:
  Ref<RecordingInterval> interval(const std::string& name, float duration) {
    return RecordingInterval::make(name, duration, &log);
  }
  Ref<RecordingInstant> instant(const std::string& name) { return RecordingInstant::make(name, &log); }

  Ref<SequenceTarget> target = make<SequenceTarget>();
  // The recording actions write here through a pointer, so the log belongs to the fixture and
  // outlives the locals of a test body.
  ActionLog log;
};

TEST_F(VxSequenceTest, InstantFirstActionRunsAtTheFirstStepAndTheSecondStartsInTheSameStep) {
  auto seq = VxSequence::actionOne(instant("call"), interval("b", 1));
  ASSERT_TRUE(seq);
  seq->startWithTarget(target.get());
  // The instant takes no time, so the split lies at 0 and the first step, whose progress is 0, is
  // already past it. Both parts therefore start within this one step.
  seq->step(0.016f);
  EXPECT_EQ(log, (ActionLog{"call.start", "call.run", "call.stop", "b.start", "b.update(0)"}));
  log.clear();
  seq->step(0.5f);
  EXPECT_EQ(log, (ActionLog{"b.update(0.5)"}));
}

TEST_F(VxSequenceTest, CallAtTheEndRunsOnceRightAfterTheFinalUpdateOfTheMove) {
  auto a = interval("a", 1);
  auto call = instant("call");
  auto seq = VxSequence::actionOne(a, call);
  seq->startWithTarget(target.get());
  // The first step only sets the clock to zero, so four steps of 0.25 reach 0.75 and the call
  // still waits. The fifth step reaches 1.
  for (int i = 0; i < 4; ++i) seq->step(0.25f);
  EXPECT_EQ(call->runs, 0);
  EXPECT_FALSE(seq->isDone());
  log.clear();
  seq->step(0.25f);
  EXPECT_EQ(log, (ActionLog{"a.update(1)", "a.stop", "call.start", "call.run"}));
  EXPECT_TRUE(seq->isDone());
  // Later updates (a container updating the sequence again) do not run it again.
  seq->update(1);
  seq->update(1);
  EXPECT_EQ(call->runs, 1);
}

TEST_F(VxSequenceTest, OneLargeStepCompletesTheFirstActionAndEndsTheSecond) {
  auto seq = VxSequence::actionOne(interval("a", 0.1f), interval("b", 0.1f));
  seq->startWithTarget(target.get());
  seq->step(0.016f);
  EXPECT_EQ(log, (ActionLog{"a.start", "a.update(0)"}));
  log.clear();
  // Half a second is more than the 0.2 seconds in total, so progress is held at 1. The first part
  // still gets its final update and stop before the second starts.
  seq->step(0.5f);
  EXPECT_EQ(log, (ActionLog{"a.update(1)", "a.stop", "b.start", "b.update(1)"}));
  EXPECT_TRUE(seq->isDone());
}

TEST_F(VxSequenceTest, FirstUpdatePastTheSplitRunsTheFirstActionWholeBeforeTheSecond) {
  auto seq = VxSequence::actionOne(interval("a", 1), interval("b", 3));
  seq->startWithTarget(target.get());
  // Durations 1 and 3 put the split at 0.25. Progress 0.5 is then (0.5 - 0.25) / 0.75 = 0.333333
  // of the second part.
  seq->update(0.5f);
  EXPECT_EQ(log, (ActionLog{"a.start", "a.update(1)", "a.stop", "b.start", "b.update(0.333333)"}));
}

TEST_F(VxSequenceTest, ProgressGoingBackAcrossTheSplitResetsTheSecondAndRestartsTheFirst) {
  auto seq = VxSequence::actionOne(interval("a", 1), interval("b", 1));
  seq->startWithTarget(target.get());
  seq->update(0.75f);
  log.clear();
  // The second part is taken back to its beginning before it stops, so its effect on the target is
  // undone first. The first part then resumes at 0.25 / 0.5 = 0.5.
  seq->update(0.25f);
  EXPECT_EQ(log, (ActionLog{"b.update(0)", "b.stop", "a.start", "a.update(0.5)"}));
}

TEST_F(VxSequenceTest, StopStopsOnlyThePartThatRanLast) {
  auto seq = VxSequence::actionOne(interval("a", 1), interval("b", 1));
  seq->startWithTarget(target.get());
  seq->stop();
  EXPECT_TRUE(log.empty());  // no part had run
  EXPECT_EQ(seq->target(), nullptr);

  seq->startWithTarget(target.get());
  // Crossing the split has already stopped the first part, so the stop below must not reach it a
  // second time.
  seq->update(0.75f);
  log.clear();
  seq->stop();
  EXPECT_EQ(log, (ActionLog{"b.stop"}));
}

TEST_F(VxSequenceTest, ActionsFoldsToTheLeftAndAnswersASingleActionItself) {
  auto a = interval("a", 1);
  auto b = interval("b", 2);
  auto c = interval("c", 3);

  auto three = cast<VxSequence>(VxSequence::actions(a, b, c));
  ASSERT_TRUE(three);
  EXPECT_FLOAT_EQ(three->duration(), 6);
  EXPECT_EQ(three->actionTwo(), c.get());
  // Three actions become ((a, b), c): the outer pair ends with c and its first part is itself a
  // sequence.
  auto* inner = dynamic_cast<VxSequence*>(three->actionOne());
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->actionOne(), a.get());
  EXPECT_EQ(inner->actionTwo(), b.get());

  EXPECT_EQ(VxSequence::actions(a).get(), a.get());
  EXPECT_EQ(VxSequence::actions(nullptr, b), nullptr);
  // The list ends at its first null, as a null-terminated list does.
  EXPECT_EQ(VxSequence::actions(a, nullptr, c).get(), a.get());
}

TEST_F(VxSequenceTest, ActionWithArrayFoldsAndRefusesEmptyOrForeignItems) {
  auto a = interval("a", 1);
  auto b = interval("b", 2);

  EXPECT_EQ(VxSequence::actionWithArray(std::vector<Ref<VxFiniteTimeAction>>{}), nullptr);
  EXPECT_EQ(VxSequence::actionWithArray(VxArray::array().get()), nullptr);
  EXPECT_EQ(VxSequence::actionWithArray(static_cast<const VxArray*>(nullptr)), nullptr);
  EXPECT_EQ(VxSequence::actionWithArray({a}).get(), a.get());

  auto array = VxArray::array();
  array->addObject(a.get());
  array->addObject(b.get());
  auto seq = cast<VxSequence>(VxSequence::actionWithArray(array.get()));
  ASSERT_TRUE(seq);
  EXPECT_EQ(seq->actionOne(), a.get());
  EXPECT_EQ(seq->actionTwo(), b.get());

  // The target is an object but no finite time action. One such item makes the whole array fail,
  // rather than being skipped.
  array->addObject(target.get());
  EXPECT_EQ(VxSequence::actionWithArray(array.get()), nullptr);
  EXPECT_EQ(VxSequence::actionOne(a, nullptr), nullptr);
}

TEST_F(VxSequenceTest, CopyCopiesBothPartsAndReverseSwapsTheirReverses) {
  auto seq = VxSequence::actionOne(interval("a", 1), interval("b", 2));
  seq->setTag(4);

  auto copy = cast<VxSequence>(seq->copy());
  ASSERT_TRUE(copy);
  // The tag 4 set on the original is not carried over to the copy.
  EXPECT_EQ(copy->tag(), kVxActionNoTag);
  copy->startWithTarget(target.get());
  copy->update(1);
  EXPECT_EQ(log, (ActionLog{"a'.start", "a'.update(1)", "a'.stop", "b'.start", "b'.update(1)"}));

  log.clear();
  auto reversed = cast<VxSequence>(seq->reverse());
  ASSERT_TRUE(reversed);
  EXPECT_FLOAT_EQ(reversed->duration(), 3);
  reversed->startWithTarget(target.get());
  // The reverse of (a, b) plays b's reverse first, and a tilde marks a recorder's reverse.
  reversed->update(0);
  EXPECT_EQ(log, (ActionLog{"b~.start", "b~.update(0)"}));

  // A part without a reverse leaves the sequence without one.
  auto plain = VxSequence::actionOne(VxActionInterval::actionWithDuration(1), interval("c", 1));
  EXPECT_EQ(plain->reverse(), nullptr);
}

TEST_F(VxSequenceTest, DelayInsideASequenceChangesNothingOnTheTarget) {
  auto node = VxNode::node();
  node->setPosition(CGPoint{5, 6});
  auto seq = VxSequence::actions(VxDelayTime::actionWithDuration(1), VxMoveBy::actionWithDuration(1, {10, 0}));
  seq->startWithTarget(node.get());
  seq->step(0);
  seq->step(0.5f);
  // Elapsed time is now 0.99 of 2 seconds, just short of the split at 1 second, so the move has
  // not started. The next step adds 1.01 and ends the sequence at x = 5 + 10.
  seq->step(0.49f);
  EXPECT_FLOAT_EQ(node->position().x, 5);
  EXPECT_FLOAT_EQ(node->position().y, 6);
  seq->step(1.01f);
  EXPECT_FLOAT_EQ(node->position().x, 15);
}

}  // namespace
