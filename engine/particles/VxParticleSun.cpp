#include "engine/particles/VxParticleSun.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleSun> VxParticleSun::node() { return makeNode<VxParticleSun>(); }

Ref<VxParticleSun> VxParticleSun::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSun>(file);
}

Ref<VxParticleSun> VxParticleSun::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSun>(count);
}

bool VxParticleSun::init() { return initWithTotalParticles(350); }

bool VxParticleSun::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  // Additive before the texture: the blend update then leaves opacityModifyRGB off.
  setBlendAdditive(true);
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(20);
  setSpeedVar(5);
  setRadialAccel(0);
  setRadialAccelVar(0);
  setAngle(90);
  setAngleVar(360);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setPosVar(CGPoint{0, 0});
  setLife(1);
  setLifeVar(0.5f);
  setStartSize(30);
  setStartSizeVar(10);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.76f, 0.25f, 0.12f, 1});
  setStartColorVar(_vxColor4F{0, 0, 0, 0});
  setEndColor(_vxColor4F{0, 0, 0, 1});
  setEndColorVar(_vxColor4F{0, 0, 0, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  return true;
}
