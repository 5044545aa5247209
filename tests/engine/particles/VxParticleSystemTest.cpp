/*
 * Checks the particle system itself, without quads: emission, ageing, movement modes, blending,
 * and the reading of description files. Most tests build a system from a dictionary that
 * stillDescription fills and then change single keys, step it with update and read the state back.
 * RecordingSystem keeps the drawing positions that update hands to its hook, which makes drawing
 * observable without a screen. The tests of textures go through the shared texture cache, so they
 * also fix the names under which images are stored.
 */
#include "engine/particles/VxParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace {

using vxtest::RecordingSystem;
using vxtest::Rgba;

class VxParticleSystemTest : public vxtest::ParticleFixture {
 protected:
  // EXPECT is used because a fatal assertion can only return from a function without a result. The
  // system is returned even if its initialisation failed.
  Ref<RecordingSystem> system(const platform::Dict& description) {
    auto s = make<RecordingSystem>();
    EXPECT_TRUE(s->initWithDictionary(description));
    return s;
  }
};

TEST_F(VxParticleSystemTest, ADescriptionEmitsItsCountOverItsLifePerSecond) {
  // 50 particles over a life of 2 s make 25 a second, one every 0.04 s. Two frames add up to 0.033
  // s, which is too little. Three make 0.05 s, so one particle is born and 0.01 s stays in the
  // counter.
  auto s = system(stillDescription(50, 2));
  EXPECT_EQ(s->totalParticles(), 50u);
  EXPECT_FLOAT_EQ(s->emissionRate(), 25.0f);

  const float frame = 1.0f / 60;
  s->update(frame);
  s->update(frame);
  EXPECT_EQ(s->particleCount(), 0u) << "nothing in the first two frames";
  s->update(frame);
  EXPECT_EQ(s->particleCount(), 1u) << "the first particle in the third frame";
  EXPECT_NEAR(s->emitCounter(), 0.01f, 1e-5f);
  EXPECT_EQ(s->drawn.size(), 1u);
}

TEST_F(VxParticleSystemTest, AParticleBornWithNoLifeDiesBeforeTheDrawingHook) {
  // Life 0: the rate is infinite, the system fills at once and every
  // particle dies in the same update.
  auto s = system(stillDescription(20, 0));
  s->update(1.0f / 60);
  EXPECT_EQ(s->particleCount(), 0u);
  EXPECT_TRUE(s->drawn.empty());
  // Taking out a dead particle does not advance the index, so it still stands at 0 when the last
  // one is gone.
  EXPECT_EQ(s->particleIdx(), 0u);
}

TEST_F(VxParticleSystemTest, DurationStopsEmissionWhileTheParticlesLiveOn) {
  auto d = stillDescription(100, 10);
  d["duration"] = 0.5;
  auto s = system(d);
  // Steps of 0.125 add up to 0.5 without rounding, so this hits the duration exactly and tests
  // that equality does not yet stop the system.
  for (int i = 0; i < 4; ++i) s->update(0.125f);
  EXPECT_TRUE(s->active()) << "elapsed is 0.5, not beyond";
  s->update(0.125f);
  EXPECT_FALSE(s->active()) << "elapsed passed 0.5";
  // The update that stops the system sets the time back to the duration, as the five steps alone
  // would give 0.625.
  EXPECT_FLOAT_EQ(s->elapsed(), 0.5f);
  EXPECT_EQ(s->emitCounter(), 0.0f);
  const std::uint32_t alive = s->particleCount();
  EXPECT_GT(alive, 0u);

  s->drawn.clear();
  // One more second leaves the oldest particle well below its life of 10 s, so the count must
  // hold. The hook runs once per live particle and update, which gives 10 times the count.
  for (int i = 0; i < 10; ++i) s->update(0.1f);
  EXPECT_EQ(s->particleCount(), alive) << "no new particles, none dead yet";
  EXPECT_EQ(s->drawn.size(), 10u * alive);
  EXPECT_FLOAT_EQ(s->elapsed(), 0.5f);
}

TEST_F(VxParticleSystemTest, ResetThenAnUpdateWithNoTimeClearsEveryParticle) {
  auto s = system(stillDescription(30, 5));
  // 1000 a second for 0.1 s asks for more than the 30 places, so one update fills the system.
  s->setEmissionRate(1000);
  s->update(0.1f);
  ASSERT_EQ(s->particleCount(), 30u);
  s->stopSystem();
  EXPECT_FALSE(s->active());
  s->resetSystem();
  EXPECT_TRUE(s->active());
  EXPECT_EQ(s->elapsed(), 0.0f);
  // The reset runs through the particles but does not remove them, so the index ends at 30. They
  // leave in the next update.
  EXPECT_EQ(s->particleIdx(), 30u);
  s->drawn.clear();
  // With no time passing, no birth falls due, so the count of 0 comes from the removal alone.
  s->updateWithNoTime();
  EXPECT_EQ(s->particleCount(), 0u);
  EXPECT_TRUE(s->drawn.empty());
}

TEST_F(VxParticleSystemTest, PositionTypesUnderNodeAndParentMovement) {
  struct Case {
    std::int32_t type;
    bool moveParent;   // otherwise the system's node moves
    CGPoint expected;  // drawing position of the older particle after the move
  };
  // Drawing positions are relative to the system's node. A free particle stays put in the world,
  // so moving either node by 10 shifts it to -10. A relative one stays put in the parent's space:
  // it moves along with the parent but not with the system's node. A grouped one follows both.
  const Case cases[] = {
      {kVxPositionTypeFree, false, {-10, 0}},     {kVxPositionTypeFree, true, {-10, 0}},
      {kVxPositionTypeRelative, false, {-10, 0}}, {kVxPositionTypeRelative, true, {0, 0}},
      {kVxPositionTypeGrouped, false, {0, 0}},    {kVxPositionTypeGrouped, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type
                                    << (c.moveParent ? ", parent moved" : ", node moved"));
    auto parent = VxNode::node();
    parent->setPosition(CGPoint{100, 100});
    auto s = system(stillDescription(1, 100));
    // The description alone gives one particle in 100 s. This rate makes the birth happen in the
    // first update.
    s->setEmissionRate(100);
    s->setPositionType(c.type);
    parent->addChild(s);
    s->setPosition(CGPoint{50, 50});
    s->update(0.1f);
    ASSERT_EQ(s->particleCount(), 1u);
    ASSERT_EQ(s->drawn.back(), (CGPoint{0, 0}));

    // Just one of the two nodes moves in a case, so the shift can be traced to that node.
    VxNode* moved = c.moveParent ? parent.get() : s.get();
    moved->setPosition(CGPoint{moved->position().x + 10, moved->position().y});
    s->update(0.1f);
    EXPECT_FLOAT_EQ(s->drawn.back().x, c.expected.x);
    EXPECT_FLOAT_EQ(s->drawn.back().y, c.expected.y);
  }
}

TEST_F(VxParticleSystemTest, GravityModeMovesAndAgesParticles) {
  auto d = stillDescription(1, 10);
  d["speed"] = 10.0;
  d["angle"] = 90.0;
  d["gravityx"] = 4.0;
  d["startParticleSize"] = 10.0;
  d["finishParticleSize"] = 0.0;
  d["finishColorAlpha"] = 0.0;
  d["rotationEnd"] = 100.0;
  auto s = system(d);
  s->setEmissionRate(1000);
  // At 1000 a second, 0.002 s is enough for the single particle. It is born and already aged by
  // 0.002 s in this update, which is why the life check at the end uses 1.002.
  s->update(0.002f);
  ASSERT_EQ(s->particleCount(), 1u);
  // A copy, because the next update changes the same record in place.
  const sVxParticle before = s->particles()[0];
  s->update(1.0f);
  const sVxParticle& p = s->particles()[0];
  // Gravity (4, 0) for 1 s, then the particle moves by its new direction.
  EXPECT_NEAR(p.modeA.direction.x - before.modeA.direction.x, 4.0f, 1e-4f);
  EXPECT_NEAR(p.modeA.direction.y, 10.0f, 1e-4f);
  // The direction changes before the position does. Before the step its x is 0.008 from the first
  // 0.002 s, and the particle moves by the new 4.008, not by 0.008.
  EXPECT_NEAR(p.position.x - before.position.x, p.modeA.direction.x, 1e-4f);
  EXPECT_NEAR(p.position.y - before.position.y, 10.0f, 1e-4f);
  // Size 10 to 0, alpha 1 to 0 and spin 0 to 100 over 10 s.
  EXPECT_NEAR(p.size - before.size, -1.0f, 1e-3f);
  EXPECT_NEAR(p.color.a - before.color.a, -0.1f, 1e-4f);
  EXPECT_NEAR(p.rotation - before.rotation, 10.0f, 1e-3f);
  EXPECT_NEAR(p.lifeLeft, 10.0f - 1.002f, 1e-4f);
}

// Seeds the shared generator, lets addParticle fill one particle, then seeds it again and takes
// the same terms by hand. A random term that is added, dropped or swapped in addParticle shifts
// the ones after it, so effects would look different for the same seed and this test fails.
TEST_F(VxParticleSystemTest, ANewParticleTakesItsRandomTermsInAFixedOrder) {
  struct Case {
    const char* what;
    std::int32_t mode;
    float endSize;
    float endRadius;
  };
  // An end value of -1 means that the start value is kept. The two kinds differ in their use of
  // random terms: a kept size takes none, a kept radius still takes one.
  const Case cases[] = {
      {"gravity", kVxParticleModeGravity, 20, 0},
      {"gravity, birth size kept", kVxParticleModeGravity, -1, 0},
      {"radius", kVxParticleModeRadius, 20, 50},
      {"radius, start radius kept", kVxParticleModeRadius, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = make<VxParticleSystem>();
    ASSERT_TRUE(s->initWithTotalParticles(1));
    s->setLife(2);
    s->setLifeVar(0.5f);
    s->setSourcePosition(CGPoint{3, 4});
    s->setPosVar(CGPoint{5, 6});
    s->setStartColor(_vxColor4F{0.5f, 0.5f, 0.5f, 0.5f});
    s->setStartColorVar(_vxColor4F{0.1f, 0.2f, 0.3f, 0.4f});
    s->setEndColor(_vxColor4F{0.2f, 0.3f, 0.4f, 0.5f});
    s->setEndColorVar(_vxColor4F{0.05f, 0.1f, 0.15f, 0.2f});
    s->setStartSize(10);
    s->setStartSizeVar(2);
    s->setEndSize(c.endSize);
    s->setEndSizeVar(3);
    s->setStartSpin(10);
    s->setStartSpinVar(5);
    s->setEndSpin(30);
    s->setEndSpinVar(7);
    s->setAngle(45);
    s->setAngleVar(15);
    s->setEmitterMode(c.mode);
    // The two modes store their parameters in the same slots, so only the setters of the chosen
    // mode may be called. The other group would overwrite them.
    if (c.mode == kVxParticleModeGravity) {
      s->setSpeed(100);
      s->setSpeedVar(10);
      s->setRadialAccel(5);
      s->setRadialAccelVar(1);
      s->setTangentialAccel(7);
      s->setTangentialAccelVar(2);
    } else {
      s->setStartRadius(40);
      s->setStartRadiusVar(4);
      s->setEndRadius(c.endRadius);
      s->setEndRadiusVar(6);
      s->setRotatePerSecond(90);
      s->setRotatePerSecondVar(9);
    }

    platform::Random::shared().seed(77);
    ASSERT_TRUE(s->addParticle());
    const sVxParticle& p = s->particles()[0];

    // The same terms again, in the order a new particle takes them.
    platform::Random::shared().seed(77);
    // Maps a random number to a factor that is -1 for 0 and 0 for 1073741824, then spreads x by
    // it. A life of 2 with variance 0.5 becomes 1.5 for the number 0.
    const auto vary = [](float x, float v) {
      return x +
             v * (static_cast<float>(platform::Random::shared().random()) * (1.0f / 1073741824.0f) - 1.0f);
    };
    const auto clamp = [](float x) { return std::min(1.0f, std::max(0.0f, x)); };
    const float life = std::max(0.0f, vary(2, 0.5f));
    const float x = vary(3, 5);
    const float y = vary(4, 6);
    // Declarations separated by commas are evaluated from left to right, so red, green, blue and
    // alpha take their numbers in that order. The same terms as function arguments would have no
    // fixed order.
    const float r0 = clamp(vary(0.5f, 0.1f)), g0 = clamp(vary(0.5f, 0.2f)), b0 = clamp(vary(0.5f, 0.3f)),
                a0 = clamp(vary(0.5f, 0.4f));
    const float r1 = clamp(vary(0.2f, 0.05f)), g1 = clamp(vary(0.3f, 0.1f)), b1 = clamp(vary(0.4f, 0.15f)),
                a1 = clamp(vary(0.5f, 0.2f));
    const float s0 = std::max(0.0f, vary(10, 2));
    // The conditional skips the call to vary, not just its result, so no random number is used up
    // when the size is kept.
    const float s1 = c.endSize == -1 ? s0 : std::max(0.0f, vary(c.endSize, 3));
    const float spin0 = vary(10, 5);
    const float spin1 = vary(30, 7);
    // Degrees become radians. The angle is taken in both modes, before the terms that belong to
    // one mode.
    const float theta = vary(45, 15) * 0.017453292f;

    EXPECT_FLOAT_EQ(p.lifeLeft, life);
    EXPECT_FLOAT_EQ(p.position.x, x);
    EXPECT_FLOAT_EQ(p.position.y, y);
    EXPECT_FLOAT_EQ(p.color.r, r0);
    EXPECT_FLOAT_EQ(p.color.a, a0);
    // Steps are changes per second: the difference between the clamped end and start values
    // divided by the varied life. The tolerance allows for rounding in that division.
    EXPECT_NEAR(p.colorStep.g, (g1 - g0) / life, 1e-5f);
    EXPECT_NEAR(p.colorStep.b, (b1 - b0) / life, 1e-5f);
    EXPECT_NEAR(p.colorStep.r, (r1 - r0) / life, 1e-5f);
    EXPECT_NEAR(p.colorStep.a, (a1 - a0) / life, 1e-5f);
    EXPECT_FLOAT_EQ(p.size, s0);
    EXPECT_NEAR(p.sizeStep, (s1 - s0) / life, 1e-4f);
    EXPECT_FLOAT_EQ(p.rotation, spin0);
    EXPECT_NEAR(p.rotationStep, (spin1 - spin0) / life, 1e-4f);
    if (c.mode == kVxParticleModeGravity) {
      // One speed serves both components, so it is taken once and stored. A second call would use
      // another random number.
      const float v = vary(100, 10);
      EXPECT_NEAR(p.modeA.direction.x, std::cos(theta) * v, 1e-3f);
      EXPECT_NEAR(p.modeA.direction.y, std::sin(theta) * v, 1e-3f);
      // Googletest evaluates the arguments of a check once, so this takes exactly one number.
      // Swapping it with the next line would swap the terms.
      EXPECT_FLOAT_EQ(p.modeA.radialAccel, vary(5, 1));
      EXPECT_FLOAT_EQ(p.modeA.tangentialAccel, vary(7, 2));
    } else {
      const float radius0 = vary(40, 4);
      const float radius1 = vary(c.endRadius, 6);  // taken even when the radius is kept
      EXPECT_FLOAT_EQ(p.modeB.radius, radius0);
      EXPECT_NEAR(p.modeB.radiusStep, c.endRadius == -1 ? 0.0f : (radius1 - radius0) / life, 1e-4f);
      EXPECT_FLOAT_EQ(p.modeB.angle, theta);
      EXPECT_FLOAT_EQ(p.modeB.angularSpeed, vary(90, 9) * 0.017453292f);
    }
  }
}

TEST_F(VxParticleSystemTest, MinusOneEndSizeAndEndRadiusKeepTheStartValues) {
  auto d = stillDescription(1, 10);
  d["startParticleSize"] = 12.0;
  d["startParticleSizeVariance"] = 4.0;
  d["finishParticleSize"] = -1.0;
  d["finishParticleSizeVariance"] = 4.0;
  d["emitterType"] = 1;
  d["maxRadius"] = 30.0;
  // A variance on the start radius makes sure that the kept radius is the varied one of this
  // particle, not the configured 30.
  d["maxRadiusVariance"] = 5.0;
  d["minRadius"] = -1.0;
  d["rotatePerSecond"] = 90.0;
  auto s = system(d);
  s->setEmissionRate(100);
  EXPECT_EQ(s->emitterMode(), kVxParticleModeRadius);
  EXPECT_EQ(s->endRadius(), -1.0f);
  // Radius mode reads no variance for the end radius, so it is 0 here.
  EXPECT_EQ(s->endRadiusVar(), 0.0f);
  for (int i = 0; i < 3; ++i) s->update(0.1f);
  ASSERT_EQ(s->particleCount(), 1u);
  const sVxParticle& p = s->particles()[0];
  // The end size variance of 4 has no effect when the start size is kept, or the size would drift.
  EXPECT_EQ(p.sizeStep, 0.0f);
  EXPECT_EQ(p.modeB.radiusStep, 0.0f);
  const float size = p.size;
  const float radius = p.modeB.radius;
  s->update(1.0f);
  EXPECT_EQ(p.size, size);
  EXPECT_EQ(p.modeB.radius, radius);
  // The radius mode puts the particle on its circle.
  EXPECT_NEAR(std::hypot(p.position.x, p.position.y), radius, 1e-3f);
}

// The gravity and radius parameters are two views of the same storage: speed is also the end
// radius, and gravity's x and y are also the start radius and its variance. Setting a value for
// one mode therefore changes the other, and code must not set both groups and expect to switch
// between them.
TEST_F(VxParticleSystemTest, ModeParametersShareTheirSlots) {
  auto s = make<VxParticleSystem>();
  ASSERT_TRUE(s->initWithTotalParticles(10));
  s->setEmitterMode(kVxParticleModeRadius);
  s->setSpeed(7);
  EXPECT_EQ(s->endRadius(), 7.0f);
  s->setGravity(CGPoint{3, 4});
  EXPECT_EQ(s->startRadius(), 3.0f);
  EXPECT_EQ(s->startRadiusVar(), 4.0f);
  s->setRotatePerSecondVar(9);
  EXPECT_EQ(s->tangentialAccelVar(), 9.0f);
  s->setEndRadiusVar(2);
  EXPECT_EQ(s->speedVar(), 2.0f);
  s->setRotatePerSecond(5);
  EXPECT_EQ(s->tangentialAccel(), 5.0f);
}

// An update clears the mark only while the system is visible. A change made before or during a
// hidden spell is therefore still pending when the system is shown again.
TEST_F(VxParticleSystemTest, ScaleAndRotationMarkTheTransformUntilAVisibleUpdate) {
  auto s = system(stillDescription(5, 1));
  EXPECT_FALSE(s->transformSystemDirty());
  s->setRotation(30);
  EXPECT_TRUE(s->transformSystemDirty());
  EXPECT_EQ(s->rotation(), 30.0f);
  s->setVisible(false);
  s->update(0.1f);
  EXPECT_TRUE(s->transformSystemDirty()) << "an invisible update leaves it";
  s->setVisible(true);
  s->update(0.1f);
  EXPECT_FALSE(s->transformSystemDirty());
  s->setScaleY(2);
  EXPECT_TRUE(s->transformSystemDirty());
  EXPECT_EQ(s->scaleY(), 2.0f);
}

// The steps share one system and build on each other, so their order matters. The factors and the
// opacity flag left by one step are the starting point of the next.
TEST_F(VxParticleSystemTest, BlendFunctionFollowsTheTexture) {
  const _vxBlendFunc normal{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  const _vxBlendFunc straight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  const _vxBlendFunc additive{GL_SRC_ALPHA, GL_ONE};
  auto premultiplied = premultipliedTexture();
  auto plain = straightTexture();
  ASSERT_TRUE(premultiplied && premultiplied->hasPremultipliedAlpha());
  ASSERT_TRUE(plain && !plain->hasPremultipliedAlpha());

  auto s = make<VxParticleSystem>();
  ASSERT_TRUE(s->initWithTotalParticles(4));
  EXPECT_EQ(s->blendFunc(), normal);
  EXPECT_FALSE(s->blendAdditive());

  // A premultiplied texture on the normal factors modifies colours by alpha.
  s->setTexture(premultiplied);
  EXPECT_EQ(s->blendFunc(), normal);
  EXPECT_TRUE(s->doesOpacityModifyRGB());

  // Additive on, then off again with a premultiplied texture.
  s->setBlendAdditive(true);
  EXPECT_EQ(s->blendFunc(), additive);
  EXPECT_TRUE(s->blendAdditive());
  EXPECT_TRUE(s->doesOpacityModifyRGB()) << "setBlendAdditive calls nothing else";
  // Turning additive blending off picks the factors from the texture: GL_ONE for a premultiplied
  // one or none at all, GL_SRC_ALPHA for straight alpha. It does not restore what was set before.
  s->setBlendAdditive(false);
  EXPECT_EQ(s->blendFunc(), normal);

  // A straight-alpha texture while the factors are the normal ones.
  s->setTexture(plain);
  EXPECT_EQ(s->blendFunc(), straight);
  EXPECT_FALSE(s->doesOpacityModifyRGB());
  s->setBlendAdditive(false);
  EXPECT_EQ(s->blendFunc(), straight);

  // Setting the same factors changes nothing; other factors update.
  s->setOpacityModifyRGB(true);
  s->setBlendFunc(straight);
  EXPECT_TRUE(s->doesOpacityModifyRGB());
  s->setBlendFunc(additive);
  EXPECT_FALSE(s->doesOpacityModifyRGB());
  EXPECT_EQ(s->blendFunc(), additive);

  // Without a texture, additive off gives the normal factors.
  auto bare = make<VxParticleSystem>();
  ASSERT_TRUE(bare->initWithTotalParticles(4));
  bare->setBlendAdditive(true);
  bare->setBlendAdditive(false);
  EXPECT_EQ(bare->blendFunc(), normal);
}

TEST_F(VxParticleSystemTest, AutoRemoveOnFinishTakesTheSystemOutOfItsParent) {
  auto parent = VxNode::node();
  VxParticleSystem* s = nullptr;
  {
    // One particle with a life of 0.25 s gives a rate of 4 a second, so the first birth falls due
    // after 0.25 s.
    auto made = system(stillDescription(1, 0.25));
    made->setAutoRemoveOnFinish(true);
    parent->addChild(made);
    s = made.get();
  }
  // Only the parent holds the system now.
  s->update(0.2f);
  // The system is empty here but must still be in its parent. Removal follows the death of the
  // last particle, not a count of 0, or an effect would vanish before its first birth.
  ASSERT_EQ(s->particleCount(), 0u);
  s->update(0.2f);
  ASSERT_EQ(s->particleCount(), 1u);
  // The parent holds the only reference, so the removal would destroy the system. This one keeps
  // it alive for the checks that follow.
  Ref<VxParticleSystem> watch(s);
  // The particle was already aged by 0.2 s in the update that created it, so 0.3 s more ends its
  // life. Births come before deaths, and the single place was still taken, so nothing replaces it.
  s->update(0.3f);
  EXPECT_EQ(s->particleCount(), 0u);
  EXPECT_EQ(s->parent(), nullptr);
  EXPECT_EQ(parent->children()->count(), 0u);
}

TEST_F(VxParticleSystemTest, TotalParticlesStaysWithinTheRecords) {
  auto s = make<VxParticleSystem>();
  ASSERT_TRUE(s->initWithTotalParticles(10));
  s->setTotalParticles(4);
  EXPECT_EQ(s->totalParticles(), 4u);
  EXPECT_EQ(s->_totalParticles(), 4u);
  // The base class only moves the limit inside the records it allocated, so 1000 is cut to 10.
  // VxParticleSystemQuad allocates again instead.
  s->setTotalParticles(1000);
  EXPECT_EQ(s->totalParticles(), 10u);
  EXPECT_EQ(s->allocatedParticles(), 10u);
}

// ---- Description files ----

TEST_F(VxParticleSystemTest, TextureNamesAreTakenInTheDescriptionsFolder) {
  struct Case {
    const char* name;
    const char* folder;
    // Empty when the name is refused: it is blank, starts at the root or a home folder, or leaves
    // the description's folder.
    std::optional<std::string> expected;
  };
  // A name that already contains the folder is not prefixed a second time, and a slash at the
  // folder's end is not doubled. In "sub/../../spark.png" the first ".." only cancels "sub", while
  // the second climbs above the folder.
  const Case cases[] = {
      {"spark.png", "images/fight/particles", "images/fight/particles/spark.png"},
      {"images/fight/particles/spark.png", "images/fight/particles", "images/fight/particles/spark.png"},
      {"spark.png", "images/fight/particles/", "images/fight/particles/spark.png"},
      {"sub/spark.png", "fx", "fx/sub/spark.png"},
      {"spark.png", "", "spark.png"},
      {"sub/spark.png", "", "sub/spark.png"},
      {"../spark.png", "fx", std::nullopt},
      {"sub/../../spark.png", "fx", std::nullopt},
      {"/etc/passwd", "fx", std::nullopt},
      {"~/spark.png", "fx", std::nullopt},
      {"", "fx", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vxParticleTextureName(c.name, c.folder), c.expected) << c.name << " in " << c.folder;
  }
}

TEST_F(VxParticleSystemTest, ADescriptionFileFindsItsImageInItsFolder) {
  writeBundleFile("images/fight/particles/spark.png", pngOf(4, 2, Rgba{255, 0, 0, 255}));
  auto d = stillDescription(10, 1);
  d["textureFileName"] = "spark.png";
  writeDescription("images/fight/particles/fx.plist", d);
  d["textureFileName"] = "images/fight/particles/spark.png";
  writeDescription("images/fight/particles/fx-full.plist", d);

  // Loaded first through the shared cache, so equal pointers below show that the short and the
  // full name both lead to this one cached texture.
  auto expected = VxTextureCache::sharedTextureCache()->addImage("images/fight/particles/spark.png");
  ASSERT_TRUE(expected);
  for (const char* file : {"images/fight/particles/fx.plist", "images/fight/particles/fx-full.plist"}) {
    auto s = VxParticleSystem::particleWithFile(file);
    ASSERT_TRUE(s) << file;
    EXPECT_EQ(s->totalParticles(), 10u);
    EXPECT_EQ(s->texture(), expected.get()) << file;
    EXPECT_FALSE(s->doesOpacityModifyRGB()) << "straight factors from the file stay (0, 0 here)";
  }
}

TEST_F(VxParticleSystemTest, AnEmbeddedCompressedImageBecomesTheTexture) {
  struct Case {
    const char* what;
    platform::Bytes stream;
  };
  // Unequal sides, so a swapped width and height would show.
  const platform::Bytes png = pngOf(2, 3, Rgba{0, 255, 0, 255});
  const Case cases[] = {{"gzip", platform::crypto::gzipCompress(png)},
                        {"zlib", platform::crypto::deflateZlib(png)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from an empty cache, so the texture has to come from this case's data.
    VxTextureCache::purgeSharedTextureCache();
    auto d = stillDescription(5, 1);
    // The name has no file behind it. It serves as the cache key, and it differs per stream so
    // that the cases cannot share a texture.
    d["textureFileName"] = std::string("not-on-disk-") + c.what + ".png";
    d["textureImageData"] = platform::crypto::base64Encode(c.stream);
    auto s = system(d);
    ASSERT_NE(s->texture(), nullptr);
    EXPECT_EQ(s->texture()->pixelsWide(), 2u);
    EXPECT_EQ(s->texture()->pixelsHigh(), 3u);
    EXPECT_EQ(VxTextureCache::sharedTextureCache()
                  ->textureForKey(std::string("not-on-disk-") + c.what + ".png")
                  .get(),
              s->texture());
  }
}

TEST_F(VxParticleSystemTest, TheEmbeddedTextureOfTheFixtureFileLoads) {
  writeBundleFile("fx/red.plist", vxtest::readFile(vxtest::fixture("particles/red-spark-embedded.plist")));
  auto s = VxParticleSystem::particleWithFile("fx/red.plist");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->totalParticles(), 40u);
  EXPECT_EQ(s->position(), (CGPoint{32, 32}));
  ASSERT_NE(s->texture(), nullptr);
  EXPECT_EQ(s->texture()->pixelsWide(), 8u);
  // The key is the image name placed in the description's folder, even though the picture came
  // from the embedded data and not from that path.
  EXPECT_EQ(VxTextureCache::sharedTextureCache()->textureForKey("fx/spark-embedded.png").get(), s->texture());
}

TEST_F(VxParticleSystemTest, OutsideDescriptionsAreReadSafely) {
  // A real image that the climbing name would reach from the fx folder. If it were missing, the
  // empty texture would prove nothing.
  writeBundleFile("secret.png", pngOf(2, 2, Rgba{1, 2, 3, 255}));
  const std::string absolute = (home_.path() / "secret.png").string();
  // One byte over the limit. A run of zeros compresses to a short stream, so it is the inflated
  // size that must be refused, not the stored one.
  platform::Bytes bomb(kVxParticleMaxEmbeddedImageBytes + 1, 0);

  struct Case {
    const char* what;
    std::function<void(platform::Dict&)> change;
    std::uint32_t total;
  };
  // Counts are brought into range instead of rejecting the file: too large gives the maximum,
  // negative or not a number gives 0, and text gives its leading number, 12. In the other rows the
  // count stays 10, which shows that one bad entry does not discard the rest of the description.
  const Case cases[] = {
      {"huge count", [](platform::Dict& d) { d["maxParticles"] = 1000000000; }, kVxParticleMaxTotal},
      {"count above 32 bits", [](platform::Dict& d) { d["maxParticles"] = 1e30; }, kVxParticleMaxTotal},
      {"negative count", [](platform::Dict& d) { d["maxParticles"] = -5; }, 0},
      {"count as text", [](platform::Dict& d) { d["maxParticles"] = "12 particles"; }, 12},
      {"count as a list",
       [](platform::Dict& d) {
         d["maxParticles"] = platform::List{1, 2};
       },
       0},
      {"not base64", [](platform::Dict& d) { d["textureImageData"] = "!!!!"; }, 10},
      {"base64 of plain bytes", [](platform::Dict& d) { d["textureImageData"] = "aGVsbG8gd29ybGQ="; }, 10},
      {"compressed non-image",
       [](platform::Dict& d) { d["textureImageData"] = embedded(platform::asBytes("not an image at all")); },
       10},
      {"inflates beyond the cap", [&](platform::Dict& d) { d["textureImageData"] = embedded(bomb); }, 10},
      {"truncated stream",
       [](platform::Dict& d) {
         // Half of a valid gzip stream has a correct beginning, so the fault shows only while
         // inflating.
         auto stream = platform::crypto::gzipCompress(pngOf(4, 4, Rgba{9, 9, 9, 255}));
         stream.resize(stream.size() / 2);
         d["textureImageData"] = platform::crypto::base64Encode(stream);
       },
       10},
      {"name climbing out", [](platform::Dict& d) { d["textureFileName"] = "../secret.png"; }, 10},
      {"absolute name", [&](platform::Dict& d) { d["textureFileName"] = absolute; }, 10},
      {"name of the wrong kind", [](platform::Dict& d) { d["textureFileName"] = platform::Dict{}; }, 10},
      {"numbers of the wrong kind",
       [](platform::Dict& d) {
         d["particleLifespan"] = platform::List{};
         d["angle"] = "north";
         d["emitterType"] = 7;
       },
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh description per case, so that exactly the entries changed by that case differ from a
    // working one.
    auto d = stillDescription(10, 1);
    c.change(d);
    // Going through a file puts the odd values through the writing and parsing of the property
    // list too.
    writeDescription("fx/outside.plist", d);
    auto s = VxParticleSystem::particleWithFile("fx/outside.plist");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->totalParticles(), c.total);
    EXPECT_EQ(s->texture(), nullptr);
    // Half a second of updates checks that the values left after loading can also be run, with the
    // count staying within the total.
    for (int i = 0; i < 5; ++i) s->update(0.1f);
    EXPECT_LE(s->particleCount(), s->totalParticles());
  }
}

TEST_F(VxParticleSystemTest, AMissingDescriptionFileGivesAnEmptySystem) {
  // A file that cannot be read still gives a system, one without particles or texture. Callers
  // therefore cannot detect the failure from a null result.
  auto s = VxParticleSystem::particleWithFile("fx/none.plist");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->totalParticles(), 0u);
  EXPECT_EQ(s->texture(), nullptr);
  s->update(1.0f);
  EXPECT_EQ(s->particleCount(), 0u);

  // Not a dictionary at all.
  writeBundleFile("fx/list.plist", platform::writeXmlPropertyList(platform::Value(platform::List{1, 2})));
  auto listed = VxParticleSystem::particleWithFile("fx/list.plist");
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->totalParticles(), 0u);
}

}  // namespace
