/*
 * Prepares a rain effect by giving the quad system its particle count and then the rain preset's
 * parameters.
 */
#include "engine/particles/VxParticleRain.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleRain> VxParticleRain::node() { return makeNode<VxParticleRain>(); }

Ref<VxParticleRain> VxParticleRain::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleRain>(file);
}

Ref<VxParticleRain> VxParticleRain::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleRain>(count);
}

bool VxParticleRain::init() { return initWithTotalParticles(1000); }

bool VxParticleRain::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // The order matters: the preset works on a system whose initialiser has already succeeded.
  vxApplyParticlePreset(*this, kVxParticleRainPreset);
  return true;
}
