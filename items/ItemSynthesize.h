#pragma once
// The item synthesis window (window type 4). Until the item subsystem builds
// its content it is the window frame alone: caption, help and close buttons
// from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class ItemSynthesize : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 4;

  static Ref<ItemSynthesize> node() { return makeNode<ItemSynthesize>(); }
};
