#include "engine/particles/VxParticleFire.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleFire> VxParticleFire::node() { return makeNode<VxParticleFire>(); }

Ref<VxParticleFire> VxParticleFire::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFire>(file);
}

Ref<VxParticleFire> VxParticleFire::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFire>(count);
}

bool VxParticleFire::init() { return initWithTotalParticles(250); }

bool VxParticleFire::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(60);
  setSpeedVar(20);
  setRadialAccel(0);
  setRadialAccelVar(0);
  setAngle(90);
  setAngleVar(10);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, 60});
  setPosVar(CGPoint{40, 20});
  setLife(3);
  setLifeVar(0.25f);
  setStartSize(54);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.76f, 0.25f, 0.12f, 1});
  setStartColorVar(_vxColor4F{0, 0, 0, 0});
  setEndColor(_vxColor4F{0, 0, 0, 1});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(true);
  return true;
}
