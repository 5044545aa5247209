#include "engine/particles/VxParticleSmoke.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleSmoke> VxParticleSmoke::node() { return makeNode<VxParticleSmoke>(); }

Ref<VxParticleSmoke> VxParticleSmoke::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSmoke>(file);
}

Ref<VxParticleSmoke> VxParticleSmoke::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSmoke>(count);
}

bool VxParticleSmoke::init() { return initWithTotalParticles(200); }

bool VxParticleSmoke::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.speed = {25, 10},
                                                .angle = {90, 5},
                                                .heightShare = 0,
                                                .posVar = CGPoint{20, 0},
                                                .life = {4, 1},
                                                .startSize = {60, 10},
                                                .startColor = {0.8f, 0.8f, 0.8f, 1},
                                                .startColorVar = {0.02f, 0.02f, 0.02f, 0},
                                                .endColor = {0, 0, 0, 1},
                                                .endColorVar = {0, 0, 0, 0}});
  return true;
}
