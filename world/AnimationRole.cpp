/*
 * Drives a role's picture from its action, direction, suit and mount. showStand, showRuning,
 * showSit and setRoleDir end in loadActionFrames, which plays decoded frames at once or starts a
 * background load that returns through didLoadActionFrames. Both ways use playAnimation, which
 * gives run frames to the checkRuning timer and other frames to an action. isHasRole_ gates this:
 * showFigureFolder turns it on and showBase turns it off, so frames are neither loaded nor stepped
 * while the placeholder stands for the role.
 */
#include "world/AnimationRole.h"

#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "world/AnimationHelper.h"

namespace {

constexpr const char* kRoleFolder = "images/animations/role";

}  // namespace

std::string AnimationRole::packName(int roleId, int suitId) {
  return suitId >= 1 ? fmt::format("r{}_{}", roleId, suitId) : fmt::format("r{}", roleId);
}

std::string AnimationRole::actionFolder(int roleId, int suitId, int action, int dir, bool onCar) {
  const std::string pack = packName(roleId, suitId);
  // Sitting is tested first, so a mount does not change it. Role 3 without a suit, running on a
  // mount in direction 5, gives images/animations/role/r3/1/5/.
  if (action == kSit) return fmt::format("{}/{}/{}/", kRoleFolder, pack, kSit);
  return fmt::format("{}/{}/{}/{}/", kRoleFolder, pack, onCar ? kStand : action, dir);
}

void AnimationRole::onEnter() {
  AnimationViewer::onEnter();
  roleAction_ = kStand;
  roleDir_ = 5;
  setAnchorPoint(CGPoint{0.5f, 0});
  runIndex_ = 0;
  runFrames_.clear();
  schedule(VX_SEL(AnimationRole::checkRuning), kActionDelay);
}

void AnimationRole::onExit() {
  runFrames_.clear();
  unschedule(VX_SEL(AnimationRole::checkRuning));
  AnimationViewer::onExit();
}

void AnimationRole::showRole() { showFigure(false); }

std::string AnimationRole::figureName() const {
  return roleId_ == 0 ? std::string() : packName(roleId_, suitId_);
}

void AnimationRole::showFigureFolder(const std::string& /*path*/) {
  // Must come first: it sets isHasRole_, without which loadActionFrames returns at once.
  removeBase();
  loadActionFrames();
  updateParent();
}

void AnimationRole::showNoFigure() {
  showBase();
  updateParent();
}

void AnimationRole::showSuit(int suitId) {
  if (suitId == suitId_) return;
  suitId_ = suitId;
  showRole();
}

std::optional<AnimationRole::Frames> AnimationRole::decodedActionFrames(const std::string& folder) {
  // Not held: frames the cache lets go are not kept alive here.
  static std::unordered_map<std::string, std::vector<platform::WeakRef<VxSpriteFrame>>> remembered;
  VxSpriteFrameCache* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  // Frame 0 stands for the whole folder: if the cache does not hold it, the pictures count as not
  // decoded.
  VxSpriteFrame* first = cache->spriteFrameByName(folder + "0.png");
  if (!first) return std::nullopt;
  if (auto found = remembered.find(folder); found != remembered.end()) {
    Frames frames;
    frames.reserve(found->second.size());
    for (const auto& weak : found->second) {
      Ref<VxSpriteFrame> frame = weak.lock();
      if (!frame) break;
      frames.push_back(std::move(frame));
    }
    // A lost frame makes the counts differ, and a first frame the cache has since replaced no
    // longer matches the remembered one; either way the entry is rebuilt. Stored lists are never
    // empty and the counts are compared first, so front() always has a frame to return.
    if (frames.size() == found->second.size() && frames.front().get() == first) return frames;
    remembered.erase(found);
  }
  // Decoded before: every frame is cached (or decodes now, when the cache
  // kept only some).
  Frames frames = loadFileByFileFullPath(folder, "%d.png");
  if (!frames.empty()) remembered[folder].assign(frames.begin(), frames.end());
  return frames;
}

void AnimationRole::loadActionFrames() {
  if (!isHasRole_) return;
  // An older action's pictures no longer play when they are in.
  checkRemoveHelp();
  const std::string folder = actionFolder(roleId_, suitId_, roleAction_, roleDir_, onCar_);
  if (auto frames = decodedActionFrames(folder)) {
    playAnimation(*frames);
    return;
  }
  // A load that finishes inside this call has already run didLoadActionFrames; setHelp then keeps
  // nothing for it.
  setHelp(AnimationHelper::loadFileByFileFullPath(folder, "%d.png", this,
                                                  VX_SEL(AnimationRole::didLoadActionFrames)));
}

void AnimationRole::didLoadActionFrames(const Frames& frames) {
  setHelp(nullptr);
  // The figure may have gone back to the placeholder while the pictures decoded.
  if (!isHasRole_) return;
  playAnimation(frames);
  // Frames that arrive after showing tell the parent as the shown ones did:
  // the name above the figure follows the figure's height.
  if (!frames.empty()) setContentSize(frames.front()->rect().size);
  updateParent();
}

void AnimationRole::playAnimation(const Frames& frames) {
  if (frames.empty()) return;
  // runIndex_ is left alone, so a turn in mid-run goes on from the same step: at index 4 the new
  // direction shows its frame 4.
  runFrames_.clear();
  if (roleAction_ == kRun) {
    setContentSize(frames.front()->rect().size);
    runFrames_ = frames;
  } else {
    AnimationPlayer::playAnimation(frames, kActionDelay);
  }
}

void AnimationRole::checkRuning(float) {
  if (!isHasRole_ || roleAction_ != kRun || runFrames_.empty()) return;
  // The index stands one past the end after the last frame, and a new direction may have fewer
  // frames: index 6 of 6 starts again at 0.
  if (runIndex_ < 0 || runIndex_ >= static_cast<int>(runFrames_.size())) runIndex_ = 0;
  setDisplayFrame(runFrames_[static_cast<std::size_t>(runIndex_)]);
  ++runIndex_;
}

void AnimationRole::showStand() {
  if (roleAction_ == kStand) return;
  roleAction_ = kStand;
  stopAllActions();
  loadActionFrames();
}

void AnimationRole::showRuning() {
  if (roleAction_ == kRun) return;
  roleAction_ = kRun;
  stopAllActions();
  runIndex_ = 0;
  loadActionFrames();
}

void AnimationRole::showSit() {
  if (roleAction_ == kSit) return;
  roleAction_ = kSit;
  stopAllActions();
  runIndex_ = 0;
  loadActionFrames();
}

void AnimationRole::setRoleDir(int dir) {
  if (dir < 1 || dir > 8 || dir == roleDir_) return;
  roleDir_ = dir;
  loadActionFrames();
}

void AnimationRole::setScaleX(float scale) { AnimationViewer::setScaleX(scale < 0 ? -1.0f : 1.0f); }

CGSize AnimationRole::contentSize() const {
  if (const VxSprite* shown = placeholder())
    return CGSize{shown->contentSize().width, placeholderHeight(shown)};
  return AnimationViewer::contentSize();
}

void AnimationRole::updateParent() {
  if (auto* owner = dynamic_cast<Owner*>(parent())) owner->updateViewer();
}

void AnimationRole::showBase() {
  showPlaceholder();
  runFrames_.clear();
  stopAllActions();
  // The viewer itself draws the figure, so its last frame must be cleared or it would show
  // together with the placeholder.
  setTexture(nullptr);
  setTextureRect(CGRect{});
  isHasRole_ = false;
}

void AnimationRole::removeBase() {
  removePlaceholder();
  isHasRole_ = true;
}
