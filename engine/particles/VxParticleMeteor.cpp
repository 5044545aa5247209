#include "engine/particles/VxParticleMeteor.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleMeteor> VxParticleMeteor::node() { return makeNode<VxParticleMeteor>(); }

Ref<VxParticleMeteor> VxParticleMeteor::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleMeteor>(file);
}

Ref<VxParticleMeteor> VxParticleMeteor::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleMeteor>(count);
}

bool VxParticleMeteor::init() { return initWithTotalParticles(150); }

bool VxParticleMeteor::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{-200, 200});
  setSpeed(15);
  setSpeedVar(5);
  setRadialAccel(0);
  setRadialAccelVar(0);
  setTangentialAccel(0);
  setTangentialAccelVar(0);
  setAngle(90);
  setAngleVar(360);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setPosVar(CGPoint{0, 0});
  setLife(2);
  setLifeVar(1);
  setStartSize(60);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.2f, 0.4f, 0.7f, 1});
  setStartColorVar(_vxColor4F{0, 0, 0.2f, 0.1f});
  setEndColor(_vxColor4F{0, 0, 0, 1});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(true);
  return true;
}
