#pragma once
// The guild cat window (window type 32). Until the guild subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class UnionCat : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 32;

  static Ref<UnionCat> node() { return makeNode<UnionCat>(); }
};
