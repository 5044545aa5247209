/*
 * Checks clipping by reading pixels back after drawing nodes whose children are limited to the
 * shape of a stencil node. A test builds the clipping node, gives it content that covers the
 * window, and compares chosen pixels inside and outside the stencil. The cases cover inversion, a
 * missing or hidden stencil, nesting up to and past the eight stencil bits, and clipping by a
 * texture's alpha. Others check that drawing puts the GL stencil state back and that the stencil
 * enters and exits together with its node.
 */
#include "engine/nodes/VxClippingNode.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

using vxtest::kBlack;
using vxtest::kGreen;

// An opaque green rectangle of w x h points with its lower left corner at (x, y). It serves both
// as stencil and as content; as a stencil only its shape counts.
Ref<VxLayerColor> layer(float x, float y, float w, float h) {
  auto made = VxLayerColor::layerWithColor(_vxColor4B{0, 255, 0, 255}, w, h);
  made->setPosition(CGPoint{x, y});
  return made;
}

// A 64 x 48-point view in 2D projection at scale 1, with the headless
// context's 8-bit stencil buffer. Each test builds clipping nodes whose
// content is a green layer over the whole window, draws them on black and
// reads the screen back.
class VxClippingNodeTest : public vxtest::HeadlessDirector {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  VxClippingNodeTest() : HeadlessDirector(kWidth, kHeight) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // view would be attached to a director that was not set up.
    if (HasFatalFailure()) return;
    attachView(kWidth, kHeight, 1);
  }

  // Clears to black and draws `node`; the stencil buffer is left as it was.
  void drawAndRead(VxNode* node) {
    // Clearing first makes black mean that nothing was drawn there.
    clearScreen(0, 0, 0, 1);
    node->visit();
    readScreen();
  }
};

TEST_F(VxClippingNodeTest, HeadlessContextHasAnEightBitStencil) {
  // Each nesting level takes a bit of its own, so the number of bits decides how deep clipping can
  // go.
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  EXPECT_EQ(bits, 8) << "the nesting tests below assume eight levels";
}

TEST_F(VxClippingNodeTest, DrawsChildrenOnlyInsideTheStencilOrOutsideWhenInverted) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "not inverted");
    // The stencil is given in the clipping node's coordinates.
    auto clip = VxClippingNode::clippingNodeWithStencil(layer(10, 8, 20, 16));
    ASSERT_TRUE(clip);
    clip->setPosition(CGPoint{5, 2});  // the clip lands at x 15..34, y 10..25
    clip->setInverted(inverted);
    // The offset (-5, -2) cancels the node's position, so the content covers the whole window and
    // any black pixel is due to the clipping.
    clip->addChild(layer(-5, -2, kWidth, kHeight));

    drawAndRead(clip.get());
    const Rgba inside = inverted ? kBlack : kGreen;
    const Rgba outside = inverted ? kGreen : kBlack;
    // The clip starts at x 5 + 10 = 15 and y 2 + 8 = 10, and its last pixels are x 15 + 20 - 1 =
    // 34 and y 10 + 16 - 1 = 25. The first two reads are opposite corners inside; the next four
    // lie one pixel beyond each side.
    EXPECT_EQ(at(15, 10), inside);
    EXPECT_EQ(at(34, 25), inside);
    EXPECT_EQ(at(14, 15), outside);
    EXPECT_EQ(at(35, 15), outside);
    EXPECT_EQ(at(20, 9), outside);
    EXPECT_EQ(at(20, 26), outside);
    EXPECT_EQ(at(60, 40), outside);
  }
}

TEST_F(VxClippingNodeTest, PutsTheStencilStateBackAfterDrawing) {
  auto clip = VxClippingNode::clippingNodeWithStencil(layer(0, 0, 10, 10));
  ASSERT_TRUE(clip);
  clip->addChild(layer(0, 0, kWidth, kHeight));
  // None of these values is a GL default, and the three operations differ from one another, so a
  // state that was reset or restored in the wrong order would be noticed.
  glDisable(GL_STENCIL_TEST);
  glStencilFunc(GL_LESS, 3, 0x0F);
  glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
  glStencilMask(0x3C);

  drawAndRead(clip.get());
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  GLint value = 0;
  const std::pair<GLenum, GLint> expected[] = {
      {GL_STENCIL_FUNC, GL_LESS},        {GL_STENCIL_REF, 3},
      {GL_STENCIL_VALUE_MASK, 0x0F},     {GL_STENCIL_FAIL, GL_INCR},
      {GL_STENCIL_PASS_DEPTH_FAIL, GL_DECR}, {GL_STENCIL_PASS_DEPTH_PASS, GL_INVERT},
      {GL_STENCIL_WRITEMASK, 0x3C},
  };
  for (const auto& [query, want] : expected) {
    glGetIntegerv(query, &value);
    EXPECT_EQ(value, want) << "0x" << std::hex << query;
  }
  GLboolean depthWrites = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  // Depth writing was on before the draw and has to be on again after it.
  EXPECT_EQ(depthWrites, GL_TRUE);
  // Back to the GL defaults, because the context's state would otherwise carry over into later
  // drawing.
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(~0u);
}

TEST_F(VxClippingNodeTest, WithoutAVisibleStencilDrawsNothingOrEverythingWhenInverted) {
  struct Case {
    const char* name;
    bool hasStencil, inverted;
    Rgba expected;
  };
  const Case cases[] = {
      {"no stencil", false, false, kBlack},
      {"no stencil, inverted", false, true, kGreen},
      {"hidden stencil", true, false, kBlack},
      {"hidden stencil, inverted", true, true, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = VxClippingNode::clippingNode();
    ASSERT_TRUE(clip);
    if (c.hasStencil) {
      auto stencil = layer(10, 10, 10, 10);
      stencil->setVisible(false);
      clip->setStencil(stencil);
    }
    clip->setInverted(c.inverted);
    clip->addChild(layer(0, 0, kWidth, kHeight));
    drawAndRead(clip.get());
    // The first point lies within the area of the hidden stencil and the second outside it. Equal
    // colours at both show that a hidden stencil has no shape at all, just like a missing one.
    EXPECT_EQ(at(15, 15), c.expected);
    EXPECT_EQ(at(40, 40), c.expected);
  }
}

// The outer stencil covers x and y 0..29, the inner one x 20..49 and y 10..39, so green may appear
// only at x 20..29 and y 10..29.
TEST_F(VxClippingNodeTest, NestedNodesDrawOnlyWhereEveryStencilDrew) {
  auto outer = VxClippingNode::clippingNodeWithStencil(layer(0, 0, 30, 30));
  auto inner = VxClippingNode::clippingNodeWithStencil(layer(20, 10, 30, 30));
  ASSERT_TRUE(outer && inner);
  outer->addChild(inner);
  inner->addChild(layer(0, 0, kWidth, kHeight));

  drawAndRead(outer.get());
  EXPECT_EQ(at(25, 20), kGreen) << "inside both";
  EXPECT_EQ(at(10, 20), kBlack) << "inside the outer stencil only";
  EXPECT_EQ(at(40, 20), kBlack) << "inside the inner stencil only";
  EXPECT_EQ(at(25, 5), kBlack) << "inside the outer stencil only, below the inner";
}

TEST_F(VxClippingNodeTest, ANinthNestedLevelDrawsItsChildrenUnclipped) {
  // Eight levels clip to x 0..29; the ninth, whose stencil lies at x 40..49,
  // finds no bit left and draws its children unclipped (within the eight).
  auto top = VxClippingNode::clippingNodeWithStencil(layer(0, 0, 30, kHeight));
  ASSERT_TRUE(top);
  VxClippingNode* parent = top.get();
  // The top node is level 1, so this loop adds seven more, each the child of the one before, and
  // uses up the eight bits.
  for (int level = 2; level <= 8; ++level) {
    auto next = VxClippingNode::clippingNodeWithStencil(layer(0, 0, 30, kHeight));
    parent->addChild(next);
    parent = next.get();
  }
  auto ninth = VxClippingNode::clippingNodeWithStencil(layer(40, 0, 10, kHeight));
  ninth->addChild(layer(0, 0, kWidth, kHeight));
  parent->addChild(ninth);

  drawAndRead(top.get());
  // With a working ninth clip this pixel would be black, since x 10 is outside 40..49. Green shows
  // that the ninth stencil was ignored.
  EXPECT_EQ(at(10, 20), kGreen) << "inside the eight stencils, outside the ninth";
  // The outer eight still clip at x 30, so giving up on the ninth level does not let its children
  // escape them.
  EXPECT_EQ(at(45, 20), kBlack) << "inside the ninth stencil only";
  EXPECT_EQ(at(35, 20), kBlack);
}

TEST_F(VxClippingNodeTest, AlphaThresholdLetsOnlyMoreOpaqueStencilPixelsClip) {
  // A 4 x 1 texture: alphas 0, 127 (0.498), 128 (0.502) and 255, each pixel
  // stretched over 10 x 10 points.
  const std::uint8_t pixels[] = {255, 255, 255, 0,   255, 255, 255, 127,
                                 255, 255, 255, 128, 255, 255, 255, 255};
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGBA8888, 4, 1, CGSize{4, 1});
  ASSERT_TRUE(texture);
  // Nearest sampling keeps each texel's alpha constant over its 10 points; blending between
  // neighbours would blur the border between 127 and 128.
  texture->setAliasTexParameters();
  auto stencil = VxSprite::spriteWithTexture(texture);
  ASSERT_TRUE(stencil);
  // With the anchor at the corner the sprite covers x 0..39 and y 0..9, ten points for each texel.
  stencil->setAnchorPoint(CGPointZero);
  stencil->setScaleX(10);
  stencil->setScaleY(10);
  auto stencilChild = VxSprite::spriteWithTexture(texture);
  // The hidden child draws nothing. It is there to show below that the alpha test program is also
  // set on the stencil's descendants.
  stencilChild->setVisible(false);
  stencil->addChild(stencilChild);

  auto clip = VxClippingNode::clippingNodeWithStencil(stencil);
  ASSERT_TRUE(clip);
  // 127 / 255 = 0.498 fails the test and 128 / 255 = 0.502 passes, so the clip begins at the third
  // texel, x 20.
  clip->setAlphaThreshold(0.5f);
  clip->addChild(layer(0, 0, kWidth, kHeight));

  drawAndRead(clip.get());
  EXPECT_EQ(at(5, 5), kBlack) << "alpha 0";
  EXPECT_EQ(at(15, 5), kBlack) << "alpha 0.498";
  EXPECT_EQ(at(25, 5), kGreen) << "alpha 0.502";
  EXPECT_EQ(at(35, 5), kGreen) << "alpha 1";
  EXPECT_EQ(at(45, 5), kBlack) << "beyond the stencil";

  Ref<VxGLProgram> alphaTest =
      VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColorAlphaTest);
  EXPECT_EQ(stencil->shaderProgram(), alphaTest.get()) << "kept after drawing";
  EXPECT_EQ(stencilChild->shaderProgram(), alphaTest.get());
}

TEST_F(VxClippingNodeTest, StencilEntersAfterAndExitsBeforeTheNode) {
  auto stencil = VxNode::node();
  auto clip = VxClippingNode::clippingNodeWithStencil(stencil);
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->children()) << "the stencil is not a child";
  // Called directly, with no scene or director involved: the clipping node has to pass the call on
  // to the stencil itself, as the stencil is not among its children.
  clip->onEnter();
  EXPECT_TRUE(clip->isRunning());
  EXPECT_TRUE(stencil->isRunning());
  clip->onExit();
  EXPECT_FALSE(clip->isRunning());
  EXPECT_FALSE(stencil->isRunning());
}

}  // namespace
