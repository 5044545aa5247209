// Consecutive plain sprites of one texture, program and blend are drawn as
// one draw, with the same pixels and in the same order as one draw each.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "platform/math/MatrixStack.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

using vxtest::Rgba;

class VxSpriteRunTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    attachView(64, 64);
  }

  // Draws the scene once; answers the draws it took and leaves its pixels in
  // pixels_.
  unsigned drawScene(VxNode* scene) { return drawCountedScene(scene); }

  // A 4 x 4 picture with a different colour in each pixel, some of them
  // partly transparent.
  static Ref<VxTexture2D> patternTexture() {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 16; ++i) {
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 9),
                                   static_cast<std::uint8_t>((i * 53) % 256), static_cast<std::uint8_t>(i % 3 ? 255 : 140)});
    }
    return VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 4, 4, CGSize{4, 4});
  }
};

// Sprites moved, scaled, rotated, flipped, tinted and half transparent, drawn
// once with one texture for all (a run) and once with a copy of the texture
// each (a draw each): the same pixels, in one draw against six.
TEST_F(VxSpriteRunTest, ConsecutiveSpritesOfOneTextureDrawAsOneWithTheSamePixels) {
  const Ref<VxTexture2D> shared = patternTexture();
  ASSERT_TRUE(shared);
  auto build = [&](const std::function<Ref<VxTexture2D>()>& texture) {
    auto scene = VxScene::node();
    auto holder = VxNode::node();
    holder->setPosition(CGPoint{3, 5});
    holder->setScale(1.5f);
    scene->addChild(holder);
    struct Placement {
      CGPoint at;
      float scale, rotation;
      bool flipX;
      GLubyte opacity;
      _vxColor3B colour;
    };
    const Placement placements[] = {
        {{10, 10}, 3, 0, false, 255, {255, 255, 255}}, {{20, 14}, 2.5f, 30, false, 255, {255, 255, 255}},
        {{30, 20}, 4, 90, true, 255, {255, 128, 0}},   {{14, 28}, 3.3f, -45, false, 160, {255, 255, 255}},
        {{24, 30}, 2, 180, false, 255, {0, 255, 255}}, {{6, 32}, 5, 12, true, 90, {255, 255, 255}},
    };
    for (const Placement& p : placements) {
      auto sprite = VxSprite::spriteWithTexture(texture());
      sprite->setPosition(p.at);
      sprite->setScale(p.scale);
      sprite->setRotation(p.rotation);
      sprite->setFlipX(p.flipX);
      sprite->setOpacity(p.opacity);
      sprite->setColor(p.colour);
      holder->addChild(sprite);
    }
    return scene;
  };
  const auto merged = build([&] { return shared; });
  EXPECT_EQ(drawScene(merged.get()), 1u);
  const std::vector<std::uint8_t> mergedPixels = pixels_;
  const auto separate = build([] { return patternTexture(); });
  EXPECT_EQ(drawScene(separate.get()), 6u);
  EXPECT_EQ(mergedPixels, pixels_);
}

// Sprites of two textures laid over each other at one spot: the topmost
// colour is the last one drawn, whatever could have been merged.
TEST_F(VxSpriteRunTest, RunsKeepTheDrawOrder) {
  const Ref<VxTexture2D> red = solidTexture(4, 4, vxtest::kRed);
  const Ref<VxTexture2D> green = solidTexture(4, 4, vxtest::kGreen);
  const Ref<VxTexture2D> blue = solidTexture(4, 4, vxtest::kBlue);
  struct Case {
    std::string textures;  // one letter a sprite, in drawing order
    unsigned draws;
  };
  const Case cases[] = {
      {"rrr", 1}, {"rgr", 3}, {"rrgg", 2}, {"rgbr", 4}, {"rrgrr", 3}, {"bbbg", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textures);
    auto scene = VxScene::node();
    for (char letter : c.textures) {
      auto sprite = VxSprite::spriteWithTexture(letter == 'r' ? red : letter == 'g' ? green : blue);
      sprite->setPosition(CGPoint{32, 32});
      sprite->setScale(4);
      scene->addChild(sprite);
    }
    EXPECT_EQ(drawScene(scene.get()), c.draws);
    const char last = c.textures.back();
    EXPECT_EQ(at(32, 32), last == 'r' ? vxtest::kRed : last == 'g' ? vxtest::kGreen : vxtest::kBlue);
  }
}

// A run ends where a sprite draws otherwise; a hidden sprite draws nothing
// and the run goes on past it; a sprite opens a run with the children drawn
// after it, and its children of negative z-order make one of their own
// below it.
TEST_F(VxSpriteRunTest, RunsStopAtWhatDrawsOtherwiseAndTakeTheParentSprite) {
  const Ref<VxTexture2D> red = solidTexture(4, 4, vxtest::kRed);
  const Ref<VxTexture2D> green = solidTexture(4, 4, vxtest::kGreen);
  auto spriteAt = [](const Ref<VxTexture2D>& texture, float x, float y) {
    auto sprite = VxSprite::spriteWithTexture(texture);
    sprite->setPosition(CGPoint{x, y});
    sprite->setScale(2);
    return sprite;
  };

  // Hidden in the middle, another blend, a child with children of its own.
  auto scene = VxScene::node();
  auto hidden = spriteAt(green, 20, 20);
  hidden->setVisible(false);
  auto otherBlend = spriteAt(red, 40, 20);
  otherBlend->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ZERO});
  auto withChild = spriteAt(red, 20, 40);
  auto child = spriteAt(red, 6, 6);
  child->setScale(1);
  withChild->addChild(child);
  for (const Ref<VxSprite>& s : {spriteAt(red, 10, 20), hidden, spriteAt(red, 30, 20)}) scene->addChild(s);
  scene->addChild(otherBlend);
  scene->addChild(withChild);
  // red, (hidden), red | other blend | the parent with its child
  EXPECT_EQ(drawScene(scene.get()), 3u);
  EXPECT_EQ(at(20, 20), vxtest::kBlack) << "the hidden sprite";
  EXPECT_EQ(at(10, 20), vxtest::kRed);
  EXPECT_EQ(at(30, 20), vxtest::kRed);
  EXPECT_EQ(at(40, 20), vxtest::kRed);
  EXPECT_EQ(at(27, 47), vxtest::kRed) << "the child, drawn in its parent's run";

  // A parent over its negative children, under its other children.
  auto parentScene = VxScene::node();
  auto parent = spriteAt(red, 32, 32);
  parent->setScale(4);
  auto below = spriteAt(green, 2, 2);
  auto belowToo = spriteAt(green, 0, 0);
  auto above = spriteAt(green, 3.5f, 3.5f);
  above->setScale(0.5f);
  parent->addChild(below, -2);
  parent->addChild(belowToo, -1);
  parent->addChild(above, 1);
  parentScene->addChild(parent);
  EXPECT_EQ(drawScene(parentScene.get()), 3u) << "green below, then red with green above";
  EXPECT_EQ(at(32, 32), vxtest::kRed) << "the parent covers its negative children";
  EXPECT_EQ(at(18, 18), vxtest::kGreen) << "a negative child outside the parent";
  EXPECT_EQ(at(37, 37), vxtest::kGreen) << "the child above the parent";
}

// A sprite whose quad has no width or no height (one without a picture, or
// shown at such a rectangle) makes no draw call, whatever its transform; a
// quad one texel wide still draws, and a flat parent's children still draw.
TEST_F(VxSpriteRunTest, FlatSpritesMakeNoDrawButTheirChildrenDo) {
  const Ref<VxTexture2D> red = solidTexture(4, 4, vxtest::kRed);
  struct Case {
    const char* label;
    std::function<Ref<VxSprite>()> make;
    float rotation;
    unsigned draws;
  };
  const Case cases[] = {
      {"no picture", [] { return VxSprite::node(); }, 0, 0},
      {"no width", [&] { return VxSprite::spriteWithTexture(red, CGRect{{0, 0}, {0, 4}}); }, 0, 0},
      {"no height", [&] { return VxSprite::spriteWithTexture(red, CGRect{{1, 1}, {3, 0}}); }, 0, 0},
      {"no width, turned", [&] { return VxSprite::spriteWithTexture(red, CGRect{{0, 0}, {0, 4}}); }, 37, 0},
      {"one texel wide", [&] { return VxSprite::spriteWithTexture(red, CGRect{{0, 0}, {1, 4}}); }, 0, 1},
      {"one texel high, turned", [&] { return VxSprite::spriteWithTexture(red, CGRect{{0, 0}, {4, 1}}); }, 37, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto scene = VxScene::node();
    Ref<VxSprite> sprite = c.make();
    ASSERT_TRUE(sprite);
    sprite->setPosition(CGPoint{32, 32});
    sprite->setScale(8);
    sprite->setRotation(c.rotation);
    scene->addChild(sprite);
    EXPECT_EQ(drawScene(scene.get()), c.draws);
    EXPECT_EQ(at(32, 32), c.draws ? vxtest::kRed : vxtest::kBlack);
  }

  // A picture-less parent holding a sprite: only the child draws.
  auto scene = VxScene::node();
  auto parent = VxSprite::node();
  parent->setPosition(CGPoint{20, 20});
  auto child = VxSprite::spriteWithTexture(red);
  child->setPosition(CGPoint{10, 10});
  child->setScale(2);
  parent->addChild(child);
  scene->addChild(parent);
  EXPECT_EQ(drawScene(scene.get()), 1u);
  EXPECT_EQ(at(30, 30), vxtest::kRed);
}

}  // namespace
