/*
 * Maps the progress over all loops to frames of an animation. Init turns the frames' delay units
 * into split times, fractions of one loop; nextFrame_ and executedLoops_ then track how far
 * playback has come. update shows the frames whose split time has been reached and rewinds
 * nextFrame_ when a new loop begins. The sprite's frame is kept at start if the animation asks for
 * it, and is put back only when stop is called.
 */
#include "engine/actions/VxAnimate.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "platform/foundation/NotificationCenter.h"

VxAnimate::VxAnimate() = default;
VxAnimate::~VxAnimate() = default;

Ref<VxAnimate> VxAnimate::actionWithAnimation(const Ref<VxAnimation>& animation) {
  auto action = make<VxAnimate>();
  return action->initWithAnimation(animation) ? action : nullptr;
}

bool VxAnimate::initWithAnimation(const Ref<VxAnimation>& animation) {
  if (!animation) return false;
  const float single = animation->duration();
  if (!VxActionInterval::initWithDuration(single * static_cast<float>(animation->loops()))) return false;
  nextFrame_ = 0;
  animation_ = animation;
  origFrame_ = nullptr;
  executedLoops_ = 0;

  const auto& frames = animation->frames();
  splitTimes_.clear();
  splitTimes_.reserve(frames.size());
  // Without delay units each frame counts as one unit, so the split times stay numbers.
  const bool unitless = !(animation->totalDelayUnits() > 0);
  const float total = unitless ? static_cast<float>(frames.size()) : animation->totalDelayUnits();
  // Without a positive loop duration the split times come straight from the units, which avoids
  // dividing by a zero single.
  const bool timed = single > 0 && !unitless;
  const float unit = timed ? single / total : 0;
  float accumulated = 0;
  for (const auto& frame : frames) {
    // Stored before the frame's own delay is added, so the first frame starts at 0. Units 1, 2, 1
    // with a total of 4 give 0, 0.25 and 0.75.
    splitTimes_.push_back(timed ? (accumulated * unit) / single : accumulated / total);
    accumulated += unitless ? 1.0f : (frame ? frame->delayUnits() : 0.0f);
  }
  return true;
}

void VxAnimate::setAnimation(const Ref<VxAnimation>& animation) {
  // Replaces only the animation: duration and split times stay as init computed them, which is why
  // update limits itself to the shorter of the two lists. Null is ignored.
  if (animation) animation_ = animation;
}

Ref<VxAction> VxAnimate::copy() const {
  return animation_ ? actionWithAnimation(animation_->copy()) : nullptr;
}

void VxAnimate::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  origFrame_ = nullptr;
  auto* sprite = dynamic_cast<VxSprite*>(target);
  if (sprite && animation_ && animation_->restoreOriginalFrame()) origFrame_ = sprite->displayFrame();
  nextFrame_ = 0;
  executedLoops_ = 0;
}

void VxAnimate::stop() {
  auto* sprite = dynamic_cast<VxSprite*>(target_);
  if (sprite && animation_ && animation_->restoreOriginalFrame() && origFrame_)
    sprite->setDisplayFrame(origFrame_);
  VxActionInterval::stop();
}

void VxAnimate::update(float t) {
  // Held for the whole update: an observer of the notification may remove the sprite or stop the action.
  const Ref<VxSprite> sprite(dynamic_cast<VxSprite*>(target_));
  if (!sprite || !animation_) return;
  // At t = 1 the loop arithmetic is skipped: the fraction would wrap to 0, whereas a plain 1 lets
  // the frames still left in the last loop be shown.
  if (t < 1.0f) {
    t *= static_cast<float>(animation_->loops());
    const auto loopNumber = static_cast<std::uint32_t>(t);
    // With 3 loops, t = 0.5 becomes 1.5: loop number 1, and 0.5 of the way through it.
    if (loopNumber > executedLoops_) {
      nextFrame_ = 0;
      executedLoops_++;
    }
    t = std::fmod(t, 1.0f);
  }

  // Hold the animation while frames are shown: an observer may replace it.
  const Ref<VxAnimation> animation = animation_;
  const auto& frames = animation->frames();
  const auto count = static_cast<std::int32_t>(std::min(frames.size(), splitTimes_.size()));
  for (std::int32_t i = nextFrame_; i < count; i++) {
    // Split times rise in frame order as long as no delay is negative, so the first one still
    // ahead ends the search. A long step can show several frames in one call.
    if (!(splitTimes_[static_cast<std::size_t>(i)] <= t)) break;
    const Ref<VxAnimationFrame> frame = frames[static_cast<std::size_t>(i)];
    // Advanced before the null check and the notification, so an empty entry is not visited again
    // and an update triggered by an observer does not repeat this frame.
    nextFrame_ = i + 1;
    if (!frame) continue;
    sprite->setDisplayFrame(Ref<VxSpriteFrame>(frame->spriteFrame()));
    if (frame->userInfo()) {
      platform::Notification notification;
      notification.name = kVxAnimationFrameDisplayedNotification;
      notification.value = *frame->userInfo();
      notification.object = sprite;
      platform::NotificationCenter::shared().post(notification);
      if (target_ != sprite.get()) break;  // stopped by an observer
    }
  }
}

Ref<VxFiniteTimeAction> VxAnimate::reverse() const {
  if (!animation_) return nullptr;
  VxAnimation::FrameList frames;
  const auto& original = animation_->frames();
  frames.reserve(original.size());
  for (auto it = original.rbegin(); it != original.rend(); ++it) {
    // Empty entries are dropped, so the reversed list can be shorter than the original.
    if (*it) frames.push_back((*it)->copy());
  }
  auto animation =
      VxAnimation::animationWithAnimationFrames(frames, animation_->delayPerUnit(), animation_->loops());
  if (!animation) return nullptr;
  // The factory call above takes no restore flag, so it is carried over separately.
  animation->setRestoreOriginalFrame(animation_->restoreOriginalFrame());
  return actionWithAnimation(animation);
}
