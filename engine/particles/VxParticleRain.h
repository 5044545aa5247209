#pragma once
// Drops falling from the top of the screen across its whole width.
// A quad particle system that only sets its parameters; 1000 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleRain : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleRain> node();
  static Ref<VxParticleRain> particleWithFile(const std::string& file);
  static Ref<VxParticleRain> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 1000.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
