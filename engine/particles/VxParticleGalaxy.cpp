#include "engine/particles/VxParticleGalaxy.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleGalaxy> VxParticleGalaxy::node() { return makeNode<VxParticleGalaxy>(); }

Ref<VxParticleGalaxy> VxParticleGalaxy::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleGalaxy>(file);
}

Ref<VxParticleGalaxy> VxParticleGalaxy::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleGalaxy>(count);
}

bool VxParticleGalaxy::init() { return initWithTotalParticles(200); }

bool VxParticleGalaxy::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.speed = {60, 10},
                                                .radialAccel = {-80, 0},
                                                .tangentialAccel = VxParticleRange{80, 0},
                                                .angle = {90, 360},
                                                .posVar = CGPoint{0, 0},
                                                .life = {4, 1},
                                                .startSize = {37, 10},
                                                .startColor = {0.12f, 0.25f, 0.76f, 1},
                                                .startColorVar = {0, 0, 0, 0},
                                                .endColor = {0, 0, 0, 1},
                                                .endColorVar = {0, 0, 0, 0},
                                                .additive = true});
  return true;
}
