/*
 * Sets up an explosion effect by initialising the quad particle system first and then laying a
 * fixed preset of parameters over it.
 */
#include "engine/particles/VxParticleExplosion.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleExplosion> VxParticleExplosion::node() { return makeNode<VxParticleExplosion>(); }

Ref<VxParticleExplosion> VxParticleExplosion::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleExplosion>(file);
}

Ref<VxParticleExplosion> VxParticleExplosion::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleExplosion>(count);
}

bool VxParticleExplosion::init() { return initWithTotalParticles(700); }

bool VxParticleExplosion::initWithTotalParticles(std::uint32_t count) {
  // Named with its class, because the plain name would call this override again without end.
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, kVxParticleExplosionPreset);
  return true;
}
