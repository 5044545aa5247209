/*
 * Plays the cast and the reel-in on the rods of a fishing ground and reports each end to the
 * target. showStart and showStop take the screen lock, show picks the rods, and fishCallback
 * finishes the step, whether a rod calls it or show does because nothing could play. The
 * receiver's call is used up at each end, so it has to be set again before the next animation.
 */
#include "minigames/FishGear.h"

#include <algorithm>

#include "minigames/FishGearViewer.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"

CGPoint FishGear::spotPoint(const CGRect& spot) {
  const float scale = gameui::onPad() ? 1.0f : 0.5f;
  // On a phone, a spot at (100, 40) of size 60 by 20 has its centre (130, 50) halved to (65, 25).
  return CGPoint{(spot.origin.x + spot.size.width / 2) * scale,
                 (spot.origin.y + spot.size.height / 2) * scale};
}

bool FishGear::init() {
  if (!VxNode::init()) return false;
  loopFrames_ = gameui::AnimationPlayer::loadFileByFileFullPath(kLoopFolder, kFrameName);
  gearFrames_ = gameui::AnimationPlayer::loadFileByFileFullPath(kStartFolder, kFrameName);
  reverseGearFrames_.assign(gearFrames_.rbegin(), gearFrames_.rend());
  fishGears_.clear();
  return true;
}

void FishGear::setPoints(const std::vector<CGRect>& points) {
  // A second set of spots replaces the rods of the first.
  for (const Ref<FishGearViewer>& rod : fishGears_) rod->removeFromParentAndCleanup(true);
  fishGears_.clear();
  points_ = points;
  hasPoints_ = true;
  // Without a map the spots are still stored, but no rods exist, so show then ends at once.
  VxNode* content = GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr;
  if (!content) return;
  for (const CGRect& spot : points_) {
    Ref<FishGearViewer> rod = FishGearViewer::node();
    if (!rod) continue;
    rod->setFishTarget(this);
    rod->setFishCall(VX_SEL(FishGear::fishCallback));
    rod->setPosition(spotPoint(spot));
    content->addChild(rod);
    fishGears_.push_back(rod);
  }
}

void FishGear::showStart(int index) {
  // Locked before show, because the end may come inside that call and has to find the lock already
  // taken.
  GameEffectsBlockTouck::lockScreen();
  locked_ = true;
  show(index, true);
}

void FishGear::showStop(int index) {
  GameEffectsBlockTouck::lockScreen();
  locked_ = true;
  show(index, false);
}

void FishGear::show(int index, bool start) {
  fishStart_ = start;
  bool played = false;
  if (hasPoints_ && !points_.empty()) {
    const std::size_t at =
        index >= 0 && static_cast<std::size_t>(index) < points_.size() ? static_cast<std::size_t>(index) : 0;
    const CGPoint point = spotPoint(points_[at]);
    const Ref<FishGear> self(this);
    // A copy: a rod that ends at once runs the end step, which may change them.
    const std::vector<Ref<FishGearViewer>> rods = fishGears_;
    for (const Ref<FishGearViewer>& rod : rods) {
      // Exact comparison works because setPoints placed the rods with the same spotPoint
      // calculation.
      if (rod->position().x != point.x || rod->position().y != point.y) continue;
      played = true;
      // Set before run, since a rod without frames ends inside run and fishCallback then reads it.
      currentViewer_ = rod.get();
      rod->run(start ? gearFrames_ : reverseGearFrames_);
    }
  }
  if (played) return;
  // Nothing to play: the end comes now.
  if (locked_) GameEffectsBlockTouck::unlockScreen();
  fishCallback();
}

void FishGear::fishCallback() {
  // The lock itself was already released by the rod's callback or by show; clearing the flag keeps
  // removeAll from releasing it again.
  locked_ = false;
  const Ref<FishGear> self(this);
  if (fishStart_) {
    if (FishGearViewer* rod = currentViewer()) rod->runForever(loopFrames_);
  }
  // Cleared before it runs, so that a call setting the next one keeps it.
  const Call call = call_;
  call_ = {};
  const Ref<platform::Object> target = target_.lock();
  if (target && call) call(target.get());
}

void FishGear::removeAll() {
  for (const Ref<FishGearViewer>& rod : fishGears_) rod->removeFromParentAndCleanup(true);
  fishGears_.clear();
  currentViewer_.reset();
  loopFrames_.clear();
  gearFrames_.clear();
  reverseGearFrames_.clear();
  // Removed rods no longer reach their end callback, so a lock still held is released here.
  if (locked_) GameEffectsBlockTouck::unlockScreen();
  locked_ = false;
}
