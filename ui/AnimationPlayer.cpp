/*
 * Plays numbered picture files as frame animations, read either at once or in the background. Each
 * path looks in the sprite-frame cache first and stores what it decodes there. A background load
 * gives every file found a slot, fills the slots as textures arrive, and ends in finishLoad, which
 * plays the frames or parks them in waitingFrames_ until onEnter. load_ names the current load, so
 * starting another or running cleanup makes an older one's results count for nothing.
 */
#include "ui/AnimationPlayer.h"

#include <utility>

#include "engine/actions/VxAnimate.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/WeakRef.h"
#include "ui/GameHooks.h"

namespace gameui {

namespace {

// A frame of the whole picture, kept in the sprite-frame cache under `key`.
Ref<VxSpriteFrame> cacheFrame(const std::string& key, const Ref<VxTexture2D>& texture) {
  // No texture gives null, which the direct scan takes as the end of the folder and a background
  // load keeps as an empty slot.
  if (!texture) return nullptr;
  auto frame = VxSpriteFrame::frameWithTexture(texture, CGRect{CGPoint{0, 0}, texture->contentSize()});
  if (frame) VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, key);
  return frame;
}

}  // namespace

// One background load: a slot per frame file found, filled as the textures
// arrive on the main thread.
struct AnimationPlayer::Load {
  // Slots keep the frames in index order even when textures arrive out of order.
  std::vector<Ref<VxSpriteFrame>> slots;
  std::size_t waiting = 0;
  // Set once the loop over the files is over. Until then `waiting` may fall to 0 early: if frame 0
  // calls back at once it goes 1 to 0, and finishing there would play that frame alone.
  bool scanned = false;
};

Ref<AnimationPlayer> AnimationPlayer::makeViewer() {
  auto viewer = gameHooks().makeAnimationViewer();
  return viewer ? viewer : node();
}

// Expands the format by hand, refusing what it does not know. With index 3, "%d.png" gives "3.png"
// and "%d%%" gives "3%", while "%02d.png", "%d_%d" and a trailing "%" give an empty string.
std::string AnimationPlayer::frameName(const std::string& format, int index) {
  std::string name;
  int integers = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      name += format[i];
      continue;
    }
    if (i + 1 >= format.size()) return {};
    const char conversion = format[++i];
    if (conversion == '%') {
      name += '%';
    } else if (conversion == 'd' && ++integers == 1) {
      name += std::to_string(index);
    } else {
      return {};
    }
  }
  // A format without "%d" would give the same name for each index, and the scans would then find
  // that one file again up to kMaxFrames times.
  return integers == 1 ? name : std::string();
}

AnimationPlayer::Frames AnimationPlayer::loadFileByFileFullPath(const std::string& folder,
                                                                const std::string& name) {
  Frames frames;
  if (frameName(name, 0).empty()) return frames;
  VxSpriteFrameCache* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  for (int i = 0; i < kMaxFrames; ++i) {
    const std::string key = folder + frameName(name, i);
    Ref<VxSpriteFrame> frame(cache->spriteFrameByName(key));
    // A name that is no file gives no texture: the folder ends there.
    if (!frame) frame = cacheFrame(key, VxTextureCache::sharedTextureCache()->addImage(key));
    if (!frame) break;
    frames.push_back(std::move(frame));
  }
  return frames;
}

void AnimationPlayer::onEnter() {
  VxSprite::onEnter();
  if (waitingFrames_.empty()) return;
  // Moved to a local because playAnimation clears waitingFrames_ before it reads its argument;
  // passing the member itself would hand it a list that empties under it.
  Frames frames = std::move(waitingFrames_);
  waitingFrames_.clear();
  AnimationPlayer::playAnimation(frames, kEffectDelay);
}

void AnimationPlayer::cleanup() {
  // Callbacks still to come hold their own Load, which no longer equals load_, so finishLoad
  // ignores them.
  load_ = nullptr;
  waitingFrames_.clear();
  VxSprite::cleanup();
}

void AnimationPlayer::playAnimation(const Frames& frames, float delay) {
  if (frames.empty()) return;
  // Frames parked by an earlier load must not replace this animation when the node enters.
  waitingFrames_.clear();
  // A loop left running would go on setting its own frames against the new one.
  stopAllActions();
  setDisplayFrame(frames.front());
  if (frames.size() < 2) return;
  auto animate = VxAnimate::actionWithAnimation(VxAnimation::animationWithSpriteFrames(frames, delay));
  if (animate) runAction(VxRepeatForever::actionWithAction(animate));
}

void AnimationPlayer::playAnimation(const Frames& frames, float delay, const Ref<VxFiniteTimeAction>& call) {
  if (frames.empty()) return;
  waitingFrames_.clear();
  setDisplayFrame(frames.front());
  stopAllActions();
  // A single frame is a still picture: nothing runs, and `call` is not run either.
  if (frames.size() < 2) return;
  Ref<VxFiniteTimeAction> animate =
      VxAnimate::actionWithAnimation(VxAnimation::animationWithSpriteFrames(frames, delay));
  if (!animate) return;
  runAction(call ? VxSequence::actions(animate, call) : animate);
}

void AnimationPlayer::showAnimationByPathForever(const std::string& path) {
  auto load = std::make_shared<Load>();
  // Replaced before the path is checked, so even a path without frames drops the load before it.
  load_ = load;
  waitingFrames_.clear();
  if (!frameName(path, 0).empty()) {
    VxSpriteFrameCache* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
    VxFileUtils* files = VxFileUtils::sharedFileUtils();
    // The callbacks hold the node weakly; a strong reference would keep it alive until the last
    // texture arrived.
    platform::WeakRef<AnimationPlayer> self(this);
    for (int i = 0; i < kMaxFrames; ++i) {
      const std::string key = frameName(path, i);
      // A cached frame fills its slot without being waited for. With 0 cached and 1 and 2 only on
      // disk, there are three slots and `waiting` is 2.
      if (VxSpriteFrame* cached = cache->spriteFrameByName(key)) {
        load->slots.emplace_back(cached);
        continue;
      }
      if (!files->fullPathForFilename(key)) break;
      const std::size_t slot = load->slots.size();
      load->slots.emplace_back();
      ++load->waiting;
      // A cached texture calls back at once, others on a later turn.
      VxTextureCache::sharedTextureCache()->addImageAsync(key, [self, load, slot, key](VxTexture2D* texture) {
        if (auto player = self.lock()) player->frameLoaded(load, slot, key, texture);
      });
    }
  }
  load->scanned = true;
  // Covers the loads no later callback will finish: all frames cached, all called back during the
  // loop, or none found.
  if (load->waiting == 0) finishLoad(load);
}

void AnimationPlayer::frameLoaded(const std::shared_ptr<Load>& load, std::size_t slot, const std::string& key,
                                  VxTexture2D* texture) {
  // Runs for a replaced load too, so its pictures still reach the frame cache although they are
  // not played.
  if (slot < load->slots.size()) load->slots[slot] = cacheFrame(key, Ref<VxTexture2D>(texture));
  if (load->waiting > 0) --load->waiting;
  if (load->scanned && load->waiting == 0) finishLoad(load);
}

void AnimationPlayer::finishLoad(const std::shared_ptr<Load>& load) {
  if (load_ != load) return;  // replaced by a newer load
  load_ = nullptr;
  // Frames up to the first that did not load.
  Frames frames;
  // Slots a, b, empty, d give a and b: playing on past a gap would skip a step of the animation.
  for (auto& frame : load->slots) {
    if (!frame) break;
    frames.push_back(std::move(frame));
  }
  if (frames.empty()) return;
  // Off the scene an action would wait in the action manager, holding the
  // node; the frames wait here instead until the node enters.
  if (!isRunning()) {
    waitingFrames_ = std::move(frames);
    return;
  }
  // The qualified name calls this class's version, passing by any override in a subclass.
  AnimationPlayer::playAnimation(frames, kEffectDelay);
}

}  // namespace gameui
