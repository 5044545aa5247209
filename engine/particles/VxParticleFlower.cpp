/*
 * Makes a flower effect out of the quad particle system, with 250 particles unless the caller
 * gives a count, and with its look held in a preset.
 */
#include "engine/particles/VxParticleFlower.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleFlower> VxParticleFlower::node() { return makeNode<VxParticleFlower>(); }

Ref<VxParticleFlower> VxParticleFlower::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFlower>(file);
}

Ref<VxParticleFlower> VxParticleFlower::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFlower>(count);
}

bool VxParticleFlower::init() { return initWithTotalParticles(250); }

bool VxParticleFlower::initWithTotalParticles(std::uint32_t count) {
  // False here means that no preset was applied.
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, kVxParticleFlowerPreset);
  return true;
}
