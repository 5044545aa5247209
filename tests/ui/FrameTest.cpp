/*
 * Checks how children are centred in a parent, how a filled frame with an outline is drawn, and
 * which sizes a content layer accepts. The centring and size cases work on nodes alone and read
 * back their geometry. The drawing case clears the screen, visits the frame and then compares
 * single pixels, in that order.
 */
#include "ui/Frame.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/core/VxDirector.h"
#include "engine/core/VxNode.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "ui/NodeCentring.h"

namespace {

using gameui::addChildToCenter;
using vxtest::Rgba;

class FrameTest : public vxtest::HeadlessDirector {
 protected:
  FrameTest() : HeadlessDirector(240, 160) {}
  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(240, 160);
  }
};

TEST_F(FrameTest, ChildIsCentredOnTheParentSizeOfTheMoment) {
  struct Case {
    CGSize parent;
    CGPoint expected;
  };
  // Centring halves the parent's size without rounding, so 7 by 3 gives 3.5 and 1.5, and an empty
  // parent gives the origin.
  for (const Case& c : {Case{{100, 40}, {50, 20}}, Case{{0, 0}, {0, 0}}, Case{{7, 3}, {3.5f, 1.5f}}}) {
    auto parent = VxNode::node();
    parent->setContentSize(c.parent);
    auto child = VxNode::node();
    ASSERT_TRUE(addChildToCenter(*parent, child));
    EXPECT_EQ(child->position().x, c.expected.x);
    EXPECT_EQ(child->position().y, c.expected.y);
    parent->setContentSize(CGSize{500, 500});
    EXPECT_EQ(child->position().x, c.expected.x) << "a later resize does not move the child";
  }
}

TEST_F(FrameTest, CentringKeepsZAndTagAndIgnoresANullChild) {
  auto parent = VxNode::node();
  parent->setContentSize(CGSize{10, 20});
  auto child = VxNode::node();
  ASSERT_TRUE(addChildToCenter(*parent, child, 5, 77));
  EXPECT_EQ(parent->getChildByTag(77), child.get());
  EXPECT_EQ(child->zOrder(), 5);
  auto second = VxNode::node();
  ASSERT_TRUE(addChildToCenter(*parent, second, -3));
  EXPECT_EQ(second->zOrder(), -3);
  EXPECT_EQ(second->position().y, 10);
  EXPECT_FALSE(addChildToCenter(*parent, nullptr));
  EXPECT_FALSE(addChildToCenter(*parent, nullptr, 1, 2));
}

TEST_F(FrameTest, FrameDrawsItsFillAndAnOutlineTwoWide) {
  // At (20, 30) a frame of 200 by 100 covers x 20 to 220 and y 30 to 130; the points read below
  // are its middle, its edges and one outside.
  auto frame = gameui::Frame::layerWithColor(_vxColor4B{0, 0, 255, 255}, 200, 100);
  ASSERT_NE(frame, nullptr);
  frame->setBoundColor(_vxColor4B{255, 0, 0, 255});
  frame->setPosition(CGPoint{20, 30});
  // Starting from 1 proves that the width of 2 read at the end was set by drawing the frame.
  glLineWidth(1);
  clearScreen();
  frame->visit();
  readScreen();
  EXPECT_EQ(at(120, 80), (Rgba{0, 0, 255, 255})) << "fill";
  EXPECT_EQ(at(20, 80), (Rgba{255, 0, 0, 255})) << "left edge";
  EXPECT_EQ(at(120, 130), (Rgba{255, 0, 0, 255})) << "top edge";
  EXPECT_EQ(at(219, 80).r, 255) << "right edge";
  EXPECT_EQ(at(10, 10), (Rgba{0, 0, 0, 255})) << "outside";
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 2) << "the line width stays 2 for later lines";
}

TEST_F(FrameTest, SimpleContentLayerRefusesToReachTheWindowHeight) {
  auto layer = gameui::VxSimpleContentLayer::node();
  ASSERT_NE(layer, nullptr);
  const float windowHeight = VxDirector::sharedDirector()->winSize().height;
  // The steps build on each other: the limit applies once the layer has a height, so it is first
  // set to 0.
  layer->setContentSize(CGSize{0, 0});
  layer->setContentSize(CGSize{50, windowHeight + 100});
  EXPECT_EQ(layer->contentSize().height, windowHeight + 100) << "a layer of height 0 takes any size";
  layer->setContentSize(CGSize{60, 30});
  EXPECT_EQ(layer->contentSize().height, 30);
  // A refused size is dropped whole, so the width stays 60 as well.
  layer->setContentSize(CGSize{70, windowHeight});
  EXPECT_EQ(layer->contentSize().width, 60) << "the window height itself is refused";
  layer->setContentSize(CGSize{80, windowHeight - 1});
  EXPECT_EQ(layer->contentSize().width, 80);
}

}  // namespace
