/*
 * Assembles the sun effect from the quad particle system and the sun preset, where the order of
 * blend mode and texture inside the preset matters.
 */
#include "engine/particles/VxParticleSun.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSun> VxParticleSun::node() { return makeNode<VxParticleSun>(); }

Ref<VxParticleSun> VxParticleSun::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSun>(file);
}

Ref<VxParticleSun> VxParticleSun::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSun>(count);
}

bool VxParticleSun::init() { return initWithTotalParticles(350); }

bool VxParticleSun::initWithTotalParticles(std::uint32_t count) {
  // On failure the preset is not applied and the caller gets false.
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // Additive before the texture: the blend update then leaves opacityModifyRGB off.
  vxApplyParticlePreset(*this, kVxParticleSunPreset);
  return true;
}
