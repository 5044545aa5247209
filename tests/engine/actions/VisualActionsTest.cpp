// Blink, fade and tint actions; and every action of the family on a target
// that is no node.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions/VxBezierTo.h"
#include "engine/actions/VxBlink.h"
#include "engine/actions/VxFadeIn.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxFadeTo.h"
#include "engine/actions/VxJumpTo.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxOrbitCamera.h"
#include "engine/actions/VxRotateBy.h"
#include "engine/actions/VxRotateTo.h"
#include "engine/actions/VxScaleBy.h"
#include "engine/actions/VxSkewBy.h"
#include "engine/actions/VxTintBy.h"
#include "engine/actions/VxTintTo.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxNodeRGBA.h"

namespace {

TEST(VisualActionsTest, BlinkShowsTheSecondHalfOfEachSliceAndRestoresVisibility) {
  auto node = VxNode::node();
  auto blink = VxBlink::actionWithDuration(1, 5);
  blink->startWithTarget(node.get());
  struct Case {
    float t;
    bool visible;
  };
  for (const Case& c :
       {Case{0.05f, false}, Case{0.15f, true}, Case{0.25f, false}, Case{0.35f, true}, Case{0.95f, true}}) {
    blink->update(c.t);
    EXPECT_EQ(node->visible(), c.visible) << "t = " << c.t;
  }
  blink->stop();
  EXPECT_TRUE(node->visible());
  EXPECT_EQ(blink->target(), nullptr);
}

// The case of a node hidden beforehand is the telling one: a blink's last slice ends visible, so
// the hidden state comes back only if it was saved at the start and restored at the end.
TEST(VisualActionsTest, BlinkRunByTheManagerEndsWithTheVisibilityFromBeforeTheStart) {
  for (bool before : {true, false}) {
    auto node = VxNode::node();
    node->setVisible(before);
    auto manager = make<VxActionManager>();
    ASSERT_TRUE(manager->init());
    auto blink = VxBlink::actionWithDuration(1, 3);
    ASSERT_TRUE(manager->addAction(blink.get(), node.get(), false));
    // Steps of 0.1 need about eleven updates for one second, the first one applying progress 0.
    // The limit of 30 leaves room for rounding and still ends the loop if the action does not
    // finish.
    for (int i = 0; i < 30 && manager->numberOfRunningActionsInTarget(node.get()) > 0; i++)
      manager->update(0.1f);
    EXPECT_EQ(manager->numberOfRunningActionsInTarget(node.get()), 0u);
    EXPECT_EQ(node->visible(), before);
  }
}

TEST(VisualActionsTest, FadesAndTintToTruncateTowardsZero) {
  auto node = VxNodeRGBA::node();
  node->setOpacity(200);
  auto in = VxFadeIn::actionWithDuration(1);
  in->startWithTarget(node.get());
  in->update(0);
  EXPECT_EQ(node->opacity(), 0);  // whatever the opacity was
  in->update(0.5f);
  // 255 * 0.5 = 127.5 is cut to 127, not rounded to 128.
  EXPECT_EQ(node->opacity(), 127);

  auto out = cast<VxFadeOut>(in->reverse());
  ASSERT_TRUE(out);
  // The node enters at 127, but a fade out begins at full opacity whatever it finds: 255 * 0.75 =
  // 191.25, cut to 191. Starting from 127 would give 95.
  out->startWithTarget(node.get());
  out->update(0.25f);
  EXPECT_EQ(node->opacity(), 191);
  EXPECT_TRUE(cast<VxFadeIn>(out->reverse()));

  // FadeTo, by contrast, starts from the opacity it finds: halfway from 51 to 255 is 51 + 102 =
  // 153.
  node->setOpacity(51);
  auto to = VxFadeTo::actionWithDuration(1, 255);
  to->startWithTarget(node.get());
  to->update(0.5f);
  EXPECT_EQ(node->opacity(), 153);
  to->update(1);
  EXPECT_EQ(node->opacity(), 255);

  node->setColor(_vxColor3B{0, 100, 255});
  auto tint = VxTintTo::actionWithDuration(1, 255, 100, 0);
  tint->startWithTarget(node.get());
  // Red rises and blue falls through the same 127.5, so both read 127: the cut goes towards zero
  // in either direction. Green has equal ends and stays put.
  tint->update(0.5f);
  EXPECT_EQ(node->color(), (_vxColor3B{127, 100, 127}));
  EXPECT_FALSE(tint->reverse());
}

// The amounts are signed and wider than a colour component, so sums can leave 0 to 255. Each
// component has to be limited separately before it is stored: 200 + 100 stops at 255, where
// keeping just the low byte would give 44.
TEST(VisualActionsTest, TintByAddsItsAmountsAndKeepsEachComponentInRange) {
  struct Case {
    _vxColor3B from;
    std::int16_t r, g, b;
    _vxColor3B end;
  };
  for (const Case& c : {Case{{100, 0, 0}, 100, 0, 0, {200, 0, 0}},
                        Case{{200, 10, 20}, 100, 0, 0, {255, 10, 20}},  // no spill into green
                        Case{{50, 60, 70}, 0, -100, 0, {50, 0, 70}},    // no borrow from red
                        Case{{0, 0, 0}, 300, 300, -300, {255, 255, 0}}}) {
    auto node = VxNodeRGBA::node();
    node->setColor(c.from);
    auto tint = VxTintBy::actionWithDuration(1, c.r, c.g, c.b);
    tint->startWithTarget(node.get());
    tint->update(1);
    EXPECT_EQ(node->color(), c.end) << int(c.from.r) << "," << int(c.from.g) << "," << int(c.from.b);
  }

  auto node = VxNodeRGBA::node();
  node->setColor(_vxColor3B{100, 100, 100});
  // The amounts keep every component within range, (150, 80, 100), so the reverse can restore the
  // colour exactly. After a clamp it could not: 200 + 100 stops at 255, and taking 100 away again
  // gives 155.
  auto tint = VxTintBy::actionWithDuration(1, 50, -20, 0);
  tint->startWithTarget(node.get());
  tint->update(1);
  auto back = cast<VxTintBy>(tint->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  EXPECT_EQ(node->color(), (_vxColor3B{100, 100, 100}));
}

// Runs a full cycle of start, two updates and stop on two targets: an object that is no node, and
// a node that lacks colour. An action that used its target without checking the type would fail
// here. New actions of the family belong in this list.
TEST(VisualActionsTest, ActionsOnTargetsLackingTheirPropertiesDoNotCrash) {
  // The bezier maker captures this by reference, so it has to be declared before the list and live
  // as long.
  _vxBezierConfig config;
  // The list holds functions and not finished actions, so that each target gets a fresh one with
  // no state left from the other. The common result type lets every class share the list.
  const std::vector<std::function<Ref<VxActionInterval>()>> makers{
      [] {
        return VxMoveTo::actionWithDuration(1, CGPoint{1, 1});
      },
      [] {
        return VxJumpTo::actionWithDuration(1, CGPoint{1, 1}, 5, 2);
      },
      [&] { return VxBezierTo::actionWithDuration(1, config); },
      [] { return VxRotateTo::actionWithDuration(1, 90); },
      [] { return VxRotateBy::actionWithDuration(1, 90); },
      [] { return VxSkewBy::actionWithDuration(1, 5, 5); },
      [] { return VxScaleBy::actionWithDuration(1, 2); },
      [] { return VxBlink::actionWithDuration(1, 2); },
      [] { return VxFadeIn::actionWithDuration(1); },
      [] { return VxFadeTo::actionWithDuration(1, 9); },
      [] { return VxTintTo::actionWithDuration(1, 1, 2, 3); },
      [] { return VxTintBy::actionWithDuration(1, 1, 2, 3); },
      [] { return VxOrbitCamera::actionWithDuration(1, 1, 0, 0, 90, 0, 0); },
  };
  auto plain = make<platform::Object>();
  auto node = VxNode::node();  // a node without colour for the fades and tints
  for (const auto& makeAction : makers) {
    // The cast gives both entries of the braced list one type; without it the list's element type
    // could not be deduced.
    for (platform::Object* target : {plain.get(), static_cast<platform::Object*>(node.get())}) {
      auto action = makeAction();
      ASSERT_TRUE(action);
      action->startWithTarget(target);
      action->update(0.5f);
      action->update(1);
      action->stop();
      // Stopping has to let go of the target even when the action had nothing on it to change.
      EXPECT_EQ(action->target(), nullptr);
    }
  }
}

}  // namespace
