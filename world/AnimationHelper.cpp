/*
 * Loads numbered frames into slots and hands them over as one list. A static starter tags a load,
 * lists it and runs the scan, which fills slots from the sprite-frame cache or asks the texture
 * cache for them; frameLoaded fills the rest, and both ways meet in checkComplete. The counters
 * collected_ and maxCount_ decide when a load is finished, while scanning_ holds that decision
 * back until the scan is over. The result may therefore run inside the starting call, before the
 * caller has the returned load.
 */
#include "world/AnimationHelper.h"

#include <algorithm>
#include <utility>

#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"

namespace {

int lastTag = 0;

std::vector<Ref<AnimationHelper>>& live() {
  static std::vector<Ref<AnimationHelper>> loads;
  return loads;
}

int nextTag() {
  // Tags run from 1 to kMaxTag and then wrap: after 32767 comes 1, so 0 remains the tag of a load
  // that no static call has started.
  lastTag = lastTag >= AnimationHelper::kMaxTag ? 1 : lastTag + 1;
  return lastTag;
}

}  // namespace

Ref<AnimationHelper> AnimationHelper::loadFileByFileFullPath(const std::string& path,
                                                             platform::Object* target, const Result& result) {
  auto helper = make<AnimationHelper>();
  helper->tag_ = nextTag();
  helper->target_ = target;
  helper->result_ = result;
  // Listed before the scan, because a scan with nothing to decode completes at once and takes the
  // load off the list; listed afterwards, it would stay there for good.
  live().push_back(helper);
  helper->loadFileByFileFullPath(path);
  return helper;
}

Ref<AnimationHelper> AnimationHelper::loadFileByFileFullPath(const std::string& folder,
                                                             const std::string& name,
                                                             platform::Object* target, const Result& result) {
  return loadFileByFileFullPath(folder + name, target, result);
}

const std::vector<Ref<AnimationHelper>>& AnimationHelper::liveLoads() { return live(); }

void AnimationHelper::detachTarget(const platform::Object* target) {
  if (!target) return;
  // A copy: a load may leave the list while the others are looked at.
  const std::vector<Ref<AnimationHelper>> loads = live();
  for (const auto& load : loads) {
    if (load->target_.lock().get() == target) load->target_.reset();
  }
}

void AnimationHelper::resetForTesting(int last) {
  lastTag = std::clamp(last, 0, kMaxTag);
  live().clear();
}

void AnimationHelper::loadFileByFileFullPath(const std::string& path) {
  removeFrames();
  maxCount_ = 0;
  collected_ = 0;
  // Without this flag, a texture that answers inside addImageAsync would make 1 of 1 frames look
  // complete while later files are still unscanned.
  scanning_ = true;
  if (!gameui::AnimationPlayer::frameName(path, 0).empty()) {
    VxSpriteFrameCache* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
    VxFileUtils* files = VxFileUtils::sharedFileUtils();
    Ref<AnimationHelper> self(this);
    for (int i = 0; i < gameui::AnimationPlayer::kMaxFrames; ++i) {
      const std::string key = gameui::AnimationPlayer::frameName(path, i);
      if (VxSpriteFrame* cached = cache->spriteFrameByName(key)) {
        frames_.emplace_back(cached);
        ++maxCount_;
        ++collected_;
        continue;
      }
      if (!files->fullPathForFilename(key)) break;
      // The empty slot keeps folder order whatever order decoding ends in: frame 2 may arrive
      // before frame 1 and still lands in frames_[2].
      const std::size_t slot = frames_.size();
      frames_.emplace_back();
      ++maxCount_;
      // A texture already cached answers at once, the others on a later turn.
      VxTextureCache::sharedTextureCache()->addImageAsync(
          key, [self, slot, key](VxTexture2D* texture) { self->frameLoaded(slot, key, texture); });
    }
  }
  scanning_ = false;
  checkComplete();
}

void AnimationHelper::frameLoaded(std::size_t slot, const std::string& key, VxTexture2D* texture) {
  if (isComplete_ || slot >= frames_.size()) return;
  if (texture) {
    auto frame = VxSpriteFrame::frameWithTexture(Ref<VxTexture2D>(texture),
                                                 CGRect{CGPoint{0, 0}, texture->contentSize()});
    if (frame) VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, key);
    frames_[slot] = frame;
  }
  // A picture that does not decode still counts as in: the folder ends
  // before it.
  ++collected_;
  checkComplete();
}

void AnimationHelper::checkComplete() {
  if (scanning_ || isComplete_ || collected_ < maxCount_) return;
  isComplete_ = true;
  Frames delivered;
  for (const auto& frame : frames_) {
    // With slots 0, 1, empty, 3, only frames 0 and 1 are delivered.
    if (!frame) break;
    delivered.push_back(frame);
  }
  // Held until the end: the list may hold the last reference.
  Ref<AnimationHelper> self(this);
  const Ref<platform::Object> target = target_.lock();
  // Target, result and list entry are cleared before the call, so a result that starts another
  // load finds this one finished.
  const Result result = std::move(result_);
  target_.reset();
  result_ = Result();
  removeFrames();
  auto& loads = live();
  loads.erase(std::remove(loads.begin(), loads.end(), self), loads.end());
  if (target && result) result(target.get(), delivered);
}

void AnimationHelper::removeFrames() { frames_.clear(); }
