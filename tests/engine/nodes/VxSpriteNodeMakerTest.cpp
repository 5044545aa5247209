// VxSprite::node() makes a sprite (not the VxNodeRGBA whose maker it would
// otherwise inherit): without texture, with a zero rectangle, ready to take a
// texture or a frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

class VxSpriteNodeMakerTest : public vxtest::HeadlessDirector {};

TEST_F(VxSpriteNodeMakerTest, NodeMakesAnEmptySpriteThatTakesATextureLater) {
  attachView(64, 64);
  ASSERT_FALSE(HasFatalFailure());

  Ref<VxSprite> sprite = VxSprite::node();
  ASSERT_TRUE(sprite);
  const VxSprite& madeSprite = *sprite;
  EXPECT_EQ(typeid(madeSprite), typeid(VxSprite));
  EXPECT_EQ(sprite->texture(), nullptr);
  EXPECT_EQ(sprite->textureRect(), CGRectZero);
  EXPECT_EQ(sprite->contentSize(), CGSizeZero);
  EXPECT_EQ(sprite->opacity(), 255);

  // An 8 x 4 texture shown whole through a frame.
  std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
  auto texture = VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 8, 4, CGSize{8, 4});
  ASSERT_TRUE(texture);
  sprite->setDisplayFrame(VxSpriteFrame::frameWithTexture(texture, CGRect{{0, 0}, {8, 4}}));
  EXPECT_EQ(sprite->texture(), texture.get());
  EXPECT_EQ(sprite->contentSize(), (CGSize{8, 4}));

  auto scene = VxScene::node();
  director_->runWithScene(scene);
  ASSERT_TRUE(scene->addChild(sprite));
  EXPECT_TRUE(sprite->isRunning());
  director_->drawScene();
  sprite->removeFromParentAndCleanup(true);
  EXPECT_FALSE(sprite->isRunning());
}

}  // namespace
