/*
 * Supplies the galaxy effect, choosing the particle count here and taking the look from a preset
 * applied to an initialised quad system.
 */
#include "engine/particles/VxParticleGalaxy.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleGalaxy> VxParticleGalaxy::node() { return makeNode<VxParticleGalaxy>(); }

Ref<VxParticleGalaxy> VxParticleGalaxy::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleGalaxy>(file);
}

Ref<VxParticleGalaxy> VxParticleGalaxy::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleGalaxy>(count);
}

// Goes through the virtual initialiser, so a subclass's override of it also serves init.
bool VxParticleGalaxy::init() { return initWithTotalParticles(200); }

bool VxParticleGalaxy::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, kVxParticleGalaxyPreset);
  return true;
}
