#pragma once
// Flakes drifting down from above the top of the screen across its whole width.
// A quad particle system that only sets its parameters; 700 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleSnow : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleSnow> node();
  static Ref<VxParticleSnow> particleWithFile(const std::string& file);
  static Ref<VxParticleSnow> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 700.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
