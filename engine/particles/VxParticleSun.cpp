#include "engine/particles/VxParticleSun.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSun> VxParticleSun::node() { return makeNode<VxParticleSun>(); }

Ref<VxParticleSun> VxParticleSun::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSun>(file);
}

Ref<VxParticleSun> VxParticleSun::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSun>(count);
}

bool VxParticleSun::init() { return initWithTotalParticles(350); }

bool VxParticleSun::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // Additive before the texture: the blend update then leaves opacityModifyRGB off.
  vxApplyParticlePreset(*this, VxParticlePreset{.speed = {20, 5},
                                                .angle = {90, 360},
                                                .posVar = CGPoint{0, 0},
                                                .life = {1, 0.5f},
                                                .startSize = {30, 10},
                                                .startColor = {0.76f, 0.25f, 0.12f, 1},
                                                .startColorVar = {0, 0, 0, 0},
                                                .endColor = {0, 0, 0, 1},
                                                .endColorVar = {0, 0, 0, 0},
                                                .additive = true,
                                                .additiveFirst = true});
  return true;
}
