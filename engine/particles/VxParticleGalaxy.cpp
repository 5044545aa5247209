#include "engine/particles/VxParticleGalaxy.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleGalaxy> VxParticleGalaxy::node() { return makeNode<VxParticleGalaxy>(); }

Ref<VxParticleGalaxy> VxParticleGalaxy::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleGalaxy>(file);
}

Ref<VxParticleGalaxy> VxParticleGalaxy::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleGalaxy>(count);
}

bool VxParticleGalaxy::init() { return initWithTotalParticles(200); }

bool VxParticleGalaxy::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(60);
  setSpeedVar(10);
  setRadialAccel(-80);
  setRadialAccelVar(0);
  setTangentialAccel(80);
  setTangentialAccelVar(0);
  setAngle(90);
  setAngleVar(360);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setPosVar(CGPoint{0, 0});
  setLife(4);
  setLifeVar(1);
  setStartSize(37);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.12f, 0.25f, 0.76f, 1});
  setStartColorVar(_vxColor4F{0, 0, 0, 0});
  setEndColor(_vxColor4F{0, 0, 0, 1});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(true);
  return true;
}
