/*
 * Shows one rod: a still picture until the first animation, then the frames it is given. run
 * reports its end through callback, which releases the screen lock before telling the target,
 * while runForever reports nothing.
 */
#include "minigames/FishGearViewer.h"

#include <cmath>

#include "engine/actions/VxCallFunc.h"
#include "engine/nodes/VxSprite.h"
#include "world/GameEffects.h"

void FishGearViewer::onEnter() {
  AnimationViewer::onEnter();
  if (!getChildByTag(kStillTag)) {
    if (Ref<VxSprite> still = VxSprite::spriteWithFile(kStillImage)) {
      still->setAnchorPoint(kAnchor);
      addChild(still, 0, kStillTag);
    }
  }
  setAnchorPoint(kAnchor);
  // Lower on the map is nearer: drawn in front.
  const float y = position().y;
  // A rod at y 1200 gets order 3800 and one at y 300 gets 4700. The bounds keep the conversion to
  // int defined.
  if (VxNode* parent = this->parent(); parent && std::isfinite(y) && std::fabs(y) < 1e6f) {
    parent->reorderChild(Ref<VxNode>(this), static_cast<int>(std::trunc(5000 - y)));
  }
}

void FishGearViewer::run(const Frames& frames) {
  removeChildByTag(kStillTag, true);
  // Without frames no end action would fire, so the end is reported directly and the lock is still
  // released.
  if (frames.empty()) {
    callback();
    return;
  }
  playAnimation(frames, kFrameDelay, VxCallFunc::actionWithTarget(this, VX_SEL(FishGearViewer::callback)));
}

void FishGearViewer::runForever(const Frames& frames) { playAnimation(frames, kFrameDelay); }

void FishGearViewer::callback() {
  GameEffectsBlockTouck::unlockScreen();
  const Ref<FishGearViewer> self(this);
  const Ref<platform::Object> target = fishTarget_.lock();
  if (target && fishCall_) fishCall_(target.get());
}
