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
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.duration = 0.1f,
                                                .speed = {70, 40},
                                                .tangentialAccel = VxParticleRange{0, 0},
                                                .angle = {90, 360},
                                                .posVar = CGPoint{0, 0},
                                                .life = {5, 2},
                                                .startSize = {15, 10},
                                                .rate = VxParticlePreset::Rate::PerDuration,
                                                .startColor = {0.7f, 0.1f, 0.2f, 1},
                                                .startColorVar = {0.5f, 0.5f, 0.5f, 0},
                                                .endColor = {0.5f, 0.5f, 0.5f, 0},
                                                .endColorVar = {0.5f, 0.5f, 0.5f, 0}});
  return true;
}
