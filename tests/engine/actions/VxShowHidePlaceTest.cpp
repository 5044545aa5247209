/*
 * Runs actions that take effect at once through a real action manager and checks the state they
 * leave on a node or sprite. Each action also has its reverse or its copy run, to show that the
 * stored value survives. Targets of the wrong kind must be left alone without failing.
 */
#include <gtest/gtest.h>

#include "engine/actions/VxFlipX.h"
#include "engine/actions/VxFlipY.h"
#include "engine/actions/VxHide.h"
#include "engine/actions/VxPlace.h"
#include "engine/actions/VxShow.h"
#include "engine/actions/VxToggleVisibility.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

// Runs `action` on `node` through an action manager, as a top-level action.
void runOnce(VxNode* node, VxAction* action) {
  // Each run gets a manager of its own, so nothing is left over from an earlier action.
  auto manager = make<VxActionManager>();
  manager->init();
  // A failed assertion here returns from this helper only; the calling test goes on.
  ASSERT_TRUE(manager->addAction(action, node, false));
  manager->update(0.016f);
  // It ran at its first step and left the manager in the same frame.
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
}

TEST(VxShowHidePlaceTest, VisibilityActionsAndTheirReverses) {
  struct Case {
    const char* name;
    Ref<VxFiniteTimeAction> action;
    bool before, after, afterReverse;
  } cases[] = {
      {"show", VxShow::action(), false, true, false},
      {"hide", VxHide::action(), true, false, true},
      {"toggle visible", VxToggleVisibility::action(), true, false, true},
      {"toggle hidden", VxToggleVisibility::action(), false, true, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto node = VxNode::node();
    node->setVisible(c.before);
    // The reverse below runs on the same node, so it starts from the state this run leaves. Hide
    // takes true to false, and its reverse brings it back to true.
    runOnce(node.get(), c.action.get());
    EXPECT_EQ(node->visible(), c.after);
    auto reversed = c.action->reverse();
    ASSERT_TRUE(reversed);
    runOnce(node.get(), reversed.get());
    EXPECT_EQ(node->visible(), c.afterReverse);
  }
}

TEST(VxShowHidePlaceTest, PlaceCopiesItsPointAndIgnoresTargetsThatAreNotNodes) {
  auto node = VxNode::node();
  auto place = VxPlace::actionWithPosition(CGPoint{12, -3});
  auto copy = place->copy();
  ASSERT_TRUE(dynamic_cast<VxPlace*>(copy.get()));
  // Only the copy is run, so the position it sets must come from its own point.
  runOnce(node.get(), copy.get());
  EXPECT_FLOAT_EQ(node->position().x, 12);
  EXPECT_FLOAT_EQ(node->position().y, -3);

  auto other = make<platform::Object>();
  // Started and stepped by hand, because the helper above accepts nodes only.
  place->startWithTarget(other.get());
  place->step(0);  // nothing to place; no crash
  EXPECT_TRUE(place->isDone());
}

class VxFlipTest : public vxtest::HeadlessDirector {};

TEST_F(VxFlipTest, FlipsSetTheStoredValueAndReverseToTheOpposite) {
  // A sprite without a texture is enough, as only its flip flags are read.
  auto sprite = VxSprite::spriteWithTexture(nullptr);
  ASSERT_TRUE(sprite);
  runOnce(sprite.get(), VxFlipX::actionWithFlipX(true).get());
  runOnce(sprite.get(), VxFlipY::actionWithFlipY(true).get());
  EXPECT_TRUE(sprite->flipX());
  EXPECT_TRUE(sprite->flipY());

  // The reverse of setting true sets false, whatever the sprite held before.
  runOnce(sprite.get(), VxFlipX::actionWithFlipX(true)->reverse().get());
  EXPECT_FALSE(sprite->flipX());
  runOnce(sprite.get(), VxFlipY::actionWithFlipY(true)->copy().get());
  EXPECT_TRUE(sprite->flipY());

  // A plain node is no sprite: nothing happens.
  auto node = VxNode::node();
  runOnce(node.get(), VxFlipX::actionWithFlipX(true).get());
}

}  // namespace
