/*
 * Turns a row of preset values into a configured particle system, so an effect is data rather than
 * code. vxApplyParticlePreset pushes the row through the system's setters, and takes what the row
 * does not hold from the system's own particle count and from the window size at that moment.
 * Order matters where a value is read back: life and duration must be set before the emission rate
 * is derived from them.
 */
#pragma once
// The parameters of the preset effects (VxParticleFire, VxParticleSun, ...)
// as data: each preset is a gravity-mode quad system of "fire.png" whose
// particles keep their start size, and differs only in the values below.
// vxApplyParticlePreset sets them in one fixed order; the presets stand
// together below, one row an effect.

#include <cstdint>
#include <optional>

#include "engine/core/VxDirector.h"
#include "engine/particles/VxParticleSystemQuad.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

// A value and its variance.
struct VxParticleRange {
  float value = 0;
  float var = 0;
};

// A preset's values, in the order its row gives them.
struct VxParticlePreset {
  // How the emission rate follows from the particle count.
  enum class Rate : std::uint8_t { PerLife, PerDuration, Fixed };
  struct Motion {
    CGPoint gravity{};
    VxParticleRange speed;
    VxParticleRange radialAccel;
    // Unset differs from {0, 0}: zeros are written over whatever the system held, while unset
    // calls neither setter. The fire, fireworks, smoke and sun rows leave it unset.
    std::optional<VxParticleRange> tangentialAccel;  // unset: left as it is
    VxParticleRange angle;
  };
  // The emitter stands at half the window's width, at its height times
  // heightShare plus heightOffset. Its position variance, when set, has an x
  // of half the window's width where acrossWidth.
  struct Emitter {
    // In a window 480 high, 0.5 and 0 give y = 240, fire's 0 and 60 give 60 at whatever height,
    // and snow's 1 and 10 give 490, just above the top edge.
    float heightShare = 0.5f;
    float heightOffset = 0;
    // Unset keeps the variance the system already has; the fireworks row relies on that.
    std::optional<CGPoint> posVar;
    // Read just where posVar is set. The x of posVar is then ignored and its y kept.
    bool acrossWidth = false;
  };
  struct Colours {
    // The rows fill these four by position and they share one type, so reordering them would swap
    // colours without a compile error.
    _vxColor4F start{};
    _vxColor4F startVar{};
    _vxColor4F end{};
    _vxColor4F endVar{};
  };

  // Designated initialisers must follow declaration order, so moving a field from here on can stop
  // the rows that name it from compiling.
  float duration = kVxParticleDurationInfinity;
  Motion motion;
  Emitter emitter;
  VxParticleRange life;
  VxParticleRange startSize;
  // PerLife needs a life other than zero, and PerDuration a finite duration, which the default is
  // not.
  Rate rate = Rate::PerLife;  // count / life, count / duration, or fixedRate
  // Ignored unless rate is Fixed.
  float fixedRate = 0;
  Colours colours;
  bool additive = false;
  // Additive set before the texture (the blend update then leaves
  // opacityModifyRGB off), not after it.
  bool additiveFirst = false;
};

// The presets, by effect. A row names only what differs from the defaults
// above, which GCC would otherwise report field by field.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// The row with a finite duration: the whole count is to be emitted within 0.1, so 700 particles
// give a rate of 700 / 0.1 = 7000.
inline constexpr VxParticlePreset kVxParticleExplosionPreset{
    .duration = 0.1f,
    .motion = {.speed = {70, 40}, .tangentialAccel = VxParticleRange{0, 0}, .angle = {90, 360}},
    .emitter = {.posVar = CGPoint{0, 0}},
    .life = {5, 2},
    .startSize = {15, 10},
    .rate = VxParticlePreset::Rate::PerDuration,
    .colours = {{0.7f, 0.1f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}}};
inline constexpr VxParticlePreset kVxParticleFirePreset{
    .motion = {.speed = {60, 20}, .angle = {90, 10}},
    .emitter = {.heightShare = 0, .heightOffset = 60, .posVar = CGPoint{40, 20}},
    .life = {3, 0.25f},
    .startSize = {54, 10},
    .colours = {{0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}},
    .additive = true};
inline constexpr VxParticlePreset kVxParticleFireworksPreset{
    .motion = {.gravity = {0, -90}, .speed = {180, 50}, .angle = {90, 20}},
    .life = {3.5f, 1},
    .startSize = {8, 2},
    .colours = {
        {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.1f, 0.2f}}};
inline constexpr VxParticlePreset kVxParticleFlowerPreset{
    .motion = {.speed = {80, 10},
               .radialAccel = {-60, 0},
               .tangentialAccel = VxParticleRange{15, 0},
               .angle = {90, 360}},
    .emitter = {.posVar = CGPoint{0, 0}},
    .life = {4, 1},
    .startSize = {30, 10},
    .colours = {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}, {0, 0, 0, 0}},
    .additive = true};
inline constexpr VxParticlePreset kVxParticleGalaxyPreset{
    .motion = {.speed = {60, 10},
               .radialAccel = {-80, 0},
               .tangentialAccel = VxParticleRange{80, 0},
               .angle = {90, 360}},
    .emitter = {.posVar = CGPoint{0, 0}},
    .life = {4, 1},
    .startSize = {37, 10},
    .colours = {{0.12f, 0.25f, 0.76f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}},
    .additive = true};
inline constexpr VxParticlePreset kVxParticleMeteorPreset{
    .motion = {.gravity = {-200, 200},
               .speed = {15, 5},
               .tangentialAccel = VxParticleRange{0, 0},
               .angle = {90, 360}},
    .emitter = {.posVar = CGPoint{0, 0}},
    .life = {2, 1},
    .startSize = {60, 10},
    .colours = {{0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, {0, 0, 0, 1}, {0, 0, 0, 0}},
    .additive = true};
// The rate does not grow with the particle count. PerLife would reach the same 20 at a count of
// 90, as 90 / 4.5 = 20.
inline constexpr VxParticlePreset kVxParticleRainPreset{
    .motion = {.gravity = {10, -10},
               .speed = {130, 30},
               .radialAccel = {0, 1},
               .tangentialAccel = VxParticleRange{0, 1},
               .angle = {-90, 5}},
    .emitter = {.heightShare = 1, .posVar = CGPoint{0, 0}, .acrossWidth = true},
    .life = {4.5f, 0},
    .startSize = {4, 2},
    .rate = VxParticlePreset::Rate::Fixed,
    .fixedRate = 20,
    .colours = {{0.7f, 0.8f, 1, 1}, {0, 0, 0, 0}, {0.7f, 0.8f, 1, 0.5f}, {0, 0, 0, 0}}};
inline constexpr VxParticlePreset kVxParticleSmokePreset{
    .motion = {.speed = {25, 10}, .angle = {90, 5}},
    .emitter = {.heightShare = 0, .posVar = CGPoint{20, 0}},
    .life = {4, 1},
    .startSize = {60, 10},
    .colours = {{0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}};
// With a life of 45, PerLife would match the fixed rate of 10 at a count of 450.
inline constexpr VxParticlePreset kVxParticleSnowPreset{
    .motion = {.gravity = {0, -1},
               .speed = {5, 1},
               .radialAccel = {0, 1},
               .tangentialAccel = VxParticleRange{0, 1},
               .angle = {-90, 5}},
    .emitter = {.heightShare = 1, .heightOffset = 10, .posVar = CGPoint{0, 0}, .acrossWidth = true},
    .life = {45, 15},
    .startSize = {10, 5},
    .rate = VxParticlePreset::Rate::Fixed,
    .fixedRate = 10,
    .colours = {{1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}}};
// The variances of speed, accelerations, angle, life, size and position are all zero, so particles
// differ from each other in their colours alone.
inline constexpr VxParticlePreset kVxParticleSpiralPreset{
    .motion = {.speed = {150, 0},
               .radialAccel = {-380, 0},
               .tangentialAccel = VxParticleRange{45, 0},
               .angle = {90, 0}},
    .emitter = {.posVar = CGPoint{0, 0}},
    .life = {12, 0},
    .startSize = {20, 0},
    .colours = {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0}}};
inline constexpr VxParticlePreset kVxParticleSunPreset{
    .motion = {.speed = {20, 5}, .angle = {90, 360}},
    .emitter = {.posVar = CGPoint{0, 0}},
    .life = {1, 0.5f},
    .startSize = {30, 10},
    .colours = {{0.76f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}},
    .additive = true,
    .additiveFirst = true};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The system must already be initialised with its particle count, since the rate may be computed
// from it. Applying a second preset overwrites the first one's values, except a tangential
// acceleration or position variance that the new row leaves unset.
inline void vxApplyParticlePreset(VxParticleSystemQuad& system, const VxParticlePreset& preset) {
  if (preset.additiveFirst) system.setBlendAdditive(preset.additive);
  system.setDuration(preset.duration);
  // The mode is chosen first because gravity, speed and the accelerations below are parameters of
  // this mode.
  system.setEmitterMode(kVxParticleModeGravity);
  system.setGravity(preset.motion.gravity);
  system.setSpeed(preset.motion.speed.value);
  system.setSpeedVar(preset.motion.speed.var);
  system.setRadialAccel(preset.motion.radialAccel.value);
  system.setRadialAccelVar(preset.motion.radialAccel.var);
  if (preset.motion.tangentialAccel) {
    system.setTangentialAccel(preset.motion.tangentialAccel->value);
    system.setTangentialAccelVar(preset.motion.tangentialAccel->var);
  }
  system.setAngle(preset.motion.angle.value);
  system.setAngleVar(preset.motion.angle.var);
  // The window is measured once, here; the position is not worked out again if its size changes
  // later.
  const CGSize win = VxDirector::sharedDirector()->winSize();
  system.setPosition(
      CGPoint{win.width / 2, win.height * preset.emitter.heightShare + preset.emitter.heightOffset});
  if (preset.emitter.posVar) {
    // The emitter stands at the centre and the variance reaches to both sides, so in a window 320
    // wide 160 plus or minus 160 covers the full width.
    system.setPosVar(preset.emitter.acrossWidth ? CGPoint{win.width / 2, preset.emitter.posVar->y}
                                                : *preset.emitter.posVar);
  }
  system.setLife(preset.life.value);
  system.setLifeVar(preset.life.var);
  system.setStartSize(preset.startSize.value);
  system.setStartSizeVar(preset.startSize.var);
  // A marker rather than a size: it asks for particles that end at the size they started with.
  system.setEndSize(kVxParticleStartSizeEqualToEndSize);
  switch (preset.rate) {
    case VxParticlePreset::Rate::PerLife:
      // Life is read back from the system, so setLife must have run. For example, 350 particles
      // with a life of 3.5 give a rate of 100.
      system.setEmissionRate(static_cast<float>(system.totalParticles()) / system.life());
      break;
    case VxParticlePreset::Rate::PerDuration:
      system.setEmissionRate(static_cast<float>(system.totalParticles()) / system.duration());
      break;
    case VxParticlePreset::Rate::Fixed:
      system.setEmissionRate(preset.fixedRate);
      break;
  }
  system.setStartColor(preset.colours.start);
  system.setStartColorVar(preset.colours.startVar);
  system.setEndColor(preset.colours.end);
  system.setEndColorVar(preset.colours.endVar);
  system.setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  // Called for false as well, so a row that is not additive also sets the blending explicitly
  // instead of keeping what the system had.
  if (!preset.additiveFirst) system.setBlendAdditive(preset.additive);
}
