#pragma once
// Blue particles swirling around the centre of the screen.
// A quad particle system that only sets its parameters; 200 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleGalaxy : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleGalaxy> node();
  static Ref<VxParticleGalaxy> particleWithFile(const std::string& file);
  static Ref<VxParticleGalaxy> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 200.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
