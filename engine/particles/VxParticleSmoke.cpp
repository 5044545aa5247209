/*
 * Produces the smoke effect; the makers only pick the type to build, and initWithTotalParticles
 * does the real setup of quad system and preset.
 */
#include "engine/particles/VxParticleSmoke.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSmoke> VxParticleSmoke::node() { return makeNode<VxParticleSmoke>(); }

Ref<VxParticleSmoke> VxParticleSmoke::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSmoke>(file);
}

Ref<VxParticleSmoke> VxParticleSmoke::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSmoke>(count);
}

bool VxParticleSmoke::init() { return initWithTotalParticles(200); }

bool VxParticleSmoke::initWithTotalParticles(std::uint32_t count) {
  // Stops before the preset when the quad system cannot be set up.
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, kVxParticleSmokePreset);
  return true;
}
