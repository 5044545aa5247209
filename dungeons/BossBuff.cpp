/*
 * Puts one pressable button on the sprite when it enters the stage, and passes a press on to the
 * stored target if that still lives.
 */
#include "dungeons/BossBuff.h"

#include "dungeons/BossAction.h"
#include "ui/VxSimpleButton.h"

namespace {
constexpr int kBuffButtonTag = 1;
}

void BossBuff::onEnter() {
  VxSprite::onEnter();
  // A second entry finds the first button and adds no other.
  if (getChildByTag(kBuffButtonTag)) return;
  Ref<VxSimpleButton> button =
      VxSimpleButton::spriteWithFile(BossAction::kFightImage, BossAction::kFightPressedImage, this,
                                     VX_SEL(BossBuff::doBossBuffEvent), kButtonPriority);
  if (!button) return;
  setContentSize(button->contentSize());
  button->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(button, 1, kBuffButtonTag);
}

void BossBuff::doBossBuffEvent(platform::Object*) {
  Ref<platform::Object> target = target_.lock();
  if (target && call_) call_(target.get());
}
