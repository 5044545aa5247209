#pragma once
// A blue fireball whose trail is blown up and to the left.
// A quad particle system that only sets its parameters; 150 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleMeteor : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleMeteor> node();
  static Ref<VxParticleMeteor> particleWithFile(const std::string& file);
  static Ref<VxParticleMeteor> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 150.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
