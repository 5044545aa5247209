#pragma once
// Sparks thrown up from the centre of the screen that fall back under gravity.
// A quad particle system that only sets its parameters; 1500 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleFireworks : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleFireworks> node();
  static Ref<VxParticleFireworks> particleWithFile(const std::string& file);
  static Ref<VxParticleFireworks> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 1500.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
