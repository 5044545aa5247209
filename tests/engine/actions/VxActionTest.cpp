/*
 * Checks the base actions and the simple wrappers: how an interval action turns time steps into
 * progress, and how repeating, speeding up and following build on that. A recording interval
 * action stands in for the inner action, so the tests read the exact progress that came through a
 * wrapper. The follow tests need a director with a window of known size, which their fixture sets
 * up, and compare the positions given to a layer.
 */
#include "engine/core/VxAction.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/actions/VxActionInstant.h"
#include "engine/actions/VxActionInterval.h"
#include "engine/actions/VxFollow.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSpeed.h"
#include "engine/core/VxNode.h"
#include "engine/support/VxException.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

// An interval action that records the progress of each update; its reverse is
// a recorder marked as reversed.
class Recorder : public VxActionInterval {
 public:
  // Gives null when the duration is refused, as the factories of the engine's actions do for input
  // they reject.
  static Ref<Recorder> actionWithDuration(float duration) {
    auto action = make<Recorder>();
    return action->initWithDuration(duration) ? action : nullptr;
  }
  void update(float t) override { progress.push_back(t); }
  // Starts with an empty record and reversed set to false, whatever the original had.
  Ref<VxAction> copy() const override { return actionWithDuration(duration()); }
  Ref<VxFiniteTimeAction> reverse() const override {
    auto opposite = actionWithDuration(duration());
    opposite->reversed = !reversed;
    return opposite;
  }

  std::vector<float> progress;
  bool reversed = false;
};

// An empty object is enough for actions that only remember their target.
struct Target : platform::Object {};

TEST(VxActionTest, PlainActionDefaultsDescriptionAndTargets) {
  auto action = VxAction::action();
  ASSERT_TRUE(action);
  EXPECT_EQ(action->tag(), kVxActionNoTag);
  EXPECT_EQ(action->target(), nullptr);
  EXPECT_TRUE(action->isDone());
  action->setTag(7);
  // The address is formatted from the live object, as it differs from run to run.
  EXPECT_EQ(action->description(), fmt::format("<VxAction = {} | Tag = 7>", static_cast<const void*>(action.get())))
      << action->description();

  auto target = make<Target>();
  action->startWithTarget(target.get());
  EXPECT_EQ(action->target(), target.get());
  action->stop();
  EXPECT_EQ(action->target(), nullptr);
  // Stop forgets only the current target; the original one remains readable.
  EXPECT_EQ(action->originalTarget(), target.get());
}

TEST(VxActionTest, CopiesAreUnstartedAndKeepTheTagOnlyWhereTheClassSaysSo) {
  auto inner = Recorder::actionWithDuration(1.0f);
  auto plain = VxAction::action();
  auto repeat = VxRepeatForever::actionWithAction(inner);
  auto speed = VxSpeed::actionWithAction(inner, 2.0f);
  auto follow = make<VxFollow>();
  ASSERT_TRUE(follow->init());
  auto interval = VxActionInterval::actionWithDuration(3.0f);
  auto target = make<Target>();

  struct Case {
    const char* name;
    // Not owning: the references above keep the actions alive for the whole loop.
    VxAction* action;
    // The tag is 7 before each copy, so the column shows which classes carry it over (VxAction and
    // VxFollow) and which reset it.
    int copiedTag;
  };
  const Case cases[] = {
      {"VxAction", plain.get(), 7},   {"VxRepeatForever", repeat.get(), kVxActionNoTag},
      {"VxSpeed", speed.get(), kVxActionNoTag}, {"VxFollow", follow.get(), 7},
      {"VxActionInterval", interval.get(), kVxActionNoTag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.action->setTag(7);
    // Started before copying, so that the null targets below prove the copy did not take over the
    // running state.
    c.action->startWithTarget(target.get());
    auto copy = c.action->copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), c.action);
    EXPECT_EQ(copy->className(), c.name);
    EXPECT_EQ(copy->tag(), c.copiedTag);
    EXPECT_EQ(copy->target(), nullptr);
    EXPECT_EQ(copy->originalTarget(), nullptr);
  }

  // Containers copy their inner action and keep their parameters.
  auto speedCopy = platform::cast<VxSpeed>(speed->copy());
  ASSERT_TRUE(speedCopy);
  EXPECT_NE(speedCopy->innerAction(), inner.get());
  EXPECT_FLOAT_EQ(speedCopy->speed(), 2.0f);
  EXPECT_FLOAT_EQ(speedCopy->innerAction()->duration(), 1.0f);
  auto repeatCopy = platform::cast<VxRepeatForever>(repeat->copy());
  ASSERT_TRUE(repeatCopy);
  EXPECT_NE(repeatCopy->innerAction(), inner.get());
  EXPECT_EQ(platform::cast<VxActionInterval>(interval->copy())->duration(), 3.0f);
}

// Progress handed to update step by step, and when the action is done.
TEST(VxActionTest, IntervalStepsTurnElapsedTimeIntoProgress) {
  struct Case {
    const char* name;
    float duration;
    std::vector<float> dts;
    // Runs parallel to dts and done: entry i belongs to step i.
    std::vector<float> progress;
    std::vector<bool> done;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Only the progress is limited to 0 to 1, not the elapsed time. In the negative case the time
  // goes 0, -0.5, 0.2, so the last step gives 0.2 and not 0.7. In the overshoot case 1.2 seconds
  // of 1 become progress 1. A zero duration still needs a second step, because the first applies
  // 0.
  const std::vector<Case> cases = {
      // The first dt is discarded: the first step applies 0.
      {"quarters", 1.0f, {0.5f, 0.25f, 0.25f, 0.25f, 0.25f}, {0, 0.25f, 0.5f, 0.75f, 1}, {0, 0, 0, 0, 1}},
      {"overshoot clamps to 1", 1.0f, {0.1f, 0.6f, 0.6f}, {0, 0.6f, 1}, {0, 0, 1}},
      {"zero duration ends at the second step", 0.0f, {0.1f, 0.1f}, {0, 1}, {0, 1}},
      {"negative time gives 0", 1.0f, {0.0f, -0.5f, 0.7f}, {0, 0, 0.2f}, {0, 0, 0}},
      {"not-a-number gives 0", 1.0f, {0.0f, nan}, {0, 0}, {0, 0}},
  };
  auto target = make<Target>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto action = Recorder::actionWithDuration(c.duration);
    ASSERT_TRUE(action);
    action->startWithTarget(target.get());
    for (std::size_t i = 0; i < c.dts.size(); ++i) {
      action->step(c.dts[i]);
      // Each step must cause exactly one update; the check also guards the index used on the next
      // line.
      ASSERT_EQ(action->progress.size(), i + 1);
      EXPECT_NEAR(action->progress[i], c.progress[i], 1e-6f) << "step " << i;
      EXPECT_EQ(action->isDone(), c.done[i]) << "step " << i;
    }
  }
}

TEST(VxActionTest, IntervalConstructionRestartAndAbstractAmplitude) {
  // An interval action cannot be set up without a duration.
  EXPECT_FALSE(make<VxActionInterval>()->init());
  auto zero = VxActionInterval::actionWithDuration(0.0f);
  ASSERT_TRUE(zero);
  // Zero is replaced by the smallest usable step, which keeps the division of elapsed time by
  // duration defined.
  EXPECT_EQ(zero->duration(), FLT_EPSILON);
  EXPECT_EQ(zero->reverse(), nullptr);

  // A restart starts over from the first tick.
  auto action = Recorder::actionWithDuration(1.0f);
  auto target = make<Target>();
  action->startWithTarget(target.get());
  action->step(0.0f);
  action->step(0.75f);
  // Only the second step counts, as the first one after a start sets the time to 0.
  EXPECT_FLOAT_EQ(action->elapsed(), 0.75f);
  action->startWithTarget(target.get());
  EXPECT_EQ(action->elapsed(), 0.0f);
  action->step(0.5f);
  // The 0.5 is discarded just like the first step of the first run.
  EXPECT_EQ(action->progress.back(), 0.0f);

  EXPECT_THROW(action->setAmplitudeRate(0.5f), VxException);
  // The cast drops the unused result; only the exception matters.
  EXPECT_THROW((void)action->getAmplitudeRate(), VxException);
}

TEST(VxActionTest, InstantActionAppliesOneAndIsDoneAtOnce) {
  struct Once : VxActionInstant {
    void update(float t) override { applied.push_back(t); }
    std::vector<float> applied;
  };
  auto once = make<Once>();
  ASSERT_TRUE(once->init());
  EXPECT_EQ(once->duration(), 0.0f);
  // Done before any step, so a runner that steps first and then asks needs a single frame.
  EXPECT_TRUE(once->isDone());
  once->step(0.3f);
  // The step passes 1 whatever the time is; 0.3 leaves no mark.
  EXPECT_EQ(once->applied, std::vector<float>{1.0f});

  auto instant = VxActionInstant::action();
  instant->setTag(3);
  auto reversed = instant->reverse();
  ASSERT_TRUE(reversed);
  // Even without a visible effect the reverse is a new object, so the tag 3 stays with the
  // original.
  EXPECT_NE(reversed.get(), instant.get());
  EXPECT_EQ(reversed->className(), "VxActionInstant");
  EXPECT_EQ(reversed->tag(), kVxActionNoTag);
}

TEST(VxActionTest, RepeatForeverCarriesTheOvershootIntoTheNextCycle) {
  auto inner = Recorder::actionWithDuration(1.0f);
  auto repeat = VxRepeatForever::actionWithAction(inner);
  ASSERT_TRUE(repeat);
  auto target = make<Target>();
  repeat->startWithTarget(target.get());
  EXPECT_EQ(inner->target(), target.get());

  repeat->step(0.016f);  // first step: progress 0
  // A restarted inner action discards its first time step, so the wrapper has to spend a step of 0
  // on it before handing over the 0.2 left from 1.2 seconds. Otherwise each cycle would lose its
  // overshoot and the loop would drift.
  for (int i = 0; i < 4; ++i) repeat->step(0.4f);
  // 0.4, 0.8, then 1.2 s: 1 ends the cycle, the restart applies 0 and then
  // continues at 0.2 s, not at 0; the next frame reaches 0.6.
  const std::vector<float> expected{0.0f, 0.4f, 0.8f, 1.0f, 0.0f, 0.2f, 0.6f};
  ASSERT_EQ(inner->progress.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(inner->progress[i], expected[i], 1e-5f) << i;
  EXPECT_FALSE(repeat->isDone());

  // A huge step restarts only once.
  inner->progress.clear();
  // The inner action stood at 0.6, so it reaches 5.6: that gives 1, the restart gives 0, and the
  // left-over 4.6 is clamped to 1. Whole cycles inside the step are not played.
  repeat->step(5.0f);
  EXPECT_EQ(inner->progress, (std::vector<float>{1.0f, 0.0f, 1.0f}));

  auto reversed = repeat->reverse();
  ASSERT_TRUE(reversed);
  auto reversedInner = dynamic_cast<Recorder*>(reversed->innerAction());
  ASSERT_TRUE(reversedInner);
  EXPECT_TRUE(reversedInner->reversed);

  EXPECT_EQ(VxRepeatForever::actionWithAction(nullptr), nullptr);
  // The plain interval action has no reverse, so the repeat around it has none either.
  EXPECT_EQ(VxRepeatForever::actionWithAction(VxActionInterval::actionWithDuration(1.0f))->reverse(), nullptr);
}

TEST(VxActionTest, SpeedScalesTheInnerStepsAndStopsItsInnerAction) {
  auto inner = Recorder::actionWithDuration(1.0f);
  auto speed = VxSpeed::actionWithAction(inner, 2.0f);
  ASSERT_TRUE(speed);
  auto target = make<Target>();
  speed->startWithTarget(target.get());
  EXPECT_EQ(inner->target(), target.get());

  speed->step(0.1f);
  speed->step(0.1f);
  // The first step sets the start, the second counts double: 0.1 * 2 = 0.2. At speed 5 the next
  // adds 0.5 and gives 0.7, so a change of speed affects later steps only and does not make the
  // progress jump.
  EXPECT_NEAR(inner->progress.back(), 0.2f, 1e-6f);
  speed->setSpeed(5.0f);
  speed->step(0.1f);
  EXPECT_NEAR(inner->progress.back(), 0.7f, 1e-6f);
  EXPECT_FALSE(speed->isDone());
  // Brings the inner time to 1.2 of 1 second, and the wrapper is done when its inner action is.
  speed->step(0.1f);
  EXPECT_TRUE(speed->isDone());

  speed->stop();
  EXPECT_EQ(inner->target(), nullptr);
  EXPECT_EQ(speed->target(), nullptr);

  auto reversed = speed->reverse();
  ASSERT_TRUE(reversed);
  // The reverse keeps the current speed, not the 2 it was made with, and leaves the direction to
  // the inner reverse.
  EXPECT_FLOAT_EQ(reversed->speed(), 5.0f);
  EXPECT_TRUE(dynamic_cast<Recorder*>(reversed->innerAction())->reversed);

  EXPECT_EQ(VxSpeed::actionWithAction(nullptr, 1.0f), nullptr);
}

// The follow action reads the window size from the director: 100 x 60 points.
class VxFollowTest : public vxtest::HeadlessDirector {
 protected:
  VxFollowTest() : HeadlessDirector(100, 60) {}
  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(100, 60);
    ASSERT_TRUE(director_);
    // The positions expected below are worked out from this size, so a different window stops the
    // test here.
    ASSERT_EQ(director_->winSize(), (CGSize{100, 60}));
    layer = VxNode::node();
    followed = VxNode::node();
    // A follow action ends as soon as the followed node is not running, so the node has to enter
    // before the first step.
    followed->onEnter();
  }
  void TearDown() override {
    // One test makes the node exit by itself, and an early failure in SetUp leaves it null, so
    // both are checked before onExit.
    if (followed && followed->isRunning()) followed->onExit();
    HeadlessDirector::TearDown();
  }
  Ref<VxNode> layer;
  Ref<VxNode> followed;
};

TEST_F(VxFollowTest, WithoutBoundaryKeepsTheFollowedNodeCentred) {
  auto follow = VxFollow::actionWithTarget(followed.get());
  ASSERT_TRUE(follow);
  EXPECT_FALSE(follow->boundarySet());
  follow->startWithTarget(layer.get());
  followed->setPosition(CGPoint{10, 20});
  follow->step(0.1f);
  // Half the window minus the followed position: (50 - 10, 30 - 20) = (40, 10). For (-30, 100)
  // below it is (80, -70).
  EXPECT_EQ(layer->position(), (CGPoint{40, 10}));
  followed->setPosition(CGPoint{-30, 100});
  follow->step(0.1f);
  EXPECT_EQ(layer->position(), (CGPoint{80, -70}));

  EXPECT_FALSE(follow->isDone());
  followed->onExit();
  EXPECT_TRUE(follow->isDone());
  follow->stop();
  EXPECT_EQ(follow->target(), nullptr);
  EXPECT_EQ(follow->originalTarget(), layer.get());

  EXPECT_EQ(VxFollow::actionWithTarget(nullptr), nullptr);
}

TEST_F(VxFollowTest, WorldBoundaryClampsTheTargetPosition) {
  struct Case {
    const char* name;
    CGRect world;
    CGPoint followedAt;
    CGPoint expected;
  };
  // Each position is the centred one, then clamped. Inside: (50 - 200, 30 - 100) = (-150, -70)
  // needs no change. At the far corner 50 - 1000 = -950 is raised to -300 and 30 - 1000 = -970 to
  // -240.
  const Case cases[] = {
      // Bounds: x in [100 - 400, 0] = [-300, 0], y in [60 - 300, 0] = [-240, 0].
      {"inside", {{0, 0}, {400, 300}}, {200, 100}, {-150, -70}},
      {"left edge", {{0, 0}, {400, 300}}, {10, 10}, {0, 0}},
      {"far corner", {{0, 0}, {400, 300}}, {1000, 1000}, {-300, -240}},
      // 80 points wide: left 20 > right 0, so x stays at their middle, 10.
      {"narrower than the window", {{0, 0}, {80, 300}}, {500, 100}, {10, -70}},
      // 40 high, starting at 10: top -10 < bottom 10, so y stays at 0.
      {"lower than the window", {{0, 10}, {400, 40}}, {200, 500}, {-150, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The layer is reused between cases, because each step sets its position outright and does not
    // add to it.
    auto follow = VxFollow::actionWithTarget(followed.get(), c.world);
    ASSERT_TRUE(follow);
    EXPECT_TRUE(follow->boundarySet());
    follow->startWithTarget(layer.get());
    followed->setPosition(c.followedAt);
    follow->step(0.0f);
    EXPECT_EQ(layer->position(), c.expected);
  }

  // A world exactly the window's size: the target never moves.
  auto covered = VxFollow::actionWithTarget(followed.get(), CGRect{{0, 0}, {100, 60}});
  // A position that clamping to this world would not give, so finding it unchanged shows that the
  // step left the layer alone.
  layer->setPosition(CGPoint{7, 8});
  covered->startWithTarget(layer.get());
  followed->setPosition(CGPoint{300, -200});
  covered->step(0.1f);
  EXPECT_EQ(layer->position(), (CGPoint{7, 8}));
}

TEST_F(VxFollowTest, CopyFollowsNothingAndEndsAfterItsFirstStep) {
  auto follow = VxFollow::actionWithTarget(followed.get());
  follow->setTag(4);
  // The copy keeps the tag but not the followed node. Its step puts the layer at the origin, and
  // with no node to follow it is done.
  auto copy = follow->copy();
  EXPECT_EQ(copy->tag(), 4);
  layer->setPosition(CGPoint{5, 5});
  copy->startWithTarget(layer.get());
  copy->step(0.1f);
  EXPECT_EQ(layer->position(), (CGPoint{0, 0}));
  EXPECT_TRUE(copy->isDone());
}

}  // namespace
