#pragma once
// Flames rising from a band near the bottom of the screen.
// A quad particle system that only sets its parameters; 250 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleFire : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleFire> node();
  static Ref<VxParticleFire> particleWithFile(const std::string& file);
  static Ref<VxParticleFire> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 250.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
