#pragma once
// The weapons window (window type 7). Until the hero subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class Weapon : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 7;

  static Ref<Weapon> node() { return makeNode<Weapon>(); }
};
