/*
 * Builds a fire effect in two steps: the quad system is initialised for the given count, then the
 * fire preset sets its parameters.
 */
#include "engine/particles/VxParticleFire.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleFire> VxParticleFire::node() { return makeNode<VxParticleFire>(); }

Ref<VxParticleFire> VxParticleFire::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFire>(file);
}

Ref<VxParticleFire> VxParticleFire::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFire>(count);
}

bool VxParticleFire::init() { return initWithTotalParticles(250); }

bool VxParticleFire::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // Reached only after the base initialiser succeeds; a failure leaves the preset unapplied.
  vxApplyParticlePreset(*this, kVxParticleFirePreset);
  return true;
}
