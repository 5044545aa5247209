#include "engine/particles/VxParticleFlower.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleFlower> VxParticleFlower::node() { return makeNode<VxParticleFlower>(); }

Ref<VxParticleFlower> VxParticleFlower::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleFlower>(file);
}

Ref<VxParticleFlower> VxParticleFlower::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleFlower>(count);
}

bool VxParticleFlower::init() { return initWithTotalParticles(250); }

bool VxParticleFlower::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(80);
  setSpeedVar(10);
  setRadialAccel(-60);
  setRadialAccelVar(0);
  setTangentialAccel(15);
  setTangentialAccelVar(0);
  setAngle(90);
  setAngleVar(360);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setPosVar(CGPoint{0, 0});
  setLife(4);
  setLifeVar(1);
  setStartSize(30);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.5f, 0.5f, 0.5f, 1});
  setStartColorVar(_vxColor4F{0.5f, 0.5f, 0.5f, 0.5f});
  setEndColor(_vxColor4F{0, 0, 0, 1});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(true);
  return true;
}
