#pragma once
// One burst from the centre of the screen: all its particles within a tenth of a second.
// A quad particle system that only sets its parameters; 700 particles by
// default.

#include <cstdint>
#include <string>

#include "engine/particles/VxParticleSystemQuad.h"

class VxParticleExplosion : public VxParticleSystemQuad {
 public:
  static Ref<VxParticleExplosion> node();
  static Ref<VxParticleExplosion> particleWithFile(const std::string& file);
  static Ref<VxParticleExplosion> particleWithTotalParticles(std::uint32_t count);

  // initWithTotalParticles with 700.
  bool init() override;
  // The quad renderer's initialiser, then the effect's parameters and the
  // texture "fire.png".
  bool initWithTotalParticles(std::uint32_t count) override;
};
