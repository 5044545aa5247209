#pragma once
// The fate window (window type 8), the size of the screen. Until the hero
// subsystem builds its content it is the window frame alone.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class GuanXing : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 8;

  // A window the size of the screen.
  static Ref<GuanXing> create();
};
