#pragma once
// A glowing ball at the centre of the screen.
// A quad particle system that only sets its parameters; 350 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleSun : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleSun> node();
  static Ref<VxParticleSun> particleWithFile(const std::string& file);
  static Ref<VxParticleSun> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 350.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
