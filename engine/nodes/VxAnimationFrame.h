#pragma once
// One frame of an animation: a sprite frame shown for a number of delay units,
// optionally carrying user info that the animate action posts with
// kVxAnimationFrameDisplayedNotification each time it shows the frame.

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class VxSpriteFrame;

// Posted by the animate action, with the sprite as the sender and the frame's
// user info as the payload, when it shows a frame that has user info.
inline constexpr const char* kVxAnimationFrameDisplayedNotification = "VxAnimationFrameDisplayedNotification";

class VxAnimationFrame : public platform::Object {
 public:
  VxAnimationFrame();
  ~VxAnimationFrame() override;

  // A frame made by initWithSpriteFrame; null when it refuses.
  static Ref<VxAnimationFrame> frameWithSpriteFrame(const Ref<VxSpriteFrame>& spriteFrame, float delayUnits,
                                                    std::optional<platform::Dict> userInfo);

  // Stores the three values. The sprite frame may be null.
  virtual bool initWithSpriteFrame(const Ref<VxSpriteFrame>& spriteFrame, float delayUnits,
                                   std::optional<platform::Dict> userInfo);

  // A new frame with a copy of the sprite frame, the same delay units and a
  // copy of the user info.
  virtual Ref<VxAnimationFrame> copy() const;

  VxSpriteFrame* spriteFrame() const { return spriteFrame_.get(); }
  void setSpriteFrame(const Ref<VxSpriteFrame>& spriteFrame);
  float delayUnits() const { return delayUnits_; }
  void setDelayUnits(float delayUnits) { delayUnits_ = delayUnits; }
  // Empty when the frame carries no user info.
  const std::optional<platform::Dict>& userInfo() const { return userInfo_; }
  void setUserInfo(std::optional<platform::Dict> userInfo) { userInfo_ = std::move(userInfo); }

  // "<VxAnimationFrame = 0x... | SpriteFrame = 0x..., delayUnits = 1.00 >".
  std::string description() const override;

 private:
  Ref<VxSpriteFrame> spriteFrame_;
  float delayUnits_ = 0;
  std::optional<platform::Dict> userInfo_;
};
