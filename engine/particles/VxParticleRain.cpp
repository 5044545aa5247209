#include "engine/particles/VxParticleRain.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleRain> VxParticleRain::node() { return makeNode<VxParticleRain>(); }

Ref<VxParticleRain> VxParticleRain::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleRain>(file);
}

Ref<VxParticleRain> VxParticleRain::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleRain>(count);
}

bool VxParticleRain::init() { return initWithTotalParticles(1000); }

bool VxParticleRain::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.gravity = {10, -10},
                                                .speed = {130, 30},
                                                .radialAccel = {0, 1},
                                                .tangentialAccel = VxParticleRange{0, 1},
                                                .angle = {-90, 5},
                                                .heightShare = 1,
                                                .posVar = CGPoint{0, 0},
                                                .posVarAcrossWidth = true,
                                                .life = {4.5f, 0},
                                                .startSize = {4, 2},
                                                .rate = VxParticlePreset::Rate::Fixed,
                                                .fixedRate = 20,
                                                .startColor = {0.7f, 0.8f, 1, 1},
                                                .startColorVar = {0, 0, 0, 0},
                                                .endColor = {0.7f, 0.8f, 1, 0.5f},
                                                .endColorVar = {0, 0, 0, 0}});
  return true;
}
