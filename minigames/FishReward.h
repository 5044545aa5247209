#pragma once
// The fishing rewards window (window type 23). Until the mini-game subsystem
// builds its content it is the window frame alone: caption, help and close
// buttons from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class FishReward : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 23;

  static Ref<FishReward> node() { return makeNode<FishReward>(); }
};
