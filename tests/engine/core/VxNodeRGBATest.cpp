/*
 * Checks how opacity and colour pass from a parent to its children. A setter stores a node's real
 * value, while the displayed value is the real one times the parent's displayed value over 255,
 * truncated. The parent's cascade flag decides whether its setter pushes down; the child's own
 * flag decides whether the child's setter looks up at its parent. Displayed values change when a
 * setter runs, not when a flag is switched.
 */
#include "engine/core/VxNodeRGBA.h"

#include <gtest/gtest.h>

namespace {

// The opacity is set while the node has no parent and no children, so its displayed value starts
// equal to its real one.
Ref<VxNodeRGBA> rgba(GLubyte opacity, bool cascade) {
  auto n = VxNodeRGBA::node();
  n->setOpacity(opacity);
  n->setCascadeOpacityEnabled(cascade);
  return n;
}

TEST(VxNodeRGBATest, NewNodeIsOpaqueWhiteWithoutCascading) {
  auto n = VxNodeRGBA::node();
  EXPECT_EQ(n->opacity(), 255);
  EXPECT_EQ(n->displayedOpacity(), 255);
  EXPECT_EQ(n->color(), (_vxColor3B{255, 255, 255}));
  EXPECT_FALSE(n->isCascadeOpacityEnabled());
  EXPECT_FALSE(n->isCascadeColorEnabled());
  EXPECT_FALSE(n->doesOpacityModifyRGB().has_value());
}

TEST(VxNodeRGBATest, CascadedOpacityMultipliesAndTruncates) {
  struct Case {
    GLubyte childReal;
    bool childCascades;
    GLubyte expected;
  };
  const Case cases[] = {
      {255, true, 128},
      {200, true, 100},  // 200 x 128 / 255 = 100.39
      {200, false, 100},  // the child's own flag only decides what it passes on
      {0, true, 0},
  };
  for (const auto& c : cases) {
    // GLubyte is a character type and would be printed as a character without the cast.
    SCOPED_TRACE(static_cast<int>(c.childReal));
    auto parent = rgba(255, true);
    auto child = rgba(c.childReal, c.childCascades);
    parent->addChild(child);
    // This call does the push. The child's real value is only an input to it, so repeated cascades
    // do not compound.
    parent->setOpacity(128);
    EXPECT_EQ(child->displayedOpacity(), c.expected);
    EXPECT_EQ(child->opacity(), c.childReal);
  }
}

TEST(VxNodeRGBATest, CascadeRunsDownAChainTruncatingAtEachStep) {
  auto a = rgba(255, true);
  auto b = rgba(200, true);
  auto c = rgba(200, true);
  a->addChild(b);
  b->addChild(c);
  // One call reaches c through b, and c multiplies by b's displayed 100, not by its real 200.
  a->setOpacity(128);
  EXPECT_EQ(b->displayedOpacity(), 100);
  EXPECT_EQ(c->displayedOpacity(), 78);  // 200 x 100 / 255 = 78.4

  // The child's own setOpacity takes its cascading parent's displayed value.
  c->setOpacity(255);
  EXPECT_EQ(c->displayedOpacity(), 100);
}

TEST(VxNodeRGBATest, PlainNodeCountsAsOpaqueWhiteAndStopsTheCascade) {
  auto top = rgba(255, true);
  auto plain = VxNode::node();
  auto below = rgba(200, true);
  top->addChild(plain);
  plain->addChild(below);
  top->setOpacity(100);
  top->setColor({10, 10, 10});
  EXPECT_EQ(below->displayedOpacity(), 200);  // not updated

  // The setters of below now look at their parent, a plain node that counts as 255: 50 x 255 / 255
  // = 50. Had top's 100 come through, the result would be 19.
  below->setCascadeColorEnabled(true);
  below->setColor({100, 150, 200});
  below->setOpacity(50);
  EXPECT_EQ(below->displayedColor(), (_vxColor3B{100, 150, 200}));
  EXPECT_EQ(below->displayedOpacity(), 50);
}

TEST(VxNodeRGBATest, WithoutCascadingSetOpacityIgnoresTheParent) {
  auto parent = rgba(255, true);
  auto child = rgba(255, false);
  parent->addChild(child);
  parent->setOpacity(128);
  ASSERT_EQ(child->displayedOpacity(), 128);
  // With its own flag off the child takes 90 as it is; with the flag on it would show 90 x 128 /
  // 255 = 45.
  child->setOpacity(90);
  EXPECT_EQ(child->displayedOpacity(), 90);
}

TEST(VxNodeRGBATest, SwitchingCascadeOnRecomputesNothing) {
  auto parent = rgba(128, false);
  auto child = rgba(200, false);
  parent->addChild(child);
  // If either switch recomputed the child, it would show 200 x 128 / 255 = 100 instead of 200.
  parent->setCascadeOpacityEnabled(true);
  child->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->displayedOpacity(), 200);
  EXPECT_EQ(parent->displayedOpacity(), 128);
}

TEST(VxNodeRGBATest, CascadedColourMultipliesEachComponent) {
  auto parent = VxNodeRGBA::node();
  auto child = VxNodeRGBA::node();
  parent->setCascadeColorEnabled(true);
  child->setColor({255, 128, 255});
  parent->addChild(child);
  // Colour has its own flag and follows the same formula per component: red 255 x 200 / 255 = 200,
  // blue 255 x 50 / 255 = 50.
  parent->setColor({200, 100, 50});
  EXPECT_EQ(parent->displayedColor(), (_vxColor3B{200, 100, 50}));
  EXPECT_EQ(child->displayedColor(), (_vxColor3B{200, 50, 50}));  // 128 x 100 / 255 = 50.2
  EXPECT_EQ(child->color(), (_vxColor3B{255, 128, 255}));
}

}  // namespace
