#pragma once
// The recruitment window (window type 10). Until the hero subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class RecruitPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 10;

  static Ref<RecruitPanel> node() { return makeNode<RecruitPanel>(); }
};
