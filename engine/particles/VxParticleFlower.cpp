#include "engine/particles/VxParticleFlower.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleFlower> VxParticleFlower::node() { return makeNode<VxParticleFlower>(); }

Ref<VxParticleFlower> VxParticleFlower::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFlower>(file);
}

Ref<VxParticleFlower> VxParticleFlower::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFlower>(count);
}

bool VxParticleFlower::init() { return initWithTotalParticles(250); }

bool VxParticleFlower::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.speed = {80, 10},
                                                .radialAccel = {-60, 0},
                                                .tangentialAccel = VxParticleRange{15, 0},
                                                .angle = {90, 360},
                                                .posVar = CGPoint{0, 0},
                                                .life = {4, 1},
                                                .startSize = {30, 10},
                                                .startColor = {0.5f, 0.5f, 0.5f, 1},
                                                .startColorVar = {0.5f, 0.5f, 0.5f, 0.5f},
                                                .endColor = {0, 0, 0, 1},
                                                .endColorVar = {0, 0, 0, 0},
                                                .additive = true});
  return true;
}
