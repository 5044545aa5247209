#pragma once
// A sequence of animation frames with the length of one delay unit in seconds,
// a loop count and whether the sprite gets its original picture back when the
// animation stops. The animate action plays it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/VxAnimationFrame.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxSpriteFrame;
class VxTexture2D;

class VxAnimation : public platform::Object {
 public:
  using SpriteFrameList = std::vector<Ref<VxSpriteFrame>>;
  using FrameList = std::vector<Ref<VxAnimationFrame>>;

  VxAnimation();
  ~VxAnimation() override;

  // Animations made by the initialisers of the same shape; null when they refuse.
  static Ref<VxAnimation> animation();
  static Ref<VxAnimation> animationWithSpriteFrames(const SpriteFrameList& frames);
  static Ref<VxAnimation> animationWithSpriteFrames(const SpriteFrameList& frames, float delay);
  static Ref<VxAnimation> animationWithAnimationFrames(const FrameList& frames, float delayPerUnit,
                                                       std::uint32_t loops);

  // No frames, no delay.
  virtual bool init();
  // Delay 0.
  virtual bool initWithSpriteFrames(const SpriteFrameList& frames);
  // One frame of 1 delay unit per sprite frame, in order; `delay` seconds per
  // unit; 1 loop; the original frame is not restored.
  virtual bool initWithSpriteFrames(const SpriteFrameList& frames, float delay);
  // Holds the given frames themselves (not copies); the total is the sum of
  // their delay units; the original frame is not restored.
  virtual bool initWithAnimationFrames(const FrameList& frames, float delayPerUnit, std::uint32_t loops);

  // Appends a frame of 1 delay unit without user info; the total grows by 1.
  void addSpriteFrame(const Ref<VxSpriteFrame>& frame);
  // Appends a frame of the whole image, loaded through the texture cache; a
  // frame without texture and of zero size when the image does not load.
  void addSpriteFrameWithFilename(const std::string& filename);
  // Appends a frame of `rect` (points) of the texture.
  void addSpriteFrameWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect);

  // Older names of the SpriteFrame forms above.
  static Ref<VxAnimation> animationWithFrames(const SpriteFrameList& frames) {
    return animationWithSpriteFrames(frames);
  }
  static Ref<VxAnimation> animationWithFrames(const SpriteFrameList& frames, float delay) {
    return animationWithSpriteFrames(frames, delay);
  }
  bool initWithFrames(const SpriteFrameList& frames) { return initWithSpriteFrames(frames); }
  bool initWithFrames(const SpriteFrameList& frames, float delay) {
    return initWithSpriteFrames(frames, delay);
  }
  void addFrame(const Ref<VxSpriteFrame>& frame) { addSpriteFrame(frame); }
  void addFrameWithFilename(const std::string& filename) { addSpriteFrameWithFilename(filename); }
  void addFrameWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
    addSpriteFrameWithTexture(texture, rect);
  }

  // A new animation with its own frame list holding the same frame objects,
  // the same delay per unit, loops and restore flag.
  virtual Ref<VxAnimation> copy() const;

  // Seconds of one loop: totalDelayUnits x delayPerUnit.
  float duration() const { return totalDelayUnits_ * delayPerUnit_; }

  const FrameList& frames() const { return frames_; }
  // Replaces the list; totalDelayUnits is not recomputed.
  void setFrames(FrameList frames) { frames_ = std::move(frames); }
  // Computed by the initialisers and grown by the addSpriteFrame family only.
  float totalDelayUnits() const { return totalDelayUnits_; }
  float delayPerUnit() const { return delayPerUnit_; }
  void setDelayPerUnit(float delayPerUnit) { delayPerUnit_ = delayPerUnit; }
  bool restoreOriginalFrame() const { return restoreOriginalFrame_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  std::uint32_t loops() const { return loops_; }
  void setLoops(std::uint32_t loops) { loops_ = loops; }

  // "<VxAnimation = 0x... | frames=5, totalDelayUnits=5.000000, delayPerUnit=0.100000, loops=1>".
  std::string description() const override;

 private:
  FrameList frames_;
  float totalDelayUnits_ = 0;
  float delayPerUnit_ = 0;
  bool restoreOriginalFrame_ = false;
  std::uint32_t loops_ = 0;
};
