/*
 * Turns a plain quad particle system into fireworks; both init and a caller's own count go through
 * initWithTotalParticles, where the preset is applied.
 */
#include "engine/particles/VxParticleFireworks.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleFireworks> VxParticleFireworks::node() { return makeNode<VxParticleFireworks>(); }

Ref<VxParticleFireworks> VxParticleFireworks::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFireworks>(file);
}

Ref<VxParticleFireworks> VxParticleFireworks::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFireworks>(count);
}

bool VxParticleFireworks::init() { return initWithTotalParticles(1500); }

bool VxParticleFireworks::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // Applied last, so that no later step here overwrites the preset's values.
  vxApplyParticlePreset(*this, kVxParticleFireworksPreset);
  return true;
}
