// VxParticleSystem: creation, description files, emission, the per-frame
// step and the blend rules.

#include "engine/particles/VxParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/particles/VxParticleBatchNode.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxBase64.h"
#include "engine/support/vxPointExtension.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Random.h"
#include "platform/image/ImageDecoder.h"

namespace {

// Pi / 180: angles are kept in degrees, while std::cos and std::sin take radians.
constexpr float kDegreesToRadians = 0.017453292f;

// A term in [-1, 1] from the shared generator: random() over 2^30, minus 1.
inline float randomMinus1To1() {
  // A draw of 0 gives -1, 2^30 gives 0 and 3 * 2^29 gives 0.5.
  return static_cast<float>(platform::Random::shared().random()) * (1.0f / 1073741824.0f) - 1.0f;
}

// x ± v with a fresh random term.
inline float vary(float x, float v) { return x + v * randomMinus1To1(); }

float number(const platform::Dict& d, std::string_view key) {
  return platform::floatValue(platform::get(d, key));
}

// The folder without trailing separators, so that "a/b/" and "a/b" agree.
std::string trimFolder(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // A lone "/" survives, because the loop stops at one character.
  return folder;
}

}  // namespace

// ---- Description helpers ----

std::optional<std::string> vxParticleTextureName(std::string_view name, const std::string& folder) {
  if (!platform::isAcceptableRelativeName(name)) return std::nullopt;
  const std::string base = trimFolder(folder);
  // A name already in the folder is not prefixed twice: with folder "fx/", "fx/a.png" stays as it
  // is and "a.png" becomes "fx/a.png".
  if (platform::deletingLastPathComponent(name) == base) return std::string(name);
  return platform::appendingPathComponent(base, name);
}

std::optional<platform::DecodedImage> vxParticleEmbeddedImage(std::string_view base64) {
  // The decoder takes a 32-bit length, so longer text is refused rather than cut by the cast
  // below.
  if (base64.empty() || base64.size() > UINT32_MAX) return std::nullopt;
  unsigned char* raw = nullptr;
  const std::uint32_t decodedLength = vxDecodeBase64(reinterpret_cast<const unsigned char*>(base64.data()),
                                                     static_cast<std::uint32_t>(base64.size()), &raw);
  // Owns the decoder's buffer from here on, so each return below releases it with free.
  const std::unique_ptr<unsigned char, decltype(&std::free)> decoded(raw, &std::free);
  if (!decoded) return std::nullopt;
  const std::optional<platform::Bytes> inflated = platform::crypto::inflate(
      platform::ByteView(decoded.get(), decodedLength), kVxParticleMaxEmbeddedImageBytes);
  if (!inflated || inflated->empty()) return std::nullopt;
  return platform::decodeImage(platform::ByteView(inflated->data(), inflated->size()));
}

std::uint32_t vxParticleCountFromDictionary(const platform::Dict& dictionary) {
  const std::int64_t count = platform::int64Value(platform::get(dictionary, "maxParticles"));
  // Clamped while still 64 bits wide: -5 becomes 0, and 2^32 + 10 becomes the maximum, where
  // narrowing first would have wrapped it to 10.
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(count, 0, kVxParticleMaxTotal));
}

// ---- Creation ----

VxParticleSystem::VxParticleSystem() = default;

VxParticleSystem::~VxParticleSystem() { std::free(particles_); }

Ref<VxParticleSystem> VxParticleSystem::particleWithFile(const std::string& file) {
  return makeParticleWithFile<VxParticleSystem>(file);
}

Ref<VxParticleSystem> VxParticleSystem::particleWithTotalParticles(std::uint32_t count) {
  return makeParticleWithTotalParticles<VxParticleSystem>(count);
}

bool VxParticleSystem::init() { return initWithTotalParticles(150); }

bool VxParticleSystem::initWithFile(const std::string& file) {
  platform::Dict dictionary;
  // A file that is not found, or whose root is not a dictionary, does not fail here;
  // initialisation goes on with an empty dictionary.
  if (auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(file)) {
    if (auto value = platform::readPropertyList(*path); value && value->is_object()) {
      dictionary = value->as_object();
    }
  }
  // The folder comes from the name as given, not from the resolved path, so texture names are
  // built relative to the caller's name.
  return initWithDictionary(dictionary, platform::deletingLastPathComponent(file));
}

bool VxParticleSystem::initWithDictionary(const platform::Dict& dictionary) {
  return initWithDictionary(dictionary, "");
}

bool VxParticleSystem::initWithDictionary(const platform::Dict& dictionary, const std::string& folder) {
  // Must come before the configuration: it resets the blend function and emitter mode that the
  // dictionary then sets, and it fixes totalParticles_, from which the emission rate is derived.
  if (!initWithTotalParticles(vxParticleCountFromDictionary(dictionary))) return false;
  configureWithDictionary(dictionary);
  // A batched system draws with its batch node's texture.
  if (batchNode_) return true;
  // Setting a new texture turns this on again through updateBlendFunc if the texture and blend
  // function call for it. The blend function must therefore be configured by now.
  opacityModifyRGB_ = false;
  loadTextureFromDictionary(dictionary, folder);
  return true;
}

void VxParticleSystem::configureWithDictionary(const platform::Dict& d) {
  angle_ = number(d, "angle");
  angleVar_ = number(d, "angleVariance");
  duration_ = number(d, "duration");
  // The file stores the GL enum values as plain integers. They go straight into the field; the
  // adjustment to the texture's alpha waits for setTexture.
  blendFunc_.src = static_cast<GLenum>(platform::intValue(platform::get(d, "blendFuncSource")));
  blendFunc_.dst = static_cast<GLenum>(platform::intValue(platform::get(d, "blendFuncDestination")));

  startColor_ = _vxColor4F{number(d, "startColorRed"), number(d, "startColorGreen"),
                           number(d, "startColorBlue"), number(d, "startColorAlpha")};
  startColorVar_ = _vxColor4F{number(d, "startColorVarianceRed"), number(d, "startColorVarianceGreen"),
                              number(d, "startColorVarianceBlue"), number(d, "startColorVarianceAlpha")};
  endColor_ = _vxColor4F{number(d, "finishColorRed"), number(d, "finishColorGreen"),
                         number(d, "finishColorBlue"), number(d, "finishColorAlpha")};
  endColorVar_ = _vxColor4F{number(d, "finishColorVarianceRed"), number(d, "finishColorVarianceGreen"),
                            number(d, "finishColorVarianceBlue"), number(d, "finishColorVarianceAlpha")};

  startSize_ = number(d, "startParticleSize");
  startSizeVar_ = number(d, "startParticleSizeVariance");
  endSize_ = number(d, "finishParticleSize");
  endSizeVar_ = number(d, "finishParticleSizeVariance");

  // Moves the node itself. sourcePosition_, the spawn point that initParticle varies by posVar_,
  // is left alone.
  setPosition(CGPoint{number(d, "sourcePositionx"), number(d, "sourcePositiony")});
  posVar_ = CGPoint{number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};

  startSpin_ = number(d, "rotationStart");
  startSpinVar_ = number(d, "rotationStartVariance");
  endSpin_ = number(d, "rotationEnd");
  endSpinVar_ = number(d, "rotationEndVariance");

  emitterMode_ = platform::intValue(platform::get(d, "emitterType"));
  if (emitterMode_ == kVxParticleModeGravity) {
    setGravity(CGPoint{number(d, "gravityx"), number(d, "gravityy")});
    setSpeed(number(d, "speed"));
    setSpeedVar(number(d, "speedVariance"));
    setRadialAccel(number(d, "radialAcceleration"));
    setRadialAccelVar(number(d, "radialAccelVariance"));
    setTangentialAccel(number(d, "tangentialAcceleration"));
    setTangentialAccelVar(number(d, "tangentialAccelVariance"));
  } else if (emitterMode_ == kVxParticleModeRadius) {
    // Particles start at the file's maxRadius and travel to its minRadius.
    setStartRadius(number(d, "maxRadius"));
    setStartRadiusVar(number(d, "maxRadiusVariance"));
    setEndRadius(number(d, "minRadius"));
    // No variance for the end radius is read from the file, so a value left from before must not
    // linger.
    setEndRadiusVar(0);
    setRotatePerSecond(number(d, "rotatePerSecond"));
    setRotatePerSecondVar(number(d, "rotatePerSecondVariance"));
  }

  life_ = number(d, "particleLifespan");
  lifeVar_ = number(d, "particleLifespanVariance");

  // Emits one full pool per mean lifetime: 200 particles living 4 seconds give 50 per second, so
  // births roughly balance deaths once the pool is full.
  emissionRate_ = static_cast<float>(totalParticles_) / life_;
}

// The texture file is tried first; the embedded picture is decoded only when the name is not
// acceptable or the cache has no texture for it.
void VxParticleSystem::loadTextureFromDictionary(const platform::Dict& d, const std::string& folder) {
  const std::string fileName = platform::stringValue(platform::get(d, "textureFileName"));
  const std::optional<std::string> name = vxParticleTextureName(fileName, folder);

  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  if (name) {
    if (Ref<VxTexture2D> texture = cache->addImage(*name)) {
      setTexture(texture);
      return;
    }
  }
  // The picture embedded in the description, cached under the texture's name.
  const std::optional<platform::DecodedImage> image =
      vxParticleEmbeddedImage(platform::stringValue(platform::get(d, "textureImageData")));
  Ref<VxTexture2D> texture = cache->addCGImage(image ? &*image : nullptr, name);
  setTexture(texture);
}

bool VxParticleSystem::initWithTotalParticles(std::uint32_t count) {
  if (!VxNode::init()) return false;
  // Repeated here because callers can pass a count that did not come through
  // vxParticleCountFromDictionary.
  count = std::min(count, kVxParticleMaxTotal);
  totalParticles_ = count;

  // At least one record, so that an empty system still has its block.
  std::free(particles_);
  // calloc of zero records may return null, which the check below would take for a failure.
  particles_ = static_cast<sVxParticle*>(std::calloc(std::max(count, 1u), sizeof(sVxParticle)));
  if (!particles_) {
    // Both counts drop to zero so that loops bounded by them cannot run over the null block.
    totalParticles_ = allocatedParticles_ = 0;
    return false;
  }
  // Remembers the real size of the block; setTotalParticles may lower the total but never raise it
  // past this.
  allocatedParticles_ = count;
  particleCount_ = 0;
  particleIdx_ = 0;

  active_ = true;
  blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  positionType_ = kVxPositionTypeFree;
  emitterMode_ = kVxParticleModeGravity;
  autoRemoveOnFinish_ = false;
  transformSystemDirty_ = false;

  scheduleUpdateWithPriority(1);
  return true;
}

// ---- Emission ----

void VxParticleSystem::initParticle(sVxParticle* particle) {
  sVxParticle& p = *particle;

  // A life of 0 makes the per-second steps below infinite or NaN, but update subtracts dt and
  // removes the particle before it applies them.
  p.lifeLeft = std::max(0.0f, vary(life_, lifeVar_));

  p.position = CGPoint{vary(sourcePosition_.x, posVar_.x), vary(sourcePosition_.y, posVar_.y)};

  const _vxColor4F start{vxClampFloat(vary(startColor_.r, startColorVar_.r), 0, 1),
                         vxClampFloat(vary(startColor_.g, startColorVar_.g), 0, 1),
                         vxClampFloat(vary(startColor_.b, startColorVar_.b), 0, 1),
                         vxClampFloat(vary(startColor_.a, startColorVar_.a), 0, 1)};
  const _vxColor4F end{vxClampFloat(vary(endColor_.r, endColorVar_.r), 0, 1),
                       vxClampFloat(vary(endColor_.g, endColorVar_.g), 0, 1),
                       vxClampFloat(vary(endColor_.b, endColorVar_.b), 0, 1),
                       vxClampFloat(vary(endColor_.a, endColorVar_.a), 0, 1)};
  p.color = start;
  // Change per second, spread over the whole life: alpha going from 1 to 0 in 2 seconds steps by
  // -0.5.
  p.colorStep = _vxColor4F{(end.r - start.r) / p.lifeLeft, (end.g - start.g) / p.lifeLeft,
                           (end.b - start.b) / p.lifeLeft, (end.a - start.a) / p.lifeLeft};

  const float startSize = std::max(0.0f, vary(startSize_, startSizeVar_));
  p.size = startSize;
  // The marker value means that the size stays constant, so it must not be treated as a real size
  // to shrink or grow to.
  if (endSize_ == kVxParticleStartSizeEqualToEndSize) {
    p.sizeStep = 0;
  } else {
    const float endSize = std::max(0.0f, vary(endSize_, endSizeVar_));
    // From size 10 to 30 over 4 seconds is a step of 5 per second.
    p.sizeStep = (endSize - startSize) / p.lifeLeft;
  }

  const float startSpin = vary(startSpin_, startSpinVar_);
  const float endSpin = vary(endSpin_, endSpinVar_);
  p.rotation = startSpin;
  p.rotationStep = (endSpin - startSpin) / p.lifeLeft;

  // Records where the emitter stood at birth, in world space or in the parent's space. update
  // measures the emitter's movement from it, in the same space.
  if (positionType_ == kVxPositionTypeFree) {
    p.spawnOrigin = convertToWorldSpace(CGPointZero);
  } else if (positionType_ == kVxPositionTypeRelative) {
    p.spawnOrigin = position_;
  }

  const float theta = vary(angle_, angleVar_) * kDegreesToRadians;

  // The angle is the launch direction in gravity mode and the starting place on the circle
  // otherwise. Any mode other than gravity is handled as radius mode, here and in update.
  if (emitterMode_ == kVxParticleModeGravity) {
    const float v = vary(speed(), speedVar());
    p.modeA.direction = CGPoint{std::cos(theta) * v, std::sin(theta) * v};
    p.modeA.radialAccel = vary(radialAccel(), radialAccelVar());
    p.modeA.tangentialAccel = vary(tangentialAccel(), tangentialAccelVar());
  } else {
    const float startRadius = vary(this->startRadius(), startRadiusVar());
    const float endRadius = vary(this->endRadius(), endRadiusVar());
    p.modeB.radius = startRadius;
    // Tests the configured end radius and not the local one, which already has a random term added
    // and would miss the marker value.
    p.modeB.radiusStep = this->endRadius() == kVxParticleStartRadiusEqualToEndRadius
                             ? 0.0f
                             : (endRadius - startRadius) / p.lifeLeft;
    p.modeB.angle = theta;
    p.modeB.angularSpeed = vary(rotatePerSecond(), rotatePerSecondVar()) * kDegreesToRadians;
  }
}

bool VxParticleSystem::addParticle() {
  if (isFull()) return false;
  // Live records are packed in [0, particleCount_), so the next free slot is at the count.
  // initParticle leaves atlasIndex alone, and the slot thus keeps the batch quad assigned to it.
  initParticle(&particles_[particleCount_]);
  ++particleCount_;
  return true;
}

// Ends emission only; particles already alive play out their lives in update.
void VxParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0;
}

void VxParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0;
  // Nothing is removed here. With no life left, each particle goes through the normal removal in
  // the next visible update, which also collapses its quad in a batch.
  for (particleIdx_ = 0; particleIdx_ < particleCount_; ++particleIdx_) particles_[particleIdx_].lifeLeft = 0;
}

// Rewrites the live quads for the current position without ageing the particles.
void VxParticleSystem::updateWithNoTime() { update(0); }

void VxParticleSystem::update(float dt) {
  if (active_ && emissionRate_ != 0) {
    // Despite its name this is the time between two births. At 50 per second it is 0.02 s, so a dt
    // of 0.05 emits two particles and carries 0.01 over.
    const float rate = 1.0f / emissionRate_;
    // No time is saved up while the pool is full; otherwise a burst would follow as soon as slots
    // came free.
    if (particleCount_ < totalParticles_) emitCounter_ += dt;
    while (particleCount_ < totalParticles_ && emitCounter_ > rate) {
      addParticle();
      emitCounter_ -= rate;
    }
    elapsed_ += dt;
    // Checked after emitting, so the frame that passes the duration still gets its particles.
    if (duration_ != kVxParticleDurationInfinity && duration_ < elapsed_) stopSystem();
  }

  particleIdx_ = 0;

  // Worked out once per frame, as it is the same for all particles; it stays zero and unused for
  // the remaining position type.
  CGPoint currentPosition = CGPointZero;
  if (positionType_ == kVxPositionTypeFree) {
    currentPosition = convertToWorldSpace(CGPointZero);
  } else if (positionType_ == kVxPositionTypeRelative) {
    currentPosition = position_;
  }

  // While hidden, particles neither age nor move, though the emission above still fills the pool.
  if (visible_) {
    while (particleIdx_ < particleCount_) {
      sVxParticle* p = &particles_[particleIdx_];
      p->lifeLeft -= dt;

      if (p->lifeLeft > 0) {
        if (emitterMode_ != kVxParticleModeGravity) {
          p->modeB.angle += p->modeB.angularSpeed * dt;
          p->modeB.radius += p->modeB.radiusStep * dt;
          // The position is rebuilt from angle and radius each step, replacing the one set at
          // birth. Angle 0 with radius 10 gives (-10, 0).
          p->position = CGPoint{-std::cos(p->modeB.angle) * p->modeB.radius,
                                -std::sin(p->modeB.angle) * p->modeB.radius};
        } else {
          CGPoint radial = CGPointZero;
          // The origin has no outward direction, and normalising a zero vector would divide by
          // zero.
          if (p->position.x != 0 || p->position.y != 0) radial = vxPointNormalize(p->position);
          // The outward direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
          CGPoint tangential{-radial.y, radial.x};
          radial = CGPoint{radial.x * p->modeA.radialAccel, radial.y * p->modeA.radialAccel};
          tangential =
              CGPoint{tangential.x * p->modeA.tangentialAccel, tangential.y * p->modeA.tangentialAccel};
          const CGPoint gravity = this->gravity();
          const CGPoint accel{radial.x + tangential.x + gravity.x, radial.y + tangential.y + gravity.y};
          // Velocity changes before position. From rest, with gravity -100 and dt 0.1, the
          // velocity becomes -10 and the particle moves by -1 in the same frame.
          p->modeA.direction =
              CGPoint{p->modeA.direction.x + accel.x * dt, p->modeA.direction.y + accel.y * dt};
          p->position =
              CGPoint{p->position.x + p->modeA.direction.x * dt, p->position.y + p->modeA.direction.y * dt};
        }

        p->color.r += p->colorStep.r * dt;
        p->color.g += p->colorStep.g * dt;
        p->color.b += p->colorStep.b * dt;
        p->color.a += p->colorStep.a * dt;
        // Rounding over many steps could take a shrinking size slightly below zero.
        p->size = std::max(0.0f, p->size + p->sizeStep * dt);
        p->rotation += p->rotationStep * dt;

        // A separate drawing position, so that the emitter's movement never feeds back into the
        // simulation. If the emitter has moved 5 to the right since the birth, the particle is
        // drawn 5 further left and appears to stay put.
        CGPoint newPosition = p->position;
        if (positionType_ == kVxPositionTypeFree || positionType_ == kVxPositionTypeRelative) {
          newPosition = CGPoint{p->position.x - (currentPosition.x - p->spawnOrigin.x),
                                p->position.y - (currentPosition.y - p->spawnOrigin.y)};
        }
        // A batch draws in its own space.
        if (batchNode_) newPosition = CGPoint{newPosition.x + position_.x, newPosition.y + position_.y};

        updateQuadWithParticle(p, newPosition);
        // Advances only past a live particle; after a removal the same index holds the moved
        // record, which still needs its step.
        ++particleIdx_;
      } else {
        // The last live record takes the dead one's place.
        const std::uint32_t currentIndex = p->atlasIndex;
        if (particleIdx_ != particleCount_ - 1) particles_[particleIdx_] = particles_[particleCount_ - 1];
        // The moved record brings its own quad along, and the vacated slot inherits the dead
        // one's, so no quad is lost or shared. With quads 0, 1, 2 and slot 0 dying, slot 0 gets
        // quad 2 and slot 2 gets quad 0 for the next birth.
        if (batchNode_) {
          batchNode_->disableParticle(atlasIndex_ + currentIndex);
          particles_[particleCount_ - 1].atlasIndex = currentIndex;
        }
        --particleCount_;
        if (particleCount_ == 0 && autoRemoveOnFinish_) {
          // The removal may drop the last references to this system.
          Ref<VxParticleSystem> keep(this);
          unscheduleUpdate();
          if (parent_) parent_->removeChild(keep, true);
          // Leaves at once, since the object may be destroyed as soon as keep goes out of scope.
          return;
        }
      }
    }
    // Cleared only after the live quads have been rewritten, so a change made while hidden stays
    // marked until the system is shown.
    transformSystemDirty_ = false;
  }

  // Batched quads go straight into the batch's atlas, so only a system with its own buffers needs
  // this step.
  if (!batchNode_) postStep();
}

// Empty in the base class, which only simulates; a drawing subclass receives each live particle
// here with the position to draw it at.
void VxParticleSystem::updateQuadWithParticle(sVxParticle*, CGPoint) {}

void VxParticleSystem::postStep() {}

// ---- Texture and blending ----

void VxParticleSystem::setTexture(const Ref<VxTexture2D>& texture) {
  if (texture_ == texture) return;
  texture_ = texture;
  // The right blend function depends on whether the new texture has premultiplied alpha.
  updateBlendFunc();
}

void VxParticleSystem::setBlendFunc(const _vxBlendFunc& blendFunc) {
  if (blendFunc_.src == blendFunc.src && blendFunc_.dst == blendFunc.dst) return;
  blendFunc_ = blendFunc;
  updateBlendFunc();
}

// Switching additive off chooses the pair by the texture's alpha; without a texture, premultiplied
// alpha is assumed.
void VxParticleSystem::setBlendAdditive(bool additive) {
  if (additive) {
    blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE};
  } else if (!texture_ || texture_->hasPremultipliedAlpha()) {
    blendFunc_ = _vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  } else {
    blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  }
}

bool VxParticleSystem::blendAdditive() const {
  return blendFunc_.src == GL_SRC_ALPHA && blendFunc_.dst == GL_ONE;
}

void VxParticleSystem::updateBlendFunc() {
  opacityModifyRGB_ = false;
  // Only the default pair is adapted to the texture; any other choice is kept, with
  // opacityModifyRGB_ off.
  if (texture_ && blendFunc_.src == GL_ONE && blendFunc_.dst == GL_ONE_MINUS_SRC_ALPHA) {
    if (texture_->hasPremultipliedAlpha()) {
      // With a source factor of ONE the blending does not scale the colour by alpha, so the colour
      // itself has to carry the opacity.
      opacityModifyRGB_ = true;
    } else {
      blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
  }
}

// ---- Batching and counts ----

void VxParticleSystem::setBatchNode(VxParticleBatchNode* batchNode) {
  if (batchNode_ == batchNode) return;
  batchNode_ = batchNode;
  if (batchNode) {
    // Gives slot i the quad atlasIndex_ + i of this system's block; removals in update later
    // shuffle these numbers but keep them unique.
    for (std::uint32_t i = 0; i < totalParticles_; ++i) particles_[i].atlasIndex = i;
  }
}

void VxParticleSystem::setTotalParticles(std::uint32_t count) {
  // The records stay as they are: a count beyond them would run past the block.
  totalParticles_ = std::min(count, allocatedParticles_);
}

// ---- Node overrides ----

void VxParticleSystem::setScale(float scale) {
  // Scale and rotation changes mark the quads as out of date, even if no particle moves; the next
  // visible update clears the mark.
  transformSystemDirty_ = true;
  VxNode::setScale(scale);
}

void VxParticleSystem::setScaleX(float scale) {
  transformSystemDirty_ = true;
  VxNode::setScaleX(scale);
}

void VxParticleSystem::setScaleY(float scale) {
  transformSystemDirty_ = true;
  VxNode::setScaleY(scale);
}

void VxParticleSystem::setRotation(float degrees) {
  transformSystemDirty_ = true;
  VxNode::setRotation(degrees);
}
