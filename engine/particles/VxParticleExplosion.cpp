#include "engine/particles/VxParticleExplosion.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleExplosion> VxParticleExplosion::node() { return makeNode<VxParticleExplosion>(); }

Ref<VxParticleExplosion> VxParticleExplosion::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleExplosion>(file);
}

Ref<VxParticleExplosion> VxParticleExplosion::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleExplosion>(count);
}

bool VxParticleExplosion::init() { return initWithTotalParticles(700); }

bool VxParticleExplosion::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(0.1f);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(70);
  setSpeedVar(40);
  setRadialAccel(0);
  setRadialAccelVar(0);
  setTangentialAccel(0);
  setTangentialAccelVar(0);
  setAngle(90);
  setAngleVar(360);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setPosVar(CGPoint{0, 0});
  setLife(5);
  setLifeVar(2);
  setStartSize(15);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / duration_);
  setStartColor(_vxColor4F{0.7f, 0.1f, 0.2f, 1});
  setStartColorVar(_vxColor4F{0.5f, 0.5f, 0.5f, 0});
  setEndColor(_vxColor4F{0.5f, 0.5f, 0.5f, 0});
  setEndColorVar(_vxColor4F{0.5f, 0.5f, 0.5f, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(false);
  return true;
}
