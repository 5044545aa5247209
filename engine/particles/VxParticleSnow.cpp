#include "engine/particles/VxParticleSnow.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleSnow> VxParticleSnow::node() { return makeNode<VxParticleSnow>(); }

Ref<VxParticleSnow> VxParticleSnow::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSnow>(file);
}

Ref<VxParticleSnow> VxParticleSnow::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSnow>(count);
}

bool VxParticleSnow::init() { return initWithTotalParticles(700); }

bool VxParticleSnow::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, -1});
  setSpeed(5);
  setSpeedVar(1);
  setRadialAccel(0);
  setRadialAccelVar(1);
  setTangentialAccel(0);
  setTangentialAccelVar(1);
  setAngle(-90);
  setAngleVar(5);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height + 10});
  setPosVar(CGPoint{win.width / 2, 0});
  setLife(45);
  setLifeVar(15);
  setStartSize(10);
  setStartSizeVar(5);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(10);
  setStartColor(_vxColor4F{1, 1, 1, 1});
  setStartColorVar(_vxColor4F{0, 0, 0, 0});
  setEndColor(_vxColor4F{1, 1, 1, 0});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(false);
  return true;
}
