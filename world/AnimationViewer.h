#pragma once
// AnimationViewer: the world's frame-animation viewer, the sprite that steps
// through a folder of numbered pictures. For now it plays as the toolkit's
// base does (gameui::AnimationPlayer: the synchronous folder loader, play
// for ever or once followed by an action, a folder loaded in the background
// and looped); the world's figures (its own removal, NPC, role and monster
// figures, effects) build on it here. The toolkit makes it through the
// `makeAnimationViewer` hook, which installWorldUiHooks sets.

#include "ui/AnimationPlayer.h"

class AnimationViewer : public gameui::AnimationPlayer {
 public:
  static Ref<AnimationViewer> node() { return makeNode<AnimationViewer>(); }
};
