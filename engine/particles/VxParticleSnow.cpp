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
  vxApplyParticlePreset(*this, VxParticlePreset{.gravity = {0, -1},
                                                .speed = {5, 1},
                                                .radialAccel = {0, 1},
                                                .tangentialAccel = VxParticleRange{0, 1},
                                                .angle = {-90, 5},
                                                .heightShare = 1,
                                                .heightOffset = 10,
                                                .posVar = CGPoint{0, 0},
                                                .posVarAcrossWidth = true,
                                                .life = {45, 15},
                                                .startSize = {10, 5},
                                                .rate = VxParticlePreset::Rate::Fixed,
                                                .fixedRate = 10,
                                                .startColor = {1, 1, 1, 1},
                                                .startColorVar = {0, 0, 0, 0},
                                                .endColor = {1, 1, 1, 0},
                                                .endColorVar = {0, 0, 0, 0}});
  return true;
}
