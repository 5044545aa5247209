/*
 * Configures a quad particle system as snow, with the default of 700 particles taking the same
 * path as a count given by the caller.
 */
#include "engine/particles/VxParticleSnow.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSnow> VxParticleSnow::node() { return makeNode<VxParticleSnow>(); }

Ref<VxParticleSnow> VxParticleSnow::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSnow>(file);
}

Ref<VxParticleSnow> VxParticleSnow::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSnow>(count);
}

bool VxParticleSnow::init() { return initWithTotalParticles(700); }

bool VxParticleSnow::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // Skipped when the base initialiser fails, so false means no snow parameters were set.
  vxApplyParticlePreset(*this, kVxParticleSnowPreset);
  return true;
}
