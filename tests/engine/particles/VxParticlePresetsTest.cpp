/*
 * Checks the values that the ready-made particle effects start with, and how one of them behaves
 * over time. The fixture attaches a 480 by 320 view and writes fire.png before a test body runs,
 * so an effect built inside the test has a screen to be placed on and an image to load. Two tests
 * walk a table of factories and compare counts, rates, blend factors and flags. The others check
 * positions against the view size and step an explosion through its short burst.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/particles/VxParticleExplosion.h"
#include "engine/particles/VxParticleFire.h"
#include "engine/particles/VxParticleFireworks.h"
#include "engine/particles/VxParticleFlower.h"
#include "engine/particles/VxParticleGalaxy.h"
#include "engine/particles/VxParticleMeteor.h"
#include "engine/particles/VxParticleRain.h"
#include "engine/particles/VxParticleSmoke.h"
#include "engine/particles/VxParticleSnow.h"
#include "engine/particles/VxParticleSpiral.h"
#include "engine/particles/VxParticleSun.h"
#include "engine/render/VxTexture2D.h"
#include "tests/engine/particles/ParticleFixture.h"

namespace {

using vxtest::Rgba;

class VxParticlePresetsTest : public vxtest::ParticleFixture {
 protected:
  // The base SetUp comes first because the view and the bundle file build on it. A fatal failure
  // there only leaves the base function, hence the explicit check before going on.
  void SetUp() override {
    ParticleFixture::SetUp();
    if (HasFatalFailure()) return;
    attachView(480, 320);
    // Half-transparent: decoded with alpha, so premultiplied.
    writeBundleFile("fire.png", pngOf(8, 8, Rgba{255, 255, 255, 128}));
  }
};

// For most rows the rate is the count divided by a particle's life, so 1500 fireworks at 3.5 s
// give about 428.6 a second. Snow and rain keep a fixed rate whatever the count: 50 or 700 flakes
// both expect 10 a second. A duration of -1 marks the effects without a time limit.
TEST_F(VxParticlePresetsTest, EachPresetHasItsCountRateAndDuration) {
  struct Case {
    const char* name;
    // The lambdas return different preset types, and std::function converts them to the common
    // quad type so that one loop can check them.
    std::function<Ref<VxParticleSystemQuad>()> make;
    std::uint32_t count;
    float rate;
    float duration;
  };
  const Case cases[] = {
      {"Fireworks", [] { return VxParticleFireworks::node(); }, 1500, 1500 / 3.5f, -1},
      {"Fire", [] { return VxParticleFire::node(); }, 250, 250 / 3.0f, -1},
      {"Fire of 500", [] { return VxParticleFire::particleWithTotalParticles(500); }, 500, 500 / 3.0f, -1},
      {"Sun", [] { return VxParticleSun::node(); }, 350, 350.0f, -1},
      {"Galaxy", [] { return VxParticleGalaxy::node(); }, 200, 50, -1},
      {"Flower", [] { return VxParticleFlower::node(); }, 250, 62.5f, -1},
      {"Meteor", [] { return VxParticleMeteor::node(); }, 150, 75, -1},
      {"Spiral", [] { return VxParticleSpiral::node(); }, 500, 500 / 12.0f, -1},
      {"Explosion", [] { return VxParticleExplosion::node(); }, 700, 7000, 0.1f},
      {"Explosion of 100", [] { return VxParticleExplosion::particleWithTotalParticles(100); }, 100, 1000,
       0.1f},
      {"Smoke", [] { return VxParticleSmoke::node(); }, 200, 50, -1},
      {"Snow", [] { return VxParticleSnow::node(); }, 700, 10, -1},
      {"Snow of 50", [] { return VxParticleSnow::particleWithTotalParticles(50); }, 50, 10, -1},
      {"Rain", [] { return VxParticleRain::node(); }, 1000, 20, -1},
      {"Rain of 3000", [] { return VxParticleRain::particleWithTotalParticles(3000); }, 3000, 20, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = c.make();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->totalParticles(), c.count);
    EXPECT_FLOAT_EQ(s->emissionRate(), c.rate);
    EXPECT_FLOAT_EQ(s->duration(), c.duration);
    EXPECT_EQ(s->emitterMode(), kVxParticleModeGravity);
    EXPECT_EQ(s->endSize(), kVxParticleStartSizeEqualToEndSize);
    EXPECT_NE(s->texture(), nullptr);
  }
}

// The numbers follow from the 480 by 320 view: x 240 is the middle. Snow starts at y 330, ten
// points above the top edge, and its variance of 240 spreads it over x 0 to 480.
TEST_F(VxParticlePresetsTest, PresetsArePlacedOnTheScreen) {
  EXPECT_EQ(VxParticleFireworks::node()->position(), (CGPoint{240, 160}));
  EXPECT_EQ(VxParticleFire::node()->position(), (CGPoint{240, 60}));
  EXPECT_EQ(VxParticleSmoke::node()->position(), (CGPoint{240, 0}));
  auto snow = VxParticleSnow::node();
  EXPECT_EQ(snow->position(), (CGPoint{240, 330}));
  EXPECT_EQ(snow->posVar(), (CGPoint{240, 0}));
  auto rain = VxParticleRain::node();
  EXPECT_EQ(rain->position(), (CGPoint{240, 320}));
  EXPECT_EQ(rain->gravity(), (CGPoint{10, -10}));
  auto galaxy = VxParticleGalaxy::node();
  EXPECT_EQ(galaxy->radialAccel(), -80.0f);
  EXPECT_EQ(galaxy->tangentialAccel(), 80.0f);
  EXPECT_EQ(galaxy->startColor(), (_vxColor4F{0.12f, 0.25f, 0.76f, 1}));
}

TEST_F(VxParticlePresetsTest, AnExplosionBurstsForATenthOfASecond) {
  auto s = VxParticleExplosion::node();
  ASSERT_TRUE(s);
  // 7000 particles a second for 0.05 s make 350. One fewer is accepted because the births are
  // counted off in float steps.
  s->update(0.05f);
  EXPECT_TRUE(s->active());
  EXPECT_GE(s->particleCount(), 349u);
  EXPECT_LE(s->particleCount(), 350u);
  // The first of these two updates brings the elapsed time to 0.1 s, which equals the duration.
  // Emission stops only once the time is beyond it, so the second update is needed.
  s->update(0.05f);
  s->update(0.05f);
  EXPECT_FALSE(s->active());
  const std::uint32_t born = s->particleCount();
  s->update(0.05f);
  EXPECT_LE(s->particleCount(), born) << "no more particles once stopped";
}

// Additive factors do not settle the opacity flag: Fire and Galaxy expect it on, Sun expects it
// off. Setting a premultiplied texture on the normal factors turns it on and setBlendAdditive
// leaves it alone, so a preset that reorders such calls can change its colours without changing
// its blend factors.
TEST_F(VxParticlePresetsTest, AdditiveBlendingAndOpacityFollowTheOrderOfTheLastCalls) {
  const _vxBlendFunc additive{GL_SRC_ALPHA, GL_ONE};
  const _vxBlendFunc normal{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  struct Case {
    const char* name;
    std::function<Ref<VxParticleSystemQuad>()> make;
    _vxBlendFunc blend;
    bool opacityModifyRGB;
  };
  const Case cases[] = {
      {"Fire", [] { return VxParticleFire::node(); }, additive, true},
      {"Sun", [] { return VxParticleSun::node(); }, additive, false},
      {"Galaxy", [] { return VxParticleGalaxy::node(); }, additive, true},
      {"Smoke", [] { return VxParticleSmoke::node(); }, normal, true},
      {"Spiral", [] { return VxParticleSpiral::node(); }, normal, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = c.make();
    ASSERT_TRUE(s && s->texture());
    // The expected factors hold only for a premultiplied texture, since a straight-alpha one would
    // turn the normal factors into GL_SRC_ALPHA ones. This stops the case early if the image was
    // decoded otherwise.
    ASSERT_TRUE(s->texture()->hasPremultipliedAlpha());
    EXPECT_EQ(s->blendFunc(), c.blend);
    EXPECT_EQ(s->doesOpacityModifyRGB(), c.opacityModifyRGB);
  }
}

}  // namespace
