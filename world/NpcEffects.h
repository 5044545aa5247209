#pragma once
// NpcEffects: a one-shot or looping effect of the folder
// "images/effects/npc-effect/<id>/" (effect 1 when that one has no frames),
// at 0.1 s per frame. With a target and a call it plays once, then calls
// the target (not held: a target that has gone is not called) and leaves its
// parent; a single frame stays for 0.1 s first. Otherwise it loops.

#include <string>

#include "platform/foundation/Selector.h"
#include "world/AnimationViewer.h"

class NpcEffects : public AnimationViewer {
 public:
  static constexpr float kEffectFrameDelay = 0.1f;

  static Ref<NpcEffects> node() { return makeNode<NpcEffects>(); }

  // The frame folder of an effect.
  static std::string effectFolder(int effectId);

  void showEffect(int effectId, platform::Object* target, const platform::Selector<>& call);
  // Calls the target (when both are set) and leaves the parent.
  void endShow();

 private:
  platform::Selector<> endCall_;
};
