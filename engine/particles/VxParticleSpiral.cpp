#include "engine/particles/VxParticleSpiral.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSpiral> VxParticleSpiral::node() { return makeNode<VxParticleSpiral>(); }

Ref<VxParticleSpiral> VxParticleSpiral::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSpiral>(file);
}

Ref<VxParticleSpiral> VxParticleSpiral::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSpiral>(count);
}

bool VxParticleSpiral::init() { return initWithTotalParticles(500); }

bool VxParticleSpiral::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.speed = {150, 0},
                                                .radialAccel = {-380, 0},
                                                .tangentialAccel = VxParticleRange{45, 0},
                                                .angle = {90, 0},
                                                .posVar = CGPoint{0, 0},
                                                .life = {12, 0},
                                                .startSize = {20, 0},
                                                .startColor = {0.5f, 0.5f, 0.5f, 1},
                                                .startColorVar = {0.5f, 0.5f, 0.5f, 0},
                                                .endColor = {0.5f, 0.5f, 0.5f, 1},
                                                .endColorVar = {0.5f, 0.5f, 0.5f, 0}});
  return true;
}
