#pragma once
// The rewards window (window type 17). Until the social subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class RewardPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 17;

  static Ref<RewardPanel> node() { return makeNode<RewardPanel>(); }
};
