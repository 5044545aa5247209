#pragma once
// The particle emitter: a node that spawns particles at a rate, ages them,
// moves them by one of two motion models (gravity or radius), interpolates
// their colour, size and spin over their life, and hands each live particle
// once per frame to a drawing hook. It owns the particle records and the
// emission state and draws nothing itself: VxParticleSystemQuad is the drawing
// subclass.
//
// A system is configured in code or from a particle description (a property
// list dictionary). Descriptions are outside data: every key is optional and
// read with the value helpers' coercions, the particle count is kept within
// kVxParticleMaxTotal, and the texture file name is refused when it is absolute
// or climbs out of its folder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/VxNode.h"
#include "engine/core/VxTextureProtocol.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Value.h"

namespace platform {
struct DecodedImage;
}
class VxParticleBatchNode;
class VxTexture2D;

// The most particles one system holds: its quads are drawn with 16-bit
// indices, four vertices a particle.
inline constexpr std::uint32_t kVxParticleMaxTotal = 16384;
// The most bytes an image embedded in a description may inflate to.
inline constexpr std::size_t kVxParticleMaxEmbeddedImageBytes = 8u << 20;

// `duration` of a system that emits until stopped.
inline constexpr float kVxParticleDurationInfinity = -1;
// `endSize` that keeps each particle's birth size.
inline constexpr float kVxParticleStartSizeEqualToEndSize = -1;
// `endRadius` that keeps each particle's start radius.
inline constexpr float kVxParticleStartRadiusEqualToEndRadius = -1;

// Emitter modes.
inline constexpr std::int32_t kVxParticleModeGravity = 0;
inline constexpr std::int32_t kVxParticleModeRadius = 1;

// Position types: where particles live once born.
// Free: in the world; they stay where they were born when the emitter moves.
inline constexpr std::int32_t kVxPositionTypeFree = 0;
// Relative: fixed relative to the emitter's parent.
inline constexpr std::int32_t kVxPositionTypeRelative = 1;
// Grouped: carried with the emitter.
inline constexpr std::int32_t kVxPositionTypeGrouped = 2;

// The motion state of a gravity-mode particle.
struct sVxParticleGravity {
  CGPoint direction;  // velocity, points per second
  float radialAccel;
  float tangentialAccel;
};
// The motion state of a radius-mode particle (the same storage).
struct sVxParticleRadius {
  float angle;         // radians
  float angularSpeed;  // radians per second
  float radius;
  float radiusStep;  // per second
};

// One particle. Records live in one block allocated zero-filled.
struct sVxParticle {
  CGPoint position;     // relative to the spawn origin
  CGPoint spawnOrigin;  // the emitter's position at birth (free and relative)
  _vxColor4F color;
  _vxColor4F colorStep;  // per second
  float size;
  float sizeStep;  // per second
  float rotation;  // degrees
  float rotationStep;
  float lifeLeft;            // seconds
  std::uint32_t atlasIndex;  // this record's quad within the system's atlas block
  union {
    sVxParticleGravity modeA{};
    sVxParticleRadius modeB;
  };
};

class VxParticleSystem : public VxNode, public VxTextureProtocol {
 public:
  VxParticleSystem();
  ~VxParticleSystem() override;

  // A system from a description file or with room for `count` particles;
  // null when the initialiser refuses.
  // Room for 150 particles (init).
  static Ref<VxParticleSystem> node() { return makeNode<VxParticleSystem>(); }
  static Ref<VxParticleSystem> particleWithFile(const std::string& file);
  static Ref<VxParticleSystem> particleWithTotalParticles(std::uint32_t count);
  // The same for a subclass T; its class-level makers use them.
  template <class T>
  static Ref<T> makeParticleWithFile(const std::string& file) {
    auto made = make<T>();
    return made->initWithFile(file) ? made : nullptr;
  }
  template <class T>
  static Ref<T> makeParticleWithTotalParticles(std::uint32_t count) {
    auto made = make<T>();
    return made->initWithTotalParticles(count) ? made : nullptr;
  }

  // initWithTotalParticles with 150.
  bool init() override;
  // The dictionary of the property-list file found by the file utilities
  // (an empty one when there is none), read with the file's folder.
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithDictionary(const platform::Dict& dictionary);
  // Reads a description; the texture name is taken relative to `folder`.
  virtual bool initWithDictionary(const platform::Dict& dictionary, const std::string& folder);
  // Zero-filled records for `count` (at most kVxParticleMaxTotal) particles,
  // the default state, and the update scheduled every frame at priority 1.
  virtual bool initWithTotalParticles(std::uint32_t count);

  // The emission parameters of a description (every key but the texture's);
  // the system must have been initialised. Needs no GL.
  void configureWithDictionary(const platform::Dict& dictionary);

  // ---- Emission ----

  // One frame: emission, then every live particle moved, aged and handed to
  // updateQuadWithParticle, the dead ones dropped; then postStep.
  void update(float dt) override;
  void updateWithNoTime();
  // Fills in a new record from the emitter's parameters.
  virtual void initParticle(sVxParticle* particle);
  // A new particle unless the system is full.
  bool addParticle();
  bool isFull() const { return particleCount_ >= totalParticles_; }
  // Ends emission; the live particles go on until they die.
  void stopSystem();
  // Restarts emission; every live particle dies at the next update.
  void resetSystem();

  // The drawing hook, called once per live particle in each visible update
  // with its drawing position; nothing here.
  virtual void updateQuadWithParticle(sVxParticle* particle, CGPoint newPosition);
  // Called at the end of each update of an unbatched system; nothing here.
  virtual void postStep();

  // ---- Texture and blending ----

  VxTexture2D* texture() const override { return texture_.get(); }
  // A different texture is held and the blend function updated.
  void setTexture(const Ref<VxTexture2D>& texture) override;
  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  // A change of either factor is stored and the blend function updated.
  void setBlendFunc(const _vxBlendFunc& blendFunc) override;
  // (SRC_ALPHA, ONE) when on; off gives the texture's normal factors.
  void setBlendAdditive(bool additive);
  bool blendAdditive() const;
  // opacityModifyRGB from the texture's premultiplied alpha when the factors
  // are (ONE, ONE_MINUS_SRC_ALPHA); straight alpha switches them to
  // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
  void updateBlendFunc();
  bool doesOpacityModifyRGB() const { return opacityModifyRGB_; }
  void setOpacityModifyRGB(bool modify) { opacityModifyRGB_ = modify; }

  // ---- Batching ----

  VxParticleBatchNode* batchNode() const { return batchNode_; }
  // Stored (not held); with a node, record i gets atlas index i.
  virtual void setBatchNode(VxParticleBatchNode* batchNode);
  std::uint32_t atlasIndex() const { return atlasIndex_; }
  void setAtlasIndex(std::uint32_t index) { atlasIndex_ = index; }

  // ---- Counts ----

  std::uint32_t totalParticles() const { return totalParticles_; }
  std::uint32_t _totalParticles() const { return totalParticles_; }
  // Stores the count, kept within the records allocated.
  virtual void setTotalParticles(std::uint32_t count);
  std::uint32_t particleCount() const { return particleCount_; }
  std::uint32_t allocatedParticles() const { return allocatedParticles_; }
  // After an update: the particles handed to the drawing hook.
  std::uint32_t particleIdx() const { return particleIdx_; }
  // The records (particleCount of them live).
  const sVxParticle* particles() const { return particles_; }

  // ---- Emitter state ----

  bool active() const { return active_; }
  float duration() const { return duration_; }
  void setDuration(float v) { duration_ = v; }
  float elapsed() const { return elapsed_; }
  float emissionRate() const { return emissionRate_; }
  void setEmissionRate(float v) { emissionRate_ = v; }
  float emitCounter() const { return emitCounter_; }
  std::int32_t emitterMode() const { return emitterMode_; }
  void setEmitterMode(std::int32_t mode) { emitterMode_ = mode; }
  std::int32_t positionType() const { return positionType_; }
  void setPositionType(std::int32_t type) { positionType_ = type; }
  bool autoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
  bool transformSystemDirty() const { return transformSystemDirty_; }

  // ---- Parameters ----

  const CGPoint& sourcePosition() const { return sourcePosition_; }
  void setSourcePosition(const CGPoint& p) { sourcePosition_ = p; }
  const CGPoint& posVar() const { return posVar_; }
  void setPosVar(const CGPoint& p) { posVar_ = p; }
  float life() const { return life_; }
  void setLife(float v) { life_ = v; }
  float lifeVar() const { return lifeVar_; }
  void setLifeVar(float v) { lifeVar_ = v; }
  float angle() const { return angle_; }
  void setAngle(float v) { angle_ = v; }
  float angleVar() const { return angleVar_; }
  void setAngleVar(float v) { angleVar_ = v; }
  float startSize() const { return startSize_; }
  void setStartSize(float v) { startSize_ = v; }
  float startSizeVar() const { return startSizeVar_; }
  void setStartSizeVar(float v) { startSizeVar_ = v; }
  float endSize() const { return endSize_; }
  void setEndSize(float v) { endSize_ = v; }
  float endSizeVar() const { return endSizeVar_; }
  void setEndSizeVar(float v) { endSizeVar_ = v; }
  const _vxColor4F& startColor() const { return startColor_; }
  void setStartColor(const _vxColor4F& c) { startColor_ = c; }
  const _vxColor4F& startColorVar() const { return startColorVar_; }
  void setStartColorVar(const _vxColor4F& c) { startColorVar_ = c; }
  const _vxColor4F& endColor() const { return endColor_; }
  void setEndColor(const _vxColor4F& c) { endColor_ = c; }
  const _vxColor4F& endColorVar() const { return endColorVar_; }
  void setEndColorVar(const _vxColor4F& c) { endColorVar_ = c; }
  float startSpin() const { return startSpin_; }
  void setStartSpin(float v) { startSpin_ = v; }
  float startSpinVar() const { return startSpinVar_; }
  void setStartSpinVar(float v) { startSpinVar_ = v; }
  float endSpin() const { return endSpin_; }
  void setEndSpin(float v) { endSpin_ = v; }
  float endSpinVar() const { return endSpinVar_; }
  void setEndSpinVar(float v) { endSpinVar_ = v; }

  // The mode parameters share eight slots, and their accessors do not look at
  // the mode: a parameter of the other mode reads and writes the slot it
  // shares (speed is endRadius, and so on).
  CGPoint gravity() const { return CGPoint{mode_[kSlotGravityX], mode_[kSlotGravityY]}; }
  void setGravity(const CGPoint& g) {
    mode_[kSlotGravityX] = g.x;
    mode_[kSlotGravityY] = g.y;
  }
  float speed() const { return mode_[kSlotSpeed]; }
  void setSpeed(float v) { mode_[kSlotSpeed] = v; }
  float speedVar() const { return mode_[kSlotSpeedVar]; }
  void setSpeedVar(float v) { mode_[kSlotSpeedVar] = v; }
  float tangentialAccel() const { return mode_[kSlotTangentialAccel]; }
  void setTangentialAccel(float v) { mode_[kSlotTangentialAccel] = v; }
  float tangentialAccelVar() const { return mode_[kSlotTangentialAccelVar]; }
  void setTangentialAccelVar(float v) { mode_[kSlotTangentialAccelVar] = v; }
  float radialAccel() const { return mode_[kSlotRadialAccel]; }
  void setRadialAccel(float v) { mode_[kSlotRadialAccel] = v; }
  float radialAccelVar() const { return mode_[kSlotRadialAccelVar]; }
  void setRadialAccelVar(float v) { mode_[kSlotRadialAccelVar] = v; }
  float startRadius() const { return mode_[kSlotStartRadius]; }
  void setStartRadius(float v) { mode_[kSlotStartRadius] = v; }
  float startRadiusVar() const { return mode_[kSlotStartRadiusVar]; }
  void setStartRadiusVar(float v) { mode_[kSlotStartRadiusVar] = v; }
  float endRadius() const { return mode_[kSlotEndRadius]; }
  void setEndRadius(float v) { mode_[kSlotEndRadius] = v; }
  float endRadiusVar() const { return mode_[kSlotEndRadiusVar]; }
  void setEndRadiusVar(float v) { mode_[kSlotEndRadiusVar] = v; }
  float rotatePerSecond() const { return mode_[kSlotRotatePerSecond]; }
  void setRotatePerSecond(float v) { mode_[kSlotRotatePerSecond] = v; }
  float rotatePerSecondVar() const { return mode_[kSlotRotatePerSecondVar]; }
  void setRotatePerSecondVar(float v) { mode_[kSlotRotatePerSecondVar] = v; }

  // ---- Node overrides: they mark the system's transform dirty ----

  void setScale(float scale) override;
  void setScaleX(float scale) override;
  void setScaleY(float scale) override;
  void setRotation(float degrees) override;

 protected:
  // The slots of the mode block.
  enum : int {
    kSlotGravityX = 0,
    kSlotGravityY = 1,
    kSlotSpeed = 2,
    kSlotSpeedVar = 3,
    kSlotTangentialAccel = 4,
    kSlotTangentialAccelVar = 5,
    kSlotRadialAccel = 6,
    kSlotRadialAccelVar = 7,
    kSlotStartRadius = 0,
    kSlotStartRadiusVar = 1,
    kSlotEndRadius = 2,
    kSlotEndRadiusVar = 3,
    kSlotRotatePerSecond = 4,
    kSlotRotatePerSecondVar = 5,
  };

  // The texture of a description: the image file named by "textureFileName"
  // (relative to `folder`), else the embedded "textureImageData".
  void loadTextureFromDictionary(const platform::Dict& dictionary, const std::string& folder);

  // Fields in the order of the data model.
  bool active_ = false;
  float duration_ = 0;
  float elapsed_ = 0;
  CGPoint sourcePosition_{};
  CGPoint posVar_{};
  float angle_ = 0;
  float angleVar_ = 0;
  std::int32_t emitterMode_ = kVxParticleModeGravity;
  float mode_[8] = {};
  float startSize_ = 0;
  float startSizeVar_ = 0;
  float endSize_ = 0;
  float endSizeVar_ = 0;
  float life_ = 0;
  float lifeVar_ = 0;
  _vxColor4F startColor_{};
  _vxColor4F startColorVar_{};
  _vxColor4F endColor_{};
  _vxColor4F endColorVar_{};
  float startSpin_ = 0;
  float startSpinVar_ = 0;
  float endSpin_ = 0;
  float endSpinVar_ = 0;
  sVxParticle* particles_ = nullptr;  // C allocator, owned
  std::uint32_t totalParticles_ = 0;
  std::uint32_t particleCount_ = 0;
  std::uint32_t allocatedParticles_ = 0;
  float emissionRate_ = 0;
  float emitCounter_ = 0;
  Ref<VxTexture2D> texture_;
  _vxBlendFunc blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  bool opacityModifyRGB_ = false;
  std::int32_t positionType_ = kVxPositionTypeFree;
  bool autoRemoveOnFinish_ = false;
  std::uint32_t particleIdx_ = 0;
  VxParticleBatchNode* batchNode_ = nullptr;  // not held
  std::uint32_t atlasIndex_ = 0;
  bool transformSystemDirty_ = false;
};

// The texture file name of a description, taken relative to `folder` unless
// its folder part already is `folder`. Nothing for a name that is empty,
// absolute, starts with "~", holds a NUL byte or has a ".." component.
std::optional<std::string> vxParticleTextureName(std::string_view name, const std::string& folder);

// The picture of a description's "textureImageData": base64 of a zlib or gzip
// stream of a PNG or JPEG file. Nothing for text that does not decode, a
// stream that is corrupt or inflates beyond kVxParticleMaxEmbeddedImageBytes,
// or bytes the image decoder refuses.
std::optional<platform::DecodedImage> vxParticleEmbeddedImage(std::string_view base64);

// The particle count of a description's "maxParticles", within 0 and
// kVxParticleMaxTotal.
std::uint32_t vxParticleCountFromDictionary(const platform::Dict& dictionary);
