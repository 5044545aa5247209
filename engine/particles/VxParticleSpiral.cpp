/*
 * Combines the quad particle system with the spiral preset; initWithTotalParticles is the single
 * place where the two meet.
 */
#include "engine/particles/VxParticleSpiral.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSpiral> VxParticleSpiral::node() { return makeNode<VxParticleSpiral>(); }

Ref<VxParticleSpiral> VxParticleSpiral::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSpiral>(file);
}

Ref<VxParticleSpiral> VxParticleSpiral::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSpiral>(count);
}

// Dispatches virtually, so a subclass that overrides the counted initialiser changes what init
// does too.
bool VxParticleSpiral::init() { return initWithTotalParticles(500); }

bool VxParticleSpiral::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, kVxParticleSpiralPreset);
  return true;
}
