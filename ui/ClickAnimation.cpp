/*
 * Builds self-running effects out of engine actions. The frame makers load a folder, configure a
 * new node, start its actions and then add it to the layer; the sprite makers start a sprite's
 * movement first and attach it afterwards. Both kinds append an optional caller action, and the
 * one-shot sequences end with a removal step, so no owner has to track them. The looped flag is
 * what playAnimation reads to choose between repeating and removing, so it must be set before
 * playback starts.
 */
#include "ui/ClickAnimation.h"

#include <utility>

#include "engine/actions/VxAnimate.h"
#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxFadeOut.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/nodes/VxAnimation.h"
#include "ui/GameHooks.h"

namespace gameui {

namespace {

constexpr const char* kFrameName = "%d.png";
constexpr float kMoveWait = 1;
constexpr float kMoveTime = 1;
// Longer than the move, so a one-shot sprite reaches its end point halfway through the fade and
// finishes fading there.
constexpr float kFadeTime = 2;

// An action that takes the node it runs on off its parent.
Ref<VxFiniteTimeAction> removal() {
  // The block receives whichever node runs the action, which lets animations and plain sprites
  // share this last step.
  return VxCallBlockN::actionWithBlock([](VxNode* node) { ClickAnimation::removeSprBackCall(node); });
}

// [first, then...] without the missing ones.
Ref<VxFiniteTimeAction> sequence(std::vector<Ref<VxFiniteTimeAction>> actions) {
  // Callers may pass a null action, so gaps are dropped here while the order of the rest is kept.
  std::vector<Ref<VxFiniteTimeAction>> present;
  for (auto& action : actions) {
    if (action) present.push_back(std::move(action));
  }
  return VxSequence::actionWithArray(present);
}

}  // namespace

Ref<ClickAnimation> ClickAnimation::make(VxNode* layer, int z, int tag, bool tagged,
                                         const Ref<VxFiniteTimeAction>& call, CGPoint point, float scaleX,
                                         float scaleY, const std::string& path, bool loop) {
  const Frames frames = loadFileByFileFullPath(path, kFrameName);
  // Checked before a node is created, so an empty folder or a null layer leaves nothing behind.
  if (!layer || frames.empty()) return nullptr;
  auto animation = node();
  if (!animation) return nullptr;
  animation->setScaleX(scaleX);
  animation->setScaleY(scaleY);
  // Has to come before playAnimation, which reads the flag to decide whether to append the
  // removal.
  animation->setLooped(loop);
  animation->playAnimation(frames, kEffectDelay, call);
  if (tagged) {
    layer->addChild(animation, z, tag);
  } else {
    layer->addChild(animation, z);
  }
  animation->setPosition(point);
  return animation;
}

Ref<ClickAnimation> ClickAnimation::showInLayer(VxNode* layer, int z, int tag,
                                                const Ref<VxFiniteTimeAction>& call, CGPoint point,
                                                float scaleX, float scaleY, const std::string& path,
                                                bool loop) {
  return make(layer, z, tag, true, call, point, scaleX, scaleY, path, loop);
}

Ref<ClickAnimation> ClickAnimation::showInLayer(VxNode* layer, int z, int tag,
                                                const Ref<VxFiniteTimeAction>& call, CGPoint point,
                                                const std::string& path, bool loop) {
  return make(layer, z, tag, true, call, point, 1, 1, path, loop);
}

Ref<ClickAnimation> ClickAnimation::showInLayer(VxNode* layer, int tag, const Ref<VxFiniteTimeAction>& call,
                                                CGPoint point, const std::string& path, bool loop) {
  // Unit scale and the default z are filled in here; the tag still applies, so the caller can find
  // the node in the layer later.
  return make(layer, kDefaultZ, tag, true, call, point, 1, 1, path, loop);
}

Ref<ClickAnimation> ClickAnimation::showInLayer(VxNode* layer, CGPoint point, const std::string& path,
                                                bool loop) {
  const Frames frames = loadFileByFileFullPath(path, kFrameName);
  if (!layer || frames.empty()) return nullptr;
  auto animation = node();
  if (!animation) return nullptr;
  animation->setLooped(loop);
  // A loop has no caller action to weave in, so the base player's two-argument version does it. A
  // single run needs the override below, because that is what adds the removal; the null action is
  // skipped by sequence.
  if (loop) {
    animation->AnimationPlayer::playAnimation(frames, kEffectDelay);
  } else {
    animation->playAnimation(frames, kEffectDelay, nullptr);
  }
  layer->addChild(animation, kDefaultZ);
  animation->setPosition(point);
  return animation;
}

Ref<ClickAnimation> ClickAnimation::show(CGPoint point) {
  // A null map content ends in the layer check of showInLayer, so the result is then none.
  return showInLayer(gameHooks().mapContent(), point, kTapMarkerPath, false);
}

void ClickAnimation::playAnimation(const Frames& frames, float delay, const Ref<VxFiniteTimeAction>& call) {
  if (frames.empty()) return;
  // Set at once, so the node has a picture before the first action step runs.
  setDisplayFrame(frames.front());
  // Drops an earlier run, including its pending removal, which would otherwise take the node away
  // in the middle of the new one.
  stopAllActions();
  // A single frame is a still: neither the caller's action nor the removal is scheduled, and the
  // node stays until something else removes it.
  if (frames.size() < 2) return;
  auto animate = [&]() -> Ref<VxFiniteTimeAction> {
    return VxAnimate::actionWithAnimation(VxAnimation::animationWithSpriteFrames(frames, delay));
  };
  if (looped_) {
    Ref<VxFiniteTimeAction> cycle = sequence({animate(), call});
    // The repeat takes an interval action while sequence returns the wider finite-time type; if
    // the cast fails, nothing is run.
    if (auto interval = boost::dynamic_pointer_cast<VxActionInterval>(cycle)) {
      runAction(VxRepeatForever::actionWithAction(interval));
    }
  } else {
    // The removal stays last, so the caller's action runs while the node is still in its parent.
    // With 8 frames at 0.125 s the action comes after 1 s and the removal right behind it.
    runAction(sequence({animate(), call, removal()}));
  }
}

void ClickAnimation::touchSprBackCall(VxNode*) { removeFromParentAndCleanup(true); }

void ClickAnimation::removeSprBackCall(VxNode* node) {
  if (node) node->removeFromParentAndCleanup(true);
}

Ref<VxSprite> ClickAnimation::getSpriteWithSprite(const Ref<VxSprite>& sprite,
                                                  const Ref<VxFiniteTimeAction>& call, CGPoint start,
                                                  CGPoint end, bool loop) {
  if (!sprite) return nullptr;
  sprite->setPosition(start);
  if (loop) {
    // One cycle lasts 3 s plus the caller's action. In the first, the sprite already stands at the
    // start, so it rests for 2 s and then travels for 1 s; later cycles wait 1 s at the end point,
    // slide back in 1 s and go out again.
    Ref<VxFiniteTimeAction> cycle =
        sequence({VxDelayTime::actionWithDuration(kMoveWait), VxMoveTo::actionWithDuration(kMoveTime, start),
                  VxMoveTo::actionWithDuration(kMoveTime, end), call});
    if (auto interval = boost::dynamic_pointer_cast<VxActionInterval>(cycle)) {
      sprite->runAction(VxRepeatForever::actionWithAction(interval));
    }
  } else {
    // The spawn lasts as long as its longer part, the 2 s fade, so the caller's action runs 3 s
    // after the beginning and the sprite is removed after that.
    sprite->runAction(sequence({VxDelayTime::actionWithDuration(kMoveWait),
                                VxSpawn::actions(VxMoveTo::actionWithDuration(kMoveTime, end),
                                                 VxFadeOut::actionWithDuration(kFadeTime)),
                                call, removal()}));
  }
  return sprite;
}

Ref<VxSprite> ClickAnimation::getSpriteWithCall(const Ref<VxFiniteTimeAction>& call, CGPoint start,
                                                CGPoint end, const std::string& path, bool loop) {
  return getSpriteWithSprite(VxSprite::spriteWithFile(path), call, start, end, loop);
}

Ref<VxSprite> ClickAnimation::addSprite(VxNode* layer, int z, int tag, bool tagged,
                                        const Ref<VxSprite>& sprite) {
  // Passes on a sprite that was null or did not load, leaving the layer untouched.
  if (!sprite) return nullptr;
  if (tagged) {
    layer->addChild(sprite, z, tag);
  } else {
    layer->addChild(sprite, z);
  }
  return sprite;
}

Ref<VxSprite> ClickAnimation::showSpriteInLayer(VxNode* layer, int z, const Ref<VxFiniteTimeAction>& call,
                                                CGPoint start, CGPoint end, const Ref<VxSprite>& sprite,
                                                bool loop) {
  // Tested before the sprite is touched, so without a layer its position and actions stay as they
  // were.
  if (!layer) return nullptr;
  return addSprite(layer, z, 0, false, getSpriteWithSprite(sprite, call, start, end, loop));
}

Ref<VxSprite> ClickAnimation::showSpriteInLayer(VxNode* layer, int z, int tag,
                                                const Ref<VxFiniteTimeAction>& call, CGPoint start,
                                                CGPoint end, const Ref<VxSprite>& sprite, bool loop) {
  if (!layer) return nullptr;
  return addSprite(layer, z, tag, true, getSpriteWithSprite(sprite, call, start, end, loop));
}

Ref<VxSprite> ClickAnimation::showSpriteInLayer(VxNode* layer, int z, const Ref<VxFiniteTimeAction>& call,
                                                CGPoint start, CGPoint end, const std::string& path,
                                                bool loop) {
  // Returning here also spares loading the image when there is no layer to show it in.
  if (!layer) return nullptr;
  return addSprite(layer, z, 0, false, getSpriteWithCall(call, start, end, path, loop));
}

Ref<VxSprite> ClickAnimation::showSpriteInLayer(VxNode* layer, int z, int tag,
                                                const Ref<VxFiniteTimeAction>& call, CGPoint start,
                                                CGPoint end, const std::string& path, bool loop) {
  if (!layer) return nullptr;
  return addSprite(layer, z, tag, true, getSpriteWithCall(call, start, end, path, loop));
}

}  // namespace gameui
