#pragma once
// The guild engraving window (window type 22). Until the guild subsystem
// builds its content it is the window frame alone: caption, help and close
// buttons from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class UnionEngrave : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 22;

  static Ref<UnionEngrave> node() { return makeNode<UnionEngrave>(); }
};
