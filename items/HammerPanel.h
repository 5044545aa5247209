#pragma once
// The forge window (window type 11). Until the item subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class HammerPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 11;

  static Ref<HammerPanel> node() { return makeNode<HammerPanel>(); }
};
