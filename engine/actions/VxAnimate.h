#pragma once
// Plays a frame animation on a sprite: switches the sprite's display frame as
// time passes, every frame once per loop and in order, posting
// kVxAnimationFrameDisplayedNotification for each shown frame that carries
// user info.

#include <cstdint>
#include <vector>

#include "engine/actions/VxActionInterval.h"

class VxAnimation;
class VxSpriteFrame;

class VxAnimate : public VxActionInterval {
 public:
  VxAnimate();
  ~VxAnimate() override;

  static Ref<VxAnimate> actionWithAnimation(const Ref<VxAnimation>& animation);
  // Duration = one loop's duration x loops. A null animation is refused.
  virtual bool initWithAnimation(const Ref<VxAnimation>& animation);

  // Older forms: around a copy of `animation` whose restore flag is set to
  // `restoreOriginalFrame`; with a duration, the copy's delay per unit is also
  // `duration` / the number of frames (kept for an animation without frames).
  // The animation passed in is not changed.
  static Ref<VxAnimate> actionWithAnimation(const Ref<VxAnimation>& animation, bool restoreOriginalFrame);
  static Ref<VxAnimate> actionWithDuration(float duration, const Ref<VxAnimation>& animation,
                                           bool restoreOriginalFrame);
  bool initWithAnimation(const Ref<VxAnimation>& animation, bool restoreOriginalFrame);
  using VxActionInterval::initWithDuration;
  bool initWithDuration(float duration, const Ref<VxAnimation>& animation, bool restoreOriginalFrame);

  // Around a copy of the animation.
  Ref<VxAction> copy() const override;
  // Keeps the sprite's current frame when the animation restores it.
  void startWithTarget(platform::Object* target) override;
  // Gives the kept frame back when the animation restores it.
  void stop() override;
  void update(float t) override;
  // The frames (copies) in reverse order, same delay per unit, loops and restore flag.
  Ref<VxFiniteTimeAction> reverse() const override;

  VxAnimation* animation() const { return animation_.get(); }
  void setAnimation(const Ref<VxAnimation>& animation);

  // The moment each frame starts, as a fraction of one loop.
  const std::vector<float>& splitTimes() const { return splitTimes_; }

 private:
  std::vector<float> splitTimes_;
  std::int32_t nextFrame_ = 0;
  Ref<VxAnimation> animation_;
  Ref<VxSpriteFrame> origFrame_;
  std::uint32_t executedLoops_ = 0;
};
