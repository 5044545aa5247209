#include "engine/particles/VxParticleSmoke.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleSmoke> VxParticleSmoke::node() { return makeNode<VxParticleSmoke>(); }

Ref<VxParticleSmoke> VxParticleSmoke::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSmoke>(file);
}

Ref<VxParticleSmoke> VxParticleSmoke::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSmoke>(count);
}

bool VxParticleSmoke::init() { return initWithTotalParticles(200); }

bool VxParticleSmoke::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(25);
  setSpeedVar(10);
  setRadialAccel(0);
  setRadialAccelVar(0);
  setAngle(90);
  setAngleVar(5);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, 0});
  setPosVar(CGPoint{20, 0});
  setLife(4);
  setLifeVar(1);
  setStartSize(60);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.8f, 0.8f, 0.8f, 1});
  setStartColorVar(_vxColor4F{0.02f, 0.02f, 0.02f, 0});
  setEndColor(_vxColor4F{0, 0, 0, 1});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(false);
  return true;
}
