#pragma once
// The money tree window (window type 38). Until the mini-game subsystem builds
// its content it is the window frame alone: caption, help and close buttons
// from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class CashCowManager : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 38;

  static Ref<CashCowManager> node() { return makeNode<CashCowManager>(); }
};
