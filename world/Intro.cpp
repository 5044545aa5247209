#include "world/Intro.h"

#include "data/GameConfigure.h"
#include "engine/support/VxArray.h"

namespace {

Ref<Intro>& sharedIntro() {
  static Ref<Intro> intro;
  return intro;
}

}  // namespace

Intro* Intro::share() {
  Ref<Intro>& intro = sharedIntro();
  if (!intro) intro = makeNode<Intro>();
  return intro.get();
}

Intro* Intro::existing() { return sharedIntro().get(); }

void Intro::stopAll() {
  Ref<Intro> intro = std::move(sharedIntro());
  if (intro) intro->removeFromParentAndCleanup(true);
}

bool Intro::init() {
  if (!VxLayer::init()) return false;
  setVisible(false);
  step_ = platform::intValue(GameConfigure::shared().getPlayerCliAttr(kStepKey));
  tips_ = VxNode::node();
  tips_->setVisible(false);
  addChild(tips_);
  return true;
}

void Intro::hideCurrenTips() {
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  tips_->setVisible(false);
  tips_->stopAllActions();
  stopAllActions();
}

void Intro::showCurrenTips() {
  if (tips_ && tips_->children() && tips_->children()->count() > 0) tips_->setVisible(true);
}

void Intro::removeCurrenTipsAndNextStep(std::int32_t step) {
  if (step_ > step) return;
  step_ = step + 1;
  GameConfigure::shared().setPlayerCliAttr(kStepKey, step_);
  // The layer goes; the next share() makes a new one at the saved step.
  Ref<Intro> self(this);
  if (sharedIntro() == self) sharedIntro().reset();
  removeFromParentAndCleanup(true);
}
