/*
 * Checks that two actions run side by side and last as long as the longer one. The shorter part is
 * wrapped in a sequence with a delay that fills the difference, so both parts share one progress
 * value. Longer lists nest to the left as pairs, and the log of recording actions shows that the
 * first part is called before the second.
 */
#include "engine/actions/VxSpawn.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxNode.h"
#include "tests/support/engine/ActionRecorder.h"

using vxtest::ActionLog;
using vxtest::RecordingInstant;
using vxtest::RecordingInterval;

namespace {

struct SpawnTarget : platform::Object {};

TEST(VxSpawnTest, OneSecondMoveAndThreeSecondActionLastThreeSecondsAndTheMoveHolds) {
  ActionLog log;
  auto node = VxNode::node();
  auto longer = RecordingInterval::make("long", 3, &log);
  // The move lasts 1 second and is padded by 2, so it must hold its end position while the other
  // action goes on.
  auto spawn = VxSpawn::actionOne(VxMoveBy::actionWithDuration(1, {30, 0}), longer);
  ASSERT_TRUE(spawn);
  EXPECT_FLOAT_EQ(spawn->duration(), 3);

  spawn->startWithTarget(node.get());
  spawn->step(0);
  std::vector<float> xs;
  // The step of 0 above used up the first step, so six steps of 0.5 make exactly 3 seconds. The
  // size check below fails if the spawn ends early.
  for (int i = 0; i < 6 && !spawn->isDone(); ++i) {
    spawn->step(0.5f);
    xs.push_back(node->position().x);
  }
  EXPECT_TRUE(spawn->isDone());
  ASSERT_EQ(xs.size(), 6u);
  // After 0.5 seconds the move is half done at 15, and after 1 second it is complete at 30. The
  // delay then leaves the node there.
  const float expected[] = {15, 30, 30, 30, 30, 30};
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-3) << "step " << i;
  EXPECT_FLOAT_EQ(longer->lastT, 1);
}

TEST(VxSpawnTest, ShorterActionIsPaddedWithADelayOfTheDifference) {
  ActionLog log;
  auto a = RecordingInterval::make("a", 1, &log);
  auto b = RecordingInterval::make("b", 3, &log);
  // Equal in duration to a, for the case in which neither part needs padding.
  auto sameAsA = RecordingInterval::make("a2", 1, &log);

  struct Case {
    Ref<VxFiniteTimeAction> one, two;
    bool onePadded, twoPadded;
  } cases[] = {{a, b, true, false}, {b, a, false, true}, {a, sameAsA, false, false}};
  for (const auto& c : cases) {
    auto spawn = VxSpawn::actionOne(c.one, c.two);
    ASSERT_TRUE(spawn);
    // Checks both sides with the same code: the part the spawn holds, the action passed in and
    // whether a delay was expected.
    for (auto [part, original, padded] : {std::tuple{spawn->actionOne(), c.one.get(), c.onePadded},
                                          std::tuple{spawn->actionTwo(), c.two.get(), c.twoPadded}}) {
      if (!padded) {
        // Without padding the spawn holds the very action passed in, not a wrapper or a copy.
        EXPECT_EQ(part, original);
        continue;
      }
      auto* seq = dynamic_cast<VxSequence*>(part);
      ASSERT_TRUE(seq);
      EXPECT_EQ(seq->actionOne(), original);
      auto* delay = dynamic_cast<VxDelayTime*>(seq->actionTwo());
      ASSERT_TRUE(delay);
      // The durations are 1 and 3, so the delay is 2 whichever side is the shorter.
      EXPECT_FLOAT_EQ(delay->duration(), 2);
    }
  }
}

TEST(VxSpawnTest, InstantPartsRunAtEveryUpdate) {
  ActionLog log;
  auto target = make<SpawnTarget>();
  auto spawn = VxSpawn::actionOne(RecordingInstant::make("x", &log), RecordingInstant::make("y", &log));
  spawn->startWithTarget(target.get());
  spawn->step(0.016f);
  spawn->step(0.016f);
  EXPECT_TRUE(spawn->isDone());
  // Both parts start with the spawn itself and run again at each step, unlike in a sequence, where
  // a finished instant runs once.
  EXPECT_EQ(log, (ActionLog{"x.start", "y.start", "x.run", "y.run", "x.run", "y.run"}));
  log.clear();
  spawn->stop();
  EXPECT_EQ(log, (ActionLog{"x.stop", "y.stop"}));
  EXPECT_EQ(spawn->target(), nullptr);
}

TEST(VxSpawnTest, BuildersCopyAndReverse) {
  ActionLog log;
  auto a = RecordingInterval::make("a", 1, &log);
  auto b = RecordingInterval::make("b", 1, &log);
  auto c = RecordingInterval::make("c", 1, &log);

  EXPECT_EQ(VxSpawn::actions(a).get(), a.get());
  EXPECT_EQ(VxSpawn::actions(nullptr, a), nullptr);
  EXPECT_EQ(VxSpawn::actionWithArray(std::vector<Ref<VxFiniteTimeAction>>{}), nullptr);
  EXPECT_EQ(VxSpawn::actionOne(a, nullptr), nullptr);
  auto three = cast<VxSpawn>(VxSpawn::actions(a, b, c));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->actionTwo(), c.get());
  ASSERT_TRUE(dynamic_cast<VxSpawn*>(three->actionOne()));

  auto target = make<SpawnTarget>();
  auto spawn = VxSpawn::actionOne(a, b);
  cast<VxSpawn>(spawn->copy())->startWithTarget(target.get());
  spawn->reverse()->startWithTarget(target.get());
  // The copy starts copies and the reverse starts reverses, each keeping a before b.
  EXPECT_EQ(log, (ActionLog{"a'.start", "b'.start", "a~.start", "b~.start"}));
  // The second part has no reverse, so the spawn has none either.
  EXPECT_EQ(VxSpawn::actionOne(a, VxActionInterval::actionWithDuration(1))->reverse(), nullptr);
}

}  // namespace
