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
  vxApplyParticlePreset(*this, VxParticlePreset{.speed = {60, 20},
                                                .angle = {90, 10},
                                                .heightShare = 0,
                                                .heightOffset = 60,
                                                .posVar = CGPoint{40, 20},
                                                .life = {3, 0.25f},
                                                .startSize = {54, 10},
                                                .startColor = {0.76f, 0.25f, 0.12f, 1},
                                                .startColorVar = {0, 0, 0, 0},
                                                .endColor = {0, 0, 0, 1},
                                                .endColorVar = {0, 0, 0, 0},
                                                .additive = true});
  return true;
}
