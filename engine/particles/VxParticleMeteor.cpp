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
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.gravity = {-200, 200},
                                                .speed = {15, 5},
                                                .tangentialAccel = VxParticleRange{0, 0},
                                                .angle = {90, 360},
                                                .posVar = CGPoint{0, 0},
                                                .life = {2, 1},
                                                .startSize = {60, 10},
                                                .startColor = {0.2f, 0.4f, 0.7f, 1},
                                                .startColorVar = {0, 0, 0.2f, 0.1f},
                                                .endColor = {0, 0, 0, 1},
                                                .endColorVar = {0, 0, 0, 0},
                                                .additive = true});
  return true;
}
