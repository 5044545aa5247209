#pragma once
// The jewel shop window (window type 39). Until the item subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class JewelBuy : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 39;

  static Ref<JewelBuy> node() { return makeNode<JewelBuy>(); }
};
