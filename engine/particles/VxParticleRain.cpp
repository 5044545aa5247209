#include "engine/particles/VxParticleRain.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleRain> VxParticleRain::node() { return makeNode<VxParticleRain>(); }

Ref<VxParticleRain> VxParticleRain::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleRain>(file);
}

Ref<VxParticleRain> VxParticleRain::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleRain>(count);
}

bool VxParticleRain::init() { return initWithTotalParticles(1000); }

bool VxParticleRain::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{10, -10});
  setSpeed(130);
  setSpeedVar(30);
  setRadialAccel(0);
  setRadialAccelVar(1);
  setTangentialAccel(0);
  setTangentialAccelVar(1);
  setAngle(-90);
  setAngleVar(5);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height});
  setPosVar(CGPoint{win.width / 2, 0});
  setLife(4.5f);
  setLifeVar(0);
  setStartSize(4);
  setStartSizeVar(2);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(20);
  setStartColor(_vxColor4F{0.7f, 0.8f, 1, 1});
  setStartColorVar(_vxColor4F{0, 0, 0, 0});
  setEndColor(_vxColor4F{0.7f, 0.8f, 1, 0.5f});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(false);
  return true;
}
