/*
 * Creates the meteor effect as a quad particle system plus one preset, so changing the look means
 * changing the preset and not this class.
 */
#include "engine/particles/VxParticleMeteor.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleMeteor> VxParticleMeteor::node() { return makeNode<VxParticleMeteor>(); }

Ref<VxParticleMeteor> VxParticleMeteor::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleMeteor>(file);
}

Ref<VxParticleMeteor> VxParticleMeteor::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleMeteor>(count);
}

bool VxParticleMeteor::init() { return initWithTotalParticles(150); }

bool VxParticleMeteor::initWithTotalParticles(std::uint32_t count) {
  // The qualified call avoids recursion into this same override.
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, kVxParticleMeteorPreset);
  return true;
}
