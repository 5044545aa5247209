/*
 * Builds the frame list of an animation and keeps the total of its delay units beside it. The
 * sprite frame initialisers wrap each picture in a frame of 1 unit, while the animation frame one
 * takes finished frames and adds up their units. The add methods append and raise the total in the
 * same step, because duration() multiplies that total and never looks at the frames.
 */
#include "engine/nodes/VxAnimation.h"

#include <fmt/format.h>

#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"

VxAnimation::VxAnimation() = default;
VxAnimation::~VxAnimation() = default;

Ref<VxAnimation> VxAnimation::animation() {
  auto made = make<VxAnimation>();
  return made->init() ? made : nullptr;
}

Ref<VxAnimation> VxAnimation::animationWithSpriteFrames(const SpriteFrameList& frames) {
  auto made = make<VxAnimation>();
  return made->initWithSpriteFrames(frames) ? made : nullptr;
}

Ref<VxAnimation> VxAnimation::animationWithSpriteFrames(const SpriteFrameList& frames, float delay) {
  auto made = make<VxAnimation>();
  return made->initWithSpriteFrames(frames, delay) ? made : nullptr;
}

Ref<VxAnimation> VxAnimation::animationWithAnimationFrames(const FrameList& frames, float delayPerUnit,
                                                           std::uint32_t loops) {
  auto made = make<VxAnimation>();
  return made->initWithAnimationFrames(frames, delayPerUnit, loops) ? made : nullptr;
}

bool VxAnimation::init() { return initWithSpriteFrames({}, 0); }

bool VxAnimation::initWithSpriteFrames(const SpriteFrameList& frames) {
  return initWithSpriteFrames(frames, 0);
}

// Writes every field, so a used animation can be initialised again and starts afresh.
bool VxAnimation::initWithSpriteFrames(const SpriteFrameList& frames, float delay) {
  loops_ = 1;
  delayPerUnit_ = delay;
  frames_.clear();
  frames_.reserve(frames.size());
  totalDelayUnits_ = 0;
  for (const auto& spriteFrame : frames) {
    frames_.push_back(VxAnimationFrame::frameWithSpriteFrame(spriteFrame, 1, std::nullopt));
    totalDelayUnits_++;
  }
  restoreOriginalFrame_ = false;
  return true;
}

bool VxAnimation::initWithAnimationFrames(const FrameList& frames, float delayPerUnit, std::uint32_t loops) {
  delayPerUnit_ = delayPerUnit;
  loops_ = loops;
  frames_ = frames;
  totalDelayUnits_ = 0;
  for (const auto& frame : frames_) {
    // A null frame stays in the list but adds nothing. Units of 1, 2 and 0.5 make 3.5, which at
    // 0.1 seconds per unit lasts 0.35 seconds.
    if (frame) totalDelayUnits_ += frame->delayUnits();
  }
  restoreOriginalFrame_ = false;
  return true;
}

void VxAnimation::addSpriteFrame(const Ref<VxSpriteFrame>& frame) {
  frames_.push_back(VxAnimationFrame::frameWithSpriteFrame(frame, 1, std::nullopt));
  totalDelayUnits_++;
}

void VxAnimation::addSpriteFrameWithFilename(const std::string& filename) {
  Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(filename);
  CGRect rect{};
  // The size is in points, as the frame's rect is; after a failed load the rect stays zero.
  if (texture) rect.size = texture->contentSize();
  addSpriteFrame(VxSpriteFrame::frameWithTexture(texture, rect));
}

void VxAnimation::addSpriteFrameWithTexture(const Ref<VxTexture2D>& texture, const CGRect& rect) {
  addSpriteFrame(VxSpriteFrame::frameWithTexture(texture, rect));
}

Ref<VxAnimation> VxAnimation::copy() const {
  auto made = make<VxAnimation>();
  // The total is summed anew from the frames, so it can differ from the source's total if
  // setFrames was used there.
  if (!made->initWithAnimationFrames(frames_, delayPerUnit_, loops_)) return nullptr;
  // Must follow the initialiser, which sets the flag to false.
  made->setRestoreOriginalFrame(restoreOriginalFrame_);
  return made;
}

std::string VxAnimation::description() const {
  // The cast is needed because fmt formats void pointers, not pointers to a class.
  return fmt::format("<{} = {} | frames={}, totalDelayUnits={:f}, delayPerUnit={:f}, loops={}>", className(),
                     static_cast<const void*>(this), frames_.size(), totalDelayUnits_, delayPerUnit_, loops_);
}
