#pragma once
// The parameters of the preset effects (VxParticleFire, VxParticleSun, ...)
// as data: each preset is a gravity-mode quad system of "fire.png" whose
// particles keep their start size, and differs only in the values below.
// vxApplyParticlePreset sets them in one fixed order.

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

struct VxParticlePreset {
  // How the emission rate follows from the particle count.
  enum class Rate : std::uint8_t { PerLife, PerDuration, Fixed };

  float duration = kVxParticleDurationInfinity;
  CGPoint gravity{};
  VxParticleRange speed;
  VxParticleRange radialAccel;
  std::optional<VxParticleRange> tangentialAccel;  // unset: left as it is
  VxParticleRange angle;
  // The emitter stands at half the window's width, at its height times
  // heightShare plus heightOffset.
  float heightShare = 0.5f;
  float heightOffset = 0;
  // Unset: left as it is; across the width: its x is half the window's width.
  std::optional<CGPoint> posVar;
  bool posVarAcrossWidth = false;
  VxParticleRange life;
  VxParticleRange startSize;
  Rate rate = Rate::PerLife;  // count / life, count / duration, or fixedRate
  float fixedRate = 0;
  _vxColor4F startColor{};
  _vxColor4F startColorVar{};
  _vxColor4F endColor{};
  _vxColor4F endColorVar{};
  bool additive = false;
  // Additive set before the texture (the blend update then leaves
  // opacityModifyRGB off), not after it.
  bool additiveFirst = false;
};

inline void vxApplyParticlePreset(VxParticleSystemQuad& system, const VxParticlePreset& preset) {
  if (preset.additiveFirst) system.setBlendAdditive(preset.additive);
  system.setDuration(preset.duration);
  system.setEmitterMode(kVxParticleModeGravity);
  system.setGravity(preset.gravity);
  system.setSpeed(preset.speed.value);
  system.setSpeedVar(preset.speed.var);
  system.setRadialAccel(preset.radialAccel.value);
  system.setRadialAccelVar(preset.radialAccel.var);
  if (preset.tangentialAccel) {
    system.setTangentialAccel(preset.tangentialAccel->value);
    system.setTangentialAccelVar(preset.tangentialAccel->var);
  }
  system.setAngle(preset.angle.value);
  system.setAngleVar(preset.angle.var);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  system.setPosition(CGPoint{win.width / 2, win.height * preset.heightShare + preset.heightOffset});
  if (preset.posVar) {
    system.setPosVar(preset.posVarAcrossWidth ? CGPoint{win.width / 2, preset.posVar->y} : *preset.posVar);
  }
  system.setLife(preset.life.value);
  system.setLifeVar(preset.life.var);
  system.setStartSize(preset.startSize.value);
  system.setStartSizeVar(preset.startSize.var);
  system.setEndSize(kVxParticleStartSizeEqualToEndSize);
  switch (preset.rate) {
    case VxParticlePreset::Rate::PerLife:
      system.setEmissionRate(static_cast<float>(system.totalParticles()) / system.life());
      break;
    case VxParticlePreset::Rate::PerDuration:
      system.setEmissionRate(static_cast<float>(system.totalParticles()) / system.duration());
      break;
    case VxParticlePreset::Rate::Fixed:
      system.setEmissionRate(preset.fixedRate);
      break;
  }
  system.setStartColor(preset.startColor);
  system.setStartColorVar(preset.startColorVar);
  system.setEndColor(preset.endColor);
  system.setEndColorVar(preset.endColorVar);
  system.setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  if (!preset.additiveFirst) system.setBlendAdditive(preset.additive);
}
