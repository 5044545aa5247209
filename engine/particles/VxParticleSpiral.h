#pragma once
// Particles winding outward from the centre of the screen in a spiral.
// A quad particle system that only sets its parameters; 500 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleSpiral : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleSpiral> node();
  static Ref<VxParticleSpiral> particleWithFile(const std::string& file);
  static Ref<VxParticleSpiral> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 500.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
