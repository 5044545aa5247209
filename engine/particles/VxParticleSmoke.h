#pragma once
// Grey puffs rising slowly from the bottom of the screen.
// A quad particle system that only sets its parameters; 200 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleSmoke : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleSmoke> node();
  static Ref<VxParticleSmoke> particleWithFile(const std::string& file);
  static Ref<VxParticleSmoke> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 200.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
