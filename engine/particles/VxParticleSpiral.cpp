#include "engine/particles/VxParticleSpiral.h"

#include "engine/core/VxDirector.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

Ref<VxParticleSpiral> VxParticleSpiral::node() { return makeNode<VxParticleSpiral>(); }

Ref<VxParticleSpiral> VxParticleSpiral::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSpiral>(file);
}

Ref<VxParticleSpiral> VxParticleSpiral::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSpiral>(count);
}

bool VxParticleSpiral::init() { return initWithTotalParticles(500); }

bool VxParticleSpiral::initWithTotalParticles(std::uint32_t count) {
  if (!VxParticleSystemQuad::initWithTotalParticles(count)) return false;
  setDuration(kVxParticleDurationInfinity);
  setEmitterMode(kVxParticleModeGravity);
  setGravity(CGPoint{0, 0});
  setSpeed(150);
  setSpeedVar(0);
  setRadialAccel(-380);
  setRadialAccelVar(0);
  setTangentialAccel(45);
  setTangentialAccelVar(0);
  setAngle(90);
  setAngleVar(0);
  const CGSize win = VxDirector::sharedDirector()->winSize();
  setPosition(CGPoint{win.width / 2, win.height / 2});
  setPosVar(CGPoint{0, 0});
  setLife(12);
  setLifeVar(0);
  setStartSize(20);
  setStartSizeVar(0);
  setEndSize(kVxParticleStartSizeEqualToEndSize);
  setEmissionRate(static_cast<float>(totalParticles_) / life_);
  setStartColor(_vxColor4F{0.5f, 0.5f, 0.5f, 1});
  setStartColorVar(_vxColor4F{0.5f, 0.5f, 0.5f, 0});
  setEndColor(_vxColor4F{0.5f, 0.5f, 0.5f, 1});
  setEndColorVar(_vxColor4F{0.5f, 0.5f, 0.5f, 0});
  setTexture(VxTextureCache::sharedTextureCache()->addImage("fire.png"));
  setBlendAdditive(false);
  return true;
}
