/*
 * Builds, copies and describes single animation frames, each a sprite frame held with its delay
 * units and optional user info. The factory and copy() both go through initWithSpriteFrame, which
 * stores its arguments through the setters.
 */
#include "engine/nodes/VxAnimationFrame.h"

#include <fmt/format.h>

#include "engine/nodes/VxSpriteFrame.h"

// Defined here because the header just forward-declares VxSpriteFrame; destroying the Ref member
// needs the full type.
VxAnimationFrame::VxAnimationFrame() = default;
VxAnimationFrame::~VxAnimationFrame() = default;

Ref<VxAnimationFrame> VxAnimationFrame::frameWithSpriteFrame(const Ref<VxSpriteFrame>& spriteFrame,
                                                             float delayUnits,
                                                             std::optional<platform::Dict> userInfo) {
  auto frame = make<VxAnimationFrame>();
  // The initializer is virtual and reports success, so a false answer becomes a null Ref.
  return frame->initWithSpriteFrame(spriteFrame, delayUnits, std::move(userInfo)) ? frame : nullptr;
}

bool VxAnimationFrame::initWithSpriteFrame(const Ref<VxSpriteFrame>& spriteFrame, float delayUnits,
                                           std::optional<platform::Dict> userInfo) {
  setSpriteFrame(spriteFrame);
  setDelayUnits(delayUnits);
  setUserInfo(std::move(userInfo));
  return true;
}

void VxAnimationFrame::setSpriteFrame(const Ref<VxSpriteFrame>& spriteFrame) { spriteFrame_ = spriteFrame; }

Ref<VxAnimationFrame> VxAnimationFrame::copy() const {
  auto frame = make<VxAnimationFrame>();
  // The sprite frame is duplicated, so changing the copy's sprite frame leaves this one alone;
  // null stays null.
  Ref<VxSpriteFrame> spriteCopy = spriteFrame_ ? spriteFrame_->copy() : nullptr;
  return frame->initWithSpriteFrame(spriteCopy, delayUnits_, userInfo_) ? frame : nullptr;
}

std::string VxAnimationFrame::description() const {
  return fmt::format("<{} = {} | SpriteFrame = {}, delayUnits = {:0.2f} >", className(),
                     static_cast<const void*>(this), static_cast<const void*>(spriteFrame_.get()),
                     delayUnits_);
}
