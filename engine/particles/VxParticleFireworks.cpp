#include "engine/particles/VxParticleFireworks.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleFireworks> VxParticleFireworks::node() { return makeNode<VxParticleFireworks>(); }

Ref<VxParticleFireworks> VxParticleFireworks::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFireworks>(file);
}

Ref<VxParticleFireworks> VxParticleFireworks::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFireworks>(count);
}

bool VxParticleFireworks::init() { return initWithTotalParticles(1500); }

bool VxParticleFireworks::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, -90});
  setSpeed(180);
  setSpeedVar(50);
  setRadialAccel(0);
  setRadialAccelVar(0);
  setAngle(90);
  setAngleVar(20);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setLife(3.5f);
  setLifeVar(1);
  setStartSize(8);
  setStartSizeVar(2);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.5f, 0.5f, 0.5f, 1});
  setStartColorVar(_vxColor4F{0.5f, 0.5f, 0.5f, 0.1f});
  setEndColor(_vxColor4F{0.1f, 0.1f, 0.1f, 0.2f});
  setEndColorVar(_vxColor4F{0.1f, 0.1f, 0.1f, 0.2f});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(false);
  return true;
}
