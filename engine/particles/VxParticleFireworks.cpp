#include "engine/particles/VxParticleFireworks.h"

#include "engine/particles/vxParticlePreset.h"

Ref<VxParticleFireworks> VxParticleFireworks::node() { return makeNode<VxParticleFireworks>(); }

Ref<VxParticleFireworks> VxParticleFireworks::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFireworks>(file);
}

Ref<VxParticleFireworks> VxParticleFireworks::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFireworks>(count);
}

bool VxParticleFireworks::init() { return initWithTotalParticles(1500); }

bool VxParticleFireworks::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  vxApplyParticlePreset(*this, VxParticlePreset{.gravity = {0, -90},
                                                .speed = {180, 50},
                                                .angle = {90, 20},
                                                .life = {3.5f, 1},
                                                .startSize = {8, 2},
                                                .startColor = {0.5f, 0.5f, 0.5f, 1},
                                                .startColorVar = {0.5f, 0.5f, 0.5f, 0.1f},
                                                .endColor = {0.1f, 0.1f, 0.1f, 0.2f},
                                                .endColorVar = {0.1f, 0.1f, 0.1f, 0.2f}});
  return true;
}
