/*
 * Builds looping emoticon sprites when the layer enters the scene, using frames from a shared list
 * whose users are counted across layers. Entering takes one use of the list and turns the stored
 * placements into child sprites. Leaving gives that use back and drops the placements, so a later
 * entry adds no second set unless new ones are set.
 */
#include "ui/BrowLayer.h"

#include <cmath>

#include "engine/actions/VxAnimate.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "ui/StringSprite.h"

namespace gameui {
namespace {

int frameListUsers = 0;
constexpr float kFrameDelay = 0.1f;
constexpr int kFrameLimit = 32767;

std::string frameName(int number, int index) {
  return "face" + std::to_string(number) + "_" + std::to_string(index) + ".png";
}

}  // namespace

void ChatFrameList::retain() {
  ++frameListUsers;
  VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kPath);
}

void ChatFrameList::release() {
  // A release without a matching retain is ignored; a count of -1 would make the next retain and
  // release pair miss zero and skip the unload.
  if (frameListUsers == 0) return;
  if (--frameListUsers == 0) VxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kPath);
}

int ChatFrameList::users() { return frameListUsers; }

Ref<BrowLayer> BrowLayer::create(CGSize size, std::optional<std::vector<EmoticonPlacement>> brows, int clip) {
  auto layer = makeNode<BrowLayer>();
  if (!layer) return nullptr;
  layer->setContentSize(size);
  layer->setClipHeight(static_cast<float>(clip));
  layer->setBrows(std::move(brows));
  return layer;
}

void BrowLayer::onEnter() {
  VxLayer::onEnter();
  // The flag ties one use to this layer, so onExit gives back exactly what was taken here.
  if (!holdsFrames_) {
    ChatFrameList::retain();
    holdsFrames_ = true;
  }
  if (!brows_) return;
  auto* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  const bool pad = StringSprite::isPad();
  for (const EmoticonPlacement& brow : *brows_) {
    const float x = std::trunc(brow.x);
    // Both steps cut to whole points: y 50.7 with clip 20 gives 30, and the raise then makes it
    // 32.5 off a pad.
    const float y = std::trunc(std::trunc(brow.y) - clipHeight_);
    VxSpriteFrame* first = cache->spriteFrameByName(frameName(brow.number, 1));
    if (!first) continue;  // an emoticon without frames shows nothing
    auto sprite = VxSprite::spriteWithSpriteFrame(Ref<VxSpriteFrame>(first));
    if (!sprite) continue;
    VxAnimation::SpriteFrameList frames;
    // The first gap ends the animation: with frames 1, 2 and 4 present, two are played.
    for (int i = 1; i < kFrameLimit; ++i) {
      VxSpriteFrame* frame = cache->spriteFrameByName(frameName(brow.number, i));
      if (!frame) break;
      frames.push_back(Ref<VxSpriteFrame>(frame));
    }
    auto animate =
        VxAnimate::actionWithAnimation(VxAnimation::animationWithSpriteFrames(frames, kFrameDelay));
    auto sequence = VxSequence::actionWithArray(std::vector<Ref<VxFiniteTimeAction>>{animate});
    if (auto interval = cast<VxActionInterval>(sequence)) {
      sprite->runAction(VxRepeatForever::actionWithAction(interval));
    }
    sprite->setAnchorPoint(CGPoint{0.5f, 0});
    sprite->setPosition(CGPoint{x, y + spriteRaise(pad)});
    addChild(sprite);
  }
}

void BrowLayer::onExit() {
  if (holdsFrames_) {
    ChatFrameList::release();
    holdsFrames_ = false;
  }
  brows_.reset();
  VxLayer::onExit();
}

}  // namespace gameui
