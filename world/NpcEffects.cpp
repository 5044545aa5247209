/*
 * Loads the numbered frames of an effect's folder and plays them, either looping or once with a
 * closing block that runs endShow on the effect itself.
 */
#include "world/NpcEffects.h"

#include <fmt/format.h>

#include "engine/actions/VxCallBlockN.h"

std::string NpcEffects::effectFolder(int effectId) {
  return fmt::format("images/effects/npc-effect/{}/", effectId);
}

void NpcEffects::showEffect(int effectId, platform::Object* target, const platform::Selector<>& call) {
  Frames frames = loadFileByFileFullPath(effectFolder(effectId), "%d.png");
  if (frames.empty()) frames = loadFileByFileFullPath(effectFolder(1), "%d.png");
  if (target && call) {
    setTarget(target);
    endCall_ = call;
    playAnimation(frames, kEffectFrameDelay, VxCallBlockN::actionWithBlock([](VxNode* node) {
                    if (auto* effect = dynamic_cast<NpcEffects*>(node)) effect->endShow();
                  }));
  } else {
    AnimationPlayer::playAnimation(frames, kEffectFrameDelay);
  }
}

void NpcEffects::endShow() {
  // Keeps the effect alive to the end of this method, since the callback or leaving the parent may
  // drop the last other reference.
  Ref<NpcEffects> self(this);
  if (auto target = this->target(); target && endCall_) endCall_(target.get());
  removeFromParentAndCleanup(true);
}
