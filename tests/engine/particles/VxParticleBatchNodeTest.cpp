/*
 * Checks how a batch node lets several particle systems share one texture atlas and one draw call.
 * Each child owns a block of consecutive quads that starts at its atlasIndex, the blocks follow
 * the order of the children, and a system's update writes its particles into its block. Adding,
 * reordering and removing children shifts the blocks, and a system that leaves gets quads of its
 * own again. The tests give each system its own shade of red, so the red byte of an atlas quad
 * tells which system it belongs to.
 */
#include "engine/particles/VxParticleBatchNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/particles/VxParticleSystemQuad.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/support/VxArray.h"
#include "platform/math/MatrixStack.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace {

using vxtest::Rgba;

class VxParticleBatchNodeTest : public vxtest::ParticleFixture {
 protected:
  // The base class goes first, because making a texture needs the GL context it sets up.
  void SetUp() override {
    ParticleFixture::SetUp();
    texture_ = straightTexture(4, 4);
  }

  // A still system of `count` particles of the given colour at (x, y), which
  // fills at its first update.
  Ref<VxParticleSystemQuad> system(std::uint32_t count, GLubyte red = 255, CGPoint at = {0, 0}) {
    auto s = VxParticleSystemQuad::particleWithTotalParticles(count);
    EXPECT_TRUE(s);
    s->setTexture(texture_);
    // Long enough that no particle dies during the short updates; tests about dying lower it
    // before the first update.
    s->setLife(100);
    // One update of 0.1 seconds could emit 10000 particles, far above the counts used here, so the
    // first update fills the system to its limit.
    s->setEmissionRate(100000);
    // Half of 8 is why the corners expected below lie 4 units from a particle's centre.
    s->setStartSize(8);
    s->setEndSize(kVxParticleStartSizeEqualToEndSize);
    const float r = red / 255.0f;
    s->setStartColor(_vxColor4F{r, 0, 0, 1});
    s->setEndColor(_vxColor4F{r, 0, 0, 1});
    s->setPositionType(kVxPositionTypeGrouped);
    s->setPosition(at);
    return s;
  }
  // The cast is unchecked; it holds because addChild refuses anything but a particle system.
  static VxParticleSystem* childAt(VxParticleBatchNode* batch, std::uint32_t i) {
    return static_cast<VxParticleSystem*>(batch->children()->objectAtIndex(i));
  }
  // The index counts from the start of the atlas, not from the start of a child's block.
  static GLubyte redOf(VxParticleBatchNode* batch, std::uint32_t quad) {
    return batch->textureAtlas()->quads()[quad].bl.colors.r;
  }
  // Compares the raw bytes, so positions, colours and texture coordinates must all be zero, not
  // just the colour.
  static bool isEmpty(const _vxV3F_C4B_T2F_Quad& q) {
    const _vxV3F_C4B_T2F_Quad zero{};
    return std::memcmp(&q, &zero, sizeof q) == 0;
  }

  Ref<VxTexture2D> texture_;
};

// Follows two blocks of 10 and 20 quads through adding, updating and removing.
TEST_F(VxParticleBatchNodeTest, ChildrenOwnConsecutiveAtlasBlocks) {
  // Room for 16 holds the first block of 10 but not the 30 quads of both, so the second addChild
  // has to enlarge the atlas.
  auto batch = VxParticleBatchNode::batchNodeWithTexture(texture_, 16);
  ASSERT_TRUE(batch);
  auto first = system(10, 10);
  auto second = system(20, 20);
  ASSERT_TRUE(batch->addChild(first));
  ASSERT_TRUE(batch->addChild(second));
  EXPECT_EQ(first->atlasIndex(), 0u);
  EXPECT_EQ(second->atlasIndex(), 10u);
  EXPECT_EQ(batch->textureAtlas()->totalQuads(), 30u);
  EXPECT_GE(batch->textureAtlas()->capacity(), 30u) << "the atlas grew for the second block";
  EXPECT_EQ(first->quads(), nullptr) << "a batched system gives up its own quads";
  EXPECT_EQ(first->batchNode(), batch.get());

  first->update(0.1f);
  second->update(0.1f);
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(redOf(batch.get(), i), 10) << i;
  for (std::uint32_t i = 10; i < 30; ++i) EXPECT_EQ(redOf(batch.get(), i), 20) << i;

  // Removing the first moves the second to 0-19 and leaves 20-29 empty.
  batch->removeChild(first, true);
  // No update has run since the removal, so the shade 20 found at 0 to 19 shows that the quads
  // themselves were moved down.
  EXPECT_EQ(second->atlasIndex(), 0u);
  EXPECT_EQ(batch->textureAtlas()->totalQuads(), 20u);
  for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(redOf(batch.get(), i), 20) << i;
  for (std::uint32_t i = 20; i < 30; ++i) EXPECT_TRUE(isEmpty(batch->textureAtlas()->quads()[i])) << i;

  // The removed system has its own blocks again and draws on its own.
  EXPECT_EQ(first->batchNode(), nullptr);
  // Asserted, not just expected, since the next checks read through this pointer. Quad 9 is the
  // last of the ten, so its texture coordinates show that the whole new block was set up.
  ASSERT_NE(first->quads(), nullptr);
  EXPECT_EQ(first->texture(), texture_.get());
  EXPECT_EQ(first->quads()[9].br.texCoords, (_vxTex2F{1, 1}));
}

// Lowering the count keeps the particle records. The quads made on leaving the batch must match
// the 20 records and not the count of 5, or raising the count again would write past them.
TEST_F(VxParticleBatchNodeTest, ASystemLeavingWithALowerCountCanRaiseItAgain) {
  auto batch = VxParticleBatchNode::batchNodeWithTexture(texture_);
  auto s = system(20, 90);
  ASSERT_TRUE(batch->addChild(s));
  s->setTotalParticles(5);
  EXPECT_EQ(s->allocatedParticles(), 20u);
  batch->removeChild(s, true);
  ASSERT_NE(s->quads(), nullptr);

  // Back to the records it has: every quad of the 20 is its own.
  s->setTotalParticles(20);
  EXPECT_EQ(s->totalParticles(), 20u);
  s->update(0.1f);
  ASSERT_EQ(s->particleCount(), 20u);
  const _vxV3F_C4B_T2F_Quad& last = s->quads()[19];
  EXPECT_EQ(last.bl.colors.r, 90);
  // The particle and its system both sit at (0, 0), so the bottom-left corner is half the size of
  // 8 away.
  EXPECT_EQ((CGPoint{last.bl.vertices.x, last.bl.vertices.y}), (CGPoint{-4, -4}));
  EXPECT_EQ(last.br.texCoords, (_vxTex2F{1, 1}));
  // Six indices and four vertices a quad: quad 19 starts at vertex 76, and its last index names
  // vertex 19 x 4 + 1 = 77.
  EXPECT_EQ(s->indices()[19 * 6 + 5], 77);
}

// The systems have 5, 7 and 3 particles with the shades 1, 2 and 3. They are added out of order,
// so each insertion in front must push the later blocks up.
TEST_F(VxParticleBatchNodeTest, ZOrderDecidesChildrenAndBlocks) {
  auto batch = VxParticleBatchNode::batchNodeWithTexture(texture_);
  auto one = system(5, 1);
  auto zero = system(7, 2);
  auto alsoZero = system(3, 3);
  ASSERT_TRUE(batch->addChild(one, 1));
  ASSERT_TRUE(batch->addChild(zero, 0));
  ASSERT_TRUE(batch->addChild(alsoZero, 0));
  EXPECT_EQ(childAt(batch.get(), 0), zero.get());
  EXPECT_EQ(childAt(batch.get(), 1), alsoZero.get()) << "equal z orders keep their arrival order";
  EXPECT_EQ(childAt(batch.get(), 2), one.get());
  // Seven quads, then three, then five: the blocks start at 0, 7 and 10.
  EXPECT_EQ(zero->atlasIndex(), 0u);
  EXPECT_EQ(alsoZero->atlasIndex(), 7u);
  EXPECT_EQ(one->atlasIndex(), 10u);

  for (auto* s : {one.get(), zero.get(), alsoZero.get()}) s->update(0.1f);
  EXPECT_EQ(redOf(batch.get(), 0), 2);
  EXPECT_EQ(redOf(batch.get(), 7), 3);
  EXPECT_EQ(redOf(batch.get(), 10), 1);

  // Reordering moves the block with the child.
  batch->reorderChild(zero, 5);
  EXPECT_EQ(zero->zOrder(), 5);
  EXPECT_EQ(childAt(batch.get(), 2), zero.get());
  EXPECT_EQ(alsoZero->atlasIndex(), 0u);
  EXPECT_EQ(one->atlasIndex(), 3u);
  EXPECT_EQ(zero->atlasIndex(), 8u);
  // Read without another update, so the moved quads carry their old contents: 3 of shade 3, 5 of
  // shade 1 and 7 of shade 2.
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(redOf(batch.get(), i), 3) << i;
  for (std::uint32_t i = 3; i < 8; ++i) EXPECT_EQ(redOf(batch.get(), i), 1) << i;
  for (std::uint32_t i = 8; i < 15; ++i) EXPECT_EQ(redOf(batch.get(), i), 2) << i;

  std::uint32_t current = 0, target = 0;
  // Asks where alsoZero would go with z order 2. That is behind one (z 1) and before zero (z 5),
  // slot 2 in the present list; taking alsoZero out of slot 0 makes it slot 1.
  batch->getCurrentIndex(&current, &target, alsoZero.get(), 2);
  EXPECT_EQ(current, 0u);
  EXPECT_EQ(target, 1u) << "before the z-5 child, after its own slot is freed";
}

TEST_F(VxParticleBatchNodeTest, DeadParticlesCollapseToPoints) {
  auto batch = VxParticleBatchNode::batchNodeWithTexture(texture_);
  auto s = system(4, 50, CGPoint{20, 20});
  ASSERT_TRUE(batch->addChild(s));
  // Set before the first update, because a particle gets its lifetime when it is emitted.
  s->setLife(0.5f);
  s->update(0.1f);
  ASSERT_EQ(s->particleCount(), 4u);
  const _vxV3F_C4B_T2F_Quad& q = batch->textureAtlas()->quads()[0];
  // Grouped particles at (0, 0) are drawn at the node's position in the batch.
  EXPECT_EQ((CGPoint{q.bl.vertices.x, q.bl.vertices.y}), (CGPoint{16, 16}));

  // Without the stop, the high emission rate would refill the system in the same update that lets
  // the old particles die.
  s->stopSystem();
  s->update(1.0f);
  EXPECT_EQ(s->particleCount(), 0u);
  // The four quads stay in the system's block, so each must shrink to one point to cover no
  // pixels; stale corners would leave the dead particles on the screen.
  for (std::uint32_t i = 0; i < 4; ++i) {
    const _vxV3F_C4B_T2F_Quad& dead = batch->textureAtlas()->quads()[i];
    for (const auto* corner : {&dead.bl, &dead.br, &dead.tl, &dead.tr}) {
      EXPECT_EQ(corner->vertices.x, 0.0f) << i;
      EXPECT_EQ(corner->vertices.y, 0.0f) << i;
    }
  }
}

TEST_F(VxParticleBatchNodeTest, RemovingEveryChildEmptiesTheAtlas) {
  auto batch = VxParticleBatchNode::batchNodeWithTexture(texture_);
  auto a = system(3);
  auto b = system(4);
  ASSERT_TRUE(batch->addChild(a));
  ASSERT_TRUE(batch->addChild(b));
  // An index past the two children is ignored, and both stay.
  batch->removeChildAtIndex(5, true);  // no such child
  EXPECT_EQ(batch->children()->count(), 2u);
  batch->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(batch->textureAtlas()->totalQuads(), 0u);
  EXPECT_EQ(a->batchNode(), nullptr);
  EXPECT_NE(b->quads(), nullptr);
  EXPECT_EQ(batch->children()->count(), 0u);

  // Only particle systems are taken.
  EXPECT_FALSE(batch->addChild(VxNode::node()));
  EXPECT_EQ(batch->children()->count(), 0u);
}

// With the atlas gone, the calls that would move or write quads have nowhere to do it. They must
// still keep the child list, the z orders and the links to the batch right.
TEST_F(VxParticleBatchNodeTest, ABatchWhoseAtlasIsTakenAwayKeepsItsChildrenSafely) {
  auto batch = VxParticleBatchNode::batchNodeWithTexture(texture_);
  auto a = system(3);
  auto b = system(4);
  ASSERT_TRUE(batch->addChild(a));
  ASSERT_TRUE(batch->addChild(b));
  // Gives a live particles first, so that its later update has something to draw.
  a->update(0.1f);
  batch->setTextureAtlas(nullptr);

  batch->reorderChild(a, 5);
  EXPECT_EQ(childAt(batch.get(), 1), a.get());
  EXPECT_EQ(a->zOrder(), 5);
  a->update(0.1f);
  b->update(0.1f);
  EXPECT_EQ(batch->texture(), nullptr);
  batch->visit();
  // There is no atlas to give the new system a block in, so it is refused.
  EXPECT_FALSE(batch->addChild(system(2)));
  batch->removeChild(a, true);
  EXPECT_EQ(a->batchNode(), nullptr);
  batch->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(b->batchNode(), nullptr);
}

// The batch draws everything with one blend, taken from the first child added; setting a texture
// adjusts it only when it holds the normal factors.
TEST_F(VxParticleBatchNodeTest, BlendFunctionFollowsTheFirstChildAndTheTexture) {
  const _vxBlendFunc normal{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  const _vxBlendFunc straight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  const _vxBlendFunc additive{GL_SRC_ALPHA, GL_ONE};

  auto batch = VxParticleBatchNode::batchNodeWithTexture(premultipliedTexture());
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->blendFunc(), normal);
  auto s = system(2);
  // Set before the system joins, as the batch takes the blend over in addChild.
  s->setBlendAdditive(true);
  ASSERT_TRUE(batch->addChild(s));
  EXPECT_EQ(batch->blendFunc(), additive);
  batch->addChild(system(2));
  EXPECT_EQ(batch->blendFunc(), additive) << "only the first child sets it";

  // A straight-alpha texture turns the normal factors only.
  batch->setTexture(texture_);
  EXPECT_EQ(batch->texture(), texture_.get());
  EXPECT_EQ(batch->blendFunc(), additive);
  batch->setBlendFunc(normal);
  batch->setTexture(straightTexture());
  EXPECT_EQ(batch->blendFunc(), straight);
  batch->setBlendFunc(additive);
  // Called directly, it replaces even the additive blend with the one that fits the current
  // straight-alpha texture, unlike setTexture above.
  batch->updateBlendFunc();
  EXPECT_EQ(batch->blendFunc(), straight) << "whatever it was";
}

TEST_F(VxParticleBatchNodeTest, ABatchDrawsAllItsSystemsInOneCall) {
  attachView(64, 64);
  auto white = straightTexture(4, 4);
  // Room for 4 quads, while the systems need 3 + 5 = 8, so the drawn atlas is one that has grown.
  // The systems carry texture_, but the batch draws with its own white texture.
  auto batch = VxParticleBatchNode::batchNodeWithTexture(white, 4);
  auto left = system(3, 255, CGPoint{16, 32});
  auto right = system(5, 255, CGPoint{48, 32});
  // As the first child, left passes this blend to the batch. It overwrites the screen, so
  // particles stacked on one spot still give exact red.
  left->setBlendFunc(_vxBlendFunc{GL_ONE, GL_ZERO});
  ASSERT_TRUE(batch->addChild(left));
  ASSERT_TRUE(batch->addChild(right));
  auto scene = VxScene::node();
  scene->addChild(batch);
  // Visiting only draws; without these updates the blocks would hold no particles.
  left->update(0.1f);
  right->update(0.1f);

  clearScreen();
  vxDrawCallCount = 0;
  vxMatrixMode(kVxGLModelView);
  // The push and pop keep the visit's transforms from staying on the model-view stack.
  vxMatrixPush();
  scene->visit();
  vxMatrixPop();
  EXPECT_EQ(vxDrawCallCount, 1u);
  readScreen();
  // The quads cover 12 to 20 and 44 to 52 across, so both centres are red and the middle at 32
  // stays black.
  EXPECT_EQ(at(16, 32), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(48, 32), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(32, 32), (Rgba{0, 0, 0, 255}));

  // An empty batch draws nothing.
  batch->removeAllChildrenWithCleanup(true);
  vxDrawCallCount = 0;
  vxMatrixPush();
  scene->visit();
  vxMatrixPop();
  EXPECT_EQ(vxDrawCallCount, 0u);
}

}  // namespace
