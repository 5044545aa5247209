/*
 * Checks how particles are turned into textured quads and drawn. The first tests call
 * updateQuadWithParticle or setTexture directly and read the vertices, colours, texture
 * coordinates and indices back from the system's own blocks. Later ones change the particle count
 * to see when those blocks are kept or renewed. The last two load descriptions, run updates and
 * visit the node, so the whole path from description to screen is exercised.
 */
#include "engine/particles/VxParticleSystemQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"
#include "platform/math/MatrixStack.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace {

using vxtest::Rgba;

class VxParticleSystemQuadTest : public vxtest::ParticleFixture {
 protected:
  // One particle of the given size, rotation and colour.
  static sVxParticle particle(float size, float rotation, _vxColor4F color = {1, 1, 1, 1}) {
    // Value initialisation zeroes the remaining fields, so a test depends only on the size,
    // rotation and colour it passes.
    sVxParticle p{};
    p.size = size;
    p.rotation = rotation;
    p.color = color;
    return p;
  }
};

TEST_F(VxParticleSystemQuadTest, IndicesDrawTwoTrianglesPerQuad) {
  auto s = VxParticleSystemQuad::particleWithTotalParticles(4);
  ASSERT_TRUE(s);
  // Quad n owns vertices 4n to 4n+3 and uses them as 4n, 4n+1, 4n+2 and 4n+3, 4n+2, 4n+1. The two
  // triangles share the edge between 4n+1 and 4n+2. Four quads take 4 * 6 = 24 indices.
  const std::vector<GLushort> expected = {0, 1, 2,  3,  2,  1, 4,  5,  6,  7,  6,  5,
                                          8, 9, 10, 11, 10, 9, 12, 13, 14, 15, 14, 13};
  EXPECT_EQ(std::vector<GLushort>(s->indices(), s->indices() + 24), expected);
}

TEST_F(VxParticleSystemQuadTest, AParticleBecomesASquareAroundItsPosition) {
  auto s = VxParticleSystemQuad::particleWithTotalParticles(1);
  ASSERT_TRUE(s);
  sVxParticle p = particle(10, 0);
  s->updateQuadWithParticle(&p, CGPoint{100, 50});
  // This is a reference into the system's quad block, so the checks after the second
  // updateQuadWithParticle see the new corners without fetching the quad again.
  const _vxV3F_C4B_T2F_Quad& q = s->quads()[0];
  EXPECT_EQ((CGPoint{q.bl.vertices.x, q.bl.vertices.y}), (CGPoint{95, 45}));
  EXPECT_EQ((CGPoint{q.br.vertices.x, q.br.vertices.y}), (CGPoint{105, 45}));
  EXPECT_EQ((CGPoint{q.tl.vertices.x, q.tl.vertices.y}), (CGPoint{95, 55}));
  EXPECT_EQ((CGPoint{q.tr.vertices.x, q.tr.vertices.y}), (CGPoint{105, 55}));

  // A quarter turn clockwise: the bottom-left corner goes to the top left.
  p.rotation = 90;
  s->updateQuadWithParticle(&p, CGPoint{100, 50});
  // The corner offset (-5, -5) turns into (-5, 5), which gives (95, 55). The tolerance covers the
  // sine and cosine of 90 degrees, which are not exact in float.
  EXPECT_NEAR(q.bl.vertices.x, 95, 1e-4);
  EXPECT_NEAR(q.bl.vertices.y, 55, 1e-4);
  EXPECT_NEAR(q.tr.vertices.x, 105, 1e-4);
  EXPECT_NEAR(q.tr.vertices.y, 45, 1e-4);
}

TEST_F(VxParticleSystemQuadTest, ColoursBecomeBytesAndOpacityModifiesThem) {
  struct Case {
    bool modify;
    _vxColor4F color;
    _vxColor4B expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Fractions are cut, not rounded: 0.5 * 255 = 127.5 gives 127. With the flag on, colour is first
  // multiplied by alpha, so 0.5 * 0.5 * 255 = 63.75 gives 63, while alpha itself stays 127. Values
  // that are not finite become 0, even positive infinity, because converting them straight to an
  // integer is undefined in C++.
  const Case cases[] = {
      {true, {1, 0.5f, 0, 0.5f}, {127, 63, 0, 127}},
      {false, {1, 0.5f, 0, 0.5f}, {255, 127, 0, 127}},
      {false, {nan, inf, -inf, 1}, {0, 0, 0, 255}},
  };
  auto s = VxParticleSystemQuad::particleWithTotalParticles(1);
  ASSERT_TRUE(s);
  for (const Case& c : cases) {
    s->setOpacityModifyRGB(c.modify);
    sVxParticle p = particle(4, 0, c.color);
    s->updateQuadWithParticle(&p, CGPoint{10, 10});
    const _vxV3F_C4B_T2F_Quad& q = s->quads()[0];
    EXPECT_EQ(q.bl.colors, c.expected);
    EXPECT_EQ(q.tr.colors, c.expected);
  }
}

TEST_F(VxParticleSystemQuadTest, TextureRectanglesGiveTextureCoordinates) {
  auto s = VxParticleSystemQuad::particleWithTotalParticles(3);
  ASSERT_TRUE(s);
  // 32 of 64 pixels give 0.5. The vertical coordinate grows downwards, so the top corners get 0
  // and the bottom ones 0.5. No particle has been born yet, which shows that the coordinates are
  // written for the whole block up front and not per particle.
  s->setTexture(straightTexture(64, 64), CGRect{{0, 0}, {32, 32}});
  for (int i = 0; i < 3; ++i) {
    const _vxV3F_C4B_T2F_Quad& q = s->quads()[i];
    EXPECT_EQ(q.tl.texCoords, (_vxTex2F{0, 0}));
    EXPECT_EQ(q.br.texCoords, (_vxTex2F{0.5f, 0.5f}));
    EXPECT_EQ(q.tr.texCoords, (_vxTex2F{0.5f, 0}));
    EXPECT_EQ(q.bl.texCoords, (_vxTex2F{0, 0.5f}));
  }
  // The whole texture, and a sprite frame's texture.
  auto whole = straightTexture(16, 8);
  s->setTexture(whole);
  EXPECT_EQ(s->texture(), whole.get());
  EXPECT_EQ(s->quads()[0].br.texCoords, (_vxTex2F{1, 1}));
  auto other = straightTexture(8, 8);
  // The frame covers 4 of 8 pixels, which would give 0.5 if its rectangle counted.
  s->setDisplayFrame(VxSpriteFrame::frameWithTexture(other, CGRect{{0, 0}, {4, 4}}));
  EXPECT_EQ(s->texture(), other.get());
  EXPECT_EQ(s->quads()[0].br.texCoords, (_vxTex2F{1, 1})) << "the frame's rectangle is not used";
}

TEST_F(VxParticleSystemQuadTest, ChangingTheCountKeepsOrRenewsTheBlocks) {
  auto s = VxParticleSystemQuad::particleWithTotalParticles(10);
  ASSERT_TRUE(s);
  s->setTexture(straightTexture(8, 8));
  // 1000 a second for 0.1 s asks for 100 particles, so the limit of 10 decides the count. A life
  // of 10 s keeps them alive through the test.
  s->setEmissionRate(1000);
  s->setLife(10);
  s->update(0.1f);
  ASSERT_EQ(s->particleCount(), 10u);

  // Smaller: the blocks stay, the system restarts.
  const _vxV3F_C4B_T2F_Quad* quads = s->quads();
  s->setTotalParticles(4);
  EXPECT_EQ(s->totalParticles(), 4u);
  EXPECT_EQ(s->allocatedParticles(), 10u);
  EXPECT_EQ(s->quads(), quads);
  // The restart leaves the old particles to be removed by the next update. An update with no time
  // does that without giving birth to new ones.
  s->updateWithNoTime();
  EXPECT_EQ(s->particleCount(), 0u);
  s->update(0.1f);
  EXPECT_EQ(s->particleCount(), 4u);

  // Larger: every particle is gone and the new quads have texture coordinates.
  s->setTotalParticles(40);
  EXPECT_EQ(s->allocatedParticles(), 40u);
  EXPECT_EQ(s->particleCount(), 0u);
  // The last index of quad 39 is 4 * 39 + 1 = 157, so the index list was rebuilt for the larger
  // block.
  EXPECT_EQ(s->indices()[39 * 6 + 5], 157);
  EXPECT_EQ(s->quads()[39].br.texCoords, (_vxTex2F{1, 1}));
  s->update(0.1f);
  EXPECT_EQ(s->particleCount(), 40u);

  // Never beyond what 16-bit indices reach.
  s->setTotalParticles(1000000);
  EXPECT_EQ(s->totalParticles(), kVxParticleMaxTotal);
  // The fourth index of the last quad is its highest vertex, 4n+3. It equals 65535 for n = 16383,
  // so 16384 quads use up the 16-bit range exactly.
  EXPECT_EQ(s->indices()[(kVxParticleMaxTotal - 1) * 6 + 3], 65535);
  auto big = VxParticleSystemQuad::particleWithTotalParticles(70000);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->totalParticles(), kVxParticleMaxTotal);
}

TEST_F(VxParticleSystemQuadTest, ADescriptionFilePlaysAndDraws) {
  attachView(64, 64);
  writeBundleFile("images/fight/particles/red.plist",
                  vxtest::readFile(vxtest::fixture("particles/red-spark-embedded.plist")));
  auto s = VxParticleSystemQuad::particleWithFile("images/fight/particles/red.plist");
  ASSERT_TRUE(s);
  ASSERT_NE(s->texture(), nullptr);
  auto scene = VxScene::node();
  scene->addChild(s);
  // Twenty particles a second, each a 16-point square at (32, 32).
  for (int i = 0; i < 10; ++i) s->update(1.0f / 30);
  EXPECT_GT(s->particleCount(), 0u);
  EXPECT_EQ(s->particleIdx(), s->particleCount());

  clearScreen();
  // Reset so that the check below counts this visit alone: the live particles must go out in a
  // single draw call.
  vxDrawCallCount = 0;
  vxMatrixMode(kVxGLModelView);
  // The push and pop keep the visit's transforms from leaking into the next one.
  vxMatrixPush();
  scene->visit();
  vxMatrixPop();
  EXPECT_EQ(vxDrawCallCount, 1u);
  readScreen();
  EXPECT_EQ(at(32, 32), (Rgba{255, 0, 0, 255}));
  // A 16-point square around (32, 32) spans 24 to 40 on both axes, so (26, 38) lies inside and
  // (20, 32) outside.
  EXPECT_EQ(at(26, 38), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(20, 32), (Rgba{0, 0, 0, 255})) << "outside the square";
  EXPECT_EQ(at(5, 5), (Rgba{0, 0, 0, 255}));

  // Moved by the node: the particles stay where they were born on screen.
  s->setPosition(CGPoint{10, 10});
  s->update(1.0f / 30);
  clearScreen();
  vxMatrixPush();
  scene->visit();
  vxMatrixPop();
  readScreen();
  EXPECT_EQ(at(32, 32), (Rgba{255, 0, 0, 255}));
}

TEST_F(VxParticleSystemQuadTest, HugeValuesFromADescriptionDrawWithoutHarm) {
  attachView(64, 64);
  // 16384 particles over 0.001 s is a rate of over 16 million a second, which fills the system in
  // the first frame.
  auto d = stillDescription(kVxParticleMaxTotal, 0.001);
  d["startParticleSize"] = 1e38;
  d["startParticleSizeVariance"] = 1e38;
  d["speed"] = 3e38;
  // This and the red value fit a double but not a float, so they test the narrowing as well as the
  // arithmetic that follows.
  d["gravityy"] = -1e300;
  d["rotationEnd"] = 1e38;
  d["startColorRed"] = 1e300;
  d["textureImageData"] = embedded(pngOf(2, 2, Rgba{255, 255, 255, 255}));
  auto s = make<VxParticleSystemQuad>();
  ASSERT_TRUE(s->initWithDictionary(d));
  EXPECT_EQ(s->totalParticles(), kVxParticleMaxTotal);
  // Set after loading, so the rate worked out from the short life stays while the particles now
  // outlast the three frames. The full count expected below needs both.
  s->setLife(100);
  for (int i = 0; i < 3; ++i) {
    s->update(1.0f / 60);
    clearScreen();
    vxMatrixMode(kVxGLModelView);
    vxMatrixPush();
    s->visit();
    vxMatrixPop();
  }
  EXPECT_EQ(s->particleCount(), kVxParticleMaxTotal);
  readScreen();
}

}  // namespace
