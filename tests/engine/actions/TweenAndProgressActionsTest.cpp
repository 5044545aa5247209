// The tween of a named float property and the progress-timer actions.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/VxActionTween.h"
#include "engine/actions/VxProgressFromTo.h"
#include "engine/actions/VxProgressTo.h"
#include "engine/core/VxNodeRGBA.h"
#include "engine/nodes/VxProgressTimer.h"
#include "engine/nodes/VxSprite.h"

namespace {

// Starts `action` on `target` and steps it like the action manager: a first
// step of 0, then steps of `dt` until it is done.
void runToEnd(VxActionInterval* action, platform::Object* target, float dt,
              const std::function<void()>& afterStep) {
  // Since the first step applies progress 0 whatever time it is given, passing 0 loses no time,
  // and afterStep gets to see the starting value before the clock moves.
  action->startWithTarget(target);
  action->step(0);
  afterStep();
  // The cap of 1000 steps turns an action that does not finish into a failed expectation instead
  // of a hanging test.
  for (int i = 0; i < 1000 && !action->isDone(); ++i) {
    action->step(dt);
    afterStep();
  }
  action->stop();
}

// The scale of 5 set beforehand must not show up in any recorded value: the tween writes its from
// value at progress 0 without reading the property.
TEST(VxActionTweenTest, StartsAtItsFromValueWhateverThePropertyHeld) {
  auto node = VxNode::node();
  node->setScale(5);
  auto tween = VxActionTween::actionWithDuration(1, "scale", 1, 2);
  std::vector<float> seen;
  runToEnd(tween.get(), node.get(), 0.25f, [&] { seen.push_back(node->scale()); });
  // Exact comparison works because quarters have exact binary float values. The five entries are
  // the initial step of 0 and four steps of 0.25.
  EXPECT_EQ(seen, (std::vector<float>{1, 1.25f, 1.5f, 1.75f, 2}));
  EXPECT_EQ(node->scaleY(), 2);
}

// Each row pairs a key with a maker for its target, a reader for the result and the expected end.
// Targets come from functions so that every row starts on a fresh node. A new float property is
// covered by adding a row.
TEST(VxActionTweenTest, EveryFloatPropertyOfTheNodesCanBeDriven) {
  struct Case {
    std::string key;
    std::function<Ref<VxNode>()> target;
    std::function<float(VxNode*)> read;
    float from, to, end;
  };
  const auto node = [] { return VxNode::node(); };
  const auto rgba = [] { return Ref<VxNode>(VxNodeRGBA::node()); };
  // A timer can be made without a sprite; ASSERT_TRUE on the target below stops the test if that
  // fails. The lambdas name Ref<VxNode> as their result so that all kinds of target fit one
  // function type.
  const auto timer = [] { return Ref<VxNode>(VxProgressTimer::progressWithSprite(nullptr)); };
  const Case cases[] = {
      {"rotation", node, [](VxNode* n) { return n->rotationY(); }, 0, 90, 90},
      {"rotationX", node, [](VxNode* n) { return n->rotationX(); }, 10, 20, 20},
      {"rotationY", node, [](VxNode* n) { return n->rotationY(); }, 10, -20, -20},
      {"scale", node, [](VxNode* n) { return n->scaleX(); }, 1, 3, 3},
      {"scaleX", node, [](VxNode* n) { return n->scaleX(); }, 1, 0.5f, 0.5f},
      {"scaleY", node, [](VxNode* n) { return n->scaleY(); }, 1, 4, 4},
      {"skewX", node, [](VxNode* n) { return n->skewX(); }, 0, 30, 30},
      {"skewY", node, [](VxNode* n) { return n->skewY(); }, 0, -30, -30},
      {"vertexZ", node, [](VxNode* n) { return n->vertexZ(); }, 0, 7, 7},
      {"opacity", rgba, [](VxNode* n) { return float(dynamic_cast<VxNodeRGBA*>(n)->opacity()); }, 0, 200,
       200},
      // Opacity is a byte: values past its range stop at its ends.
      {"opacity", rgba, [](VxNode* n) { return float(dynamic_cast<VxNodeRGBA*>(n)->opacity()); }, 0, 300,
       255},
      {"percentage", timer, [](VxNode* n) { return dynamic_cast<VxProgressTimer*>(n)->percentage(); }, 0, 60,
       60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto target = c.target();
    ASSERT_TRUE(target);
    EXPECT_TRUE(VxActionTween::hasFloatProperty(target.get(), c.key));
    auto tween = VxActionTween::actionWithDuration(1, c.key, c.from, c.to);
    // Steps of 0.5 take the tween through progress 0, 0.5 and 1, and the last one has to land
    // exactly on the end value.
    runToEnd(tween.get(), target.get(), 0.5f, [] {});
    // Compared with `end` and not with `to`, because the two differ where the property has a
    // limit: opacity driven to 300 reads 255.
    EXPECT_EQ(c.read(target.get()), c.end);
  }
}

// Keys are matched with regard to case, so "Scale" is unknown, and they depend on the target's
// class: a plain node has no opacity, and a node with colour has no percentage.
TEST(VxActionTweenTest, AKeyTheTargetDoesNotHaveIsLoggedOnceAndChangesNothing) {
  struct Case {
    std::string key;
    Ref<VxNode> target;
  };
  const Case cases[] = {
      {"positionX", VxNode::node()},      {"", VxNode::node()},
      {"Scale", VxNode::node()},          {"opacity", VxNode::node()},
      {"percentage", VxNodeRGBA::node()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\"");
    EXPECT_FALSE(VxActionTween::hasFloatProperty(c.target.get(), c.key));
    auto tween = VxActionTween::actionWithDuration(1, c.key, 3, 4);
    // The capture spans the whole run of five updates, and the log is compared as a whole, so a
    // warning repeated on each update would fail the test.
    testing::internal::CaptureStderr();
    runToEnd(tween.get(), c.target.get(), 0.25f, [] {});
    const std::string log = testing::internal::GetCapturedStderr();
    // An unknown key does not end the tween early or hold it up; it still runs for its full time.
    EXPECT_TRUE(tween->isDone());
    EXPECT_EQ(log, "Vexel: VxActionTween: " + c.target->className() + " has no float property \"" + c.key +
                       "\"; the tween changes nothing\n");
    // A write by mistake would leave 4, the tween's last value, where the default of 1 is
    // expected.
    EXPECT_EQ(c.target->scale(), 1);
    EXPECT_EQ(c.target->position().x, 0);
  }
  // A null target is accepted by the query and simply has no properties.
  EXPECT_FALSE(VxActionTween::hasFloatProperty(nullptr, "scale"));
}

TEST(VxActionTweenTest, CopyKeepsEverythingAndReverseSwapsTheValues) {
  auto tween = VxActionTween::actionWithDuration(2, "rotation", 10, 50);
  // The temporary Ref returned by copy() lives until the end of the full expression, so the new
  // Ref is built while the object is still held.
  auto copy = Ref<VxActionTween>(dynamic_cast<VxActionTween*>(tween->copy().get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->duration(), 2);
  EXPECT_EQ(copy->key(), "rotation");
  EXPECT_EQ(copy->from(), 10);
  EXPECT_EQ(copy->to(), 50);

  auto reverse = Ref<VxActionTween>(dynamic_cast<VxActionTween*>(tween->reverse().get()));
  ASSERT_TRUE(reverse);
  EXPECT_EQ(reverse->duration(), 2);
  EXPECT_EQ(reverse->from(), 50);
  EXPECT_EQ(reverse->to(), 10);
  auto node = VxNode::node();
  // One step of 1 covers half of the two seconds, so the loop takes two before the rotation
  // reaches the original from value.
  runToEnd(reverse.get(), node.get(), 1, [] {});
  EXPECT_EQ(node->rotation(), 10);
}

// The start is read from the timer. A timer at 100 counts as empty, since otherwise a run from 100
// to 100 would show no change; other starts are kept, and running downwards works too, as 80, 50,
// 20.
TEST(VxProgressToTest, RunsFromTheTimersPercentageAndAFullTimerStartsFromEmpty) {
  struct Case {
    float start, to;
    std::vector<float> seen;
  };
  const Case cases[] = {
      {100, 100, {0, 50, 100}},
      {40, 100, {40, 70, 100}},
      {80, 20, {80, 50, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.to);
    auto timer = VxProgressTimer::progressWithSprite(nullptr);
    timer->setPercentage(c.start);
    auto action = VxProgressTo::actionWithDuration(1, c.to);
    std::vector<float> seen;
    runToEnd(action.get(), timer.get(), 0.5f, [&] { seen.push_back(timer->percentage()); });
    EXPECT_EQ(seen, c.seen);
  }
  auto action = VxProgressTo::actionWithDuration(1, 30);
  // The action holds just its end percentage, and its reverse is null.
  EXPECT_EQ(action->reverse(), nullptr);
  auto copy = action->copy();
  ASSERT_TRUE(dynamic_cast<VxProgressTo*>(copy.get()));
  auto timer = VxProgressTimer::progressWithSprite(nullptr);
  // The static_cast relies on the dynamic_cast asserted two lines above.
  runToEnd(static_cast<VxProgressTo*>(copy.get()), timer.get(), 1, [] {});
  EXPECT_EQ(timer->percentage(), 30);
}

// The timer's 70 must not appear in the list: both ends come from the action, unlike VxProgressTo,
// which reads its start from the timer.
TEST(VxProgressFromToTest, RunsBetweenItsPercentagesAndReversesThem) {
  auto timer = VxProgressTimer::progressWithSprite(nullptr);
  timer->setPercentage(70);
  auto action = VxProgressFromTo::actionWithDuration(1, 0, 100);
  std::vector<float> seen;
  runToEnd(action.get(), timer.get(), 0.25f, [&] { seen.push_back(timer->percentage()); });
  EXPECT_EQ(seen, (std::vector<float>{0, 25, 50, 75, 100}));

  auto reverse = Ref<VxProgressFromTo>(dynamic_cast<VxProgressFromTo*>(action->reverse().get()));
  ASSERT_TRUE(reverse);
  EXPECT_EQ(reverse->from(), 100);
  EXPECT_EQ(reverse->to(), 0);
  // The callbacks append to the same vector by reference, so the first run's values have to go
  // before the second run is recorded.
  seen.clear();
  runToEnd(reverse.get(), timer.get(), 0.5f, [&] { seen.push_back(timer->percentage()); });
  // The run begins at 100 and stays a run from full to empty; the rule that a full timer counts as
  // empty does not apply here.
  EXPECT_EQ(seen, (std::vector<float>{100, 50, 0}));

  // Copied after a complete run, the action still has to hand on its original ends and duration.
  auto copy = Ref<VxProgressFromTo>(dynamic_cast<VxProgressFromTo*>(action->copy().get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->from(), 0);
  EXPECT_EQ(copy->to(), 100);
  EXPECT_EQ(copy->duration(), 1);
}

}  // namespace
