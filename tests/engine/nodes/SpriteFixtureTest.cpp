// The drawing fixture draws whatever an earlier test of the process left in
// the shared shader cache.

#include <gtest/gtest.h>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxShaderCache.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

// Stands for a test that made nodes but never drew: with no GL context
// current, the shared shader cache it built has no program.
class SpriteFixtureAfterATestWithoutGL : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    if (platform::GLContext* gl = vxtest::HeadlessGL::context()) gl->releaseCurrent();
    VxShaderCache::purgeSharedShaderCache();
    leftWithoutProgram_ = !VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
    vxtest::SpriteFixture::SetUp();
  }

  bool leftWithoutProgram_ = false;
};

TEST_F(SpriteFixtureAfterATestWithoutGL, SpritesDrawWithProgramsMadeOnTheContext) {
  ASSERT_TRUE(leftWithoutProgram_) << "a cache built with no context current has no program";
  attachView(8, 8);
  Ref<VxScene> scene = VxScene::node();
  Ref<VxSprite> sprite = VxSprite::spriteWithTexture(solidTexture(8, 8, vxtest::kRed));
  ASSERT_TRUE(sprite);
  EXPECT_NE(sprite->shaderProgram(), nullptr);
  sprite->setAnchorPoint(CGPoint{0, 0});
  scene->addChild(sprite);
  drawCountedScene(scene.get(), 0, 0, 1);
  EXPECT_EQ(at(4, 4), vxtest::kRed);
}

}  // namespace
