#pragma once
// The event notice window (window type 41). Until the event and shop subsystem
// builds its content it is the window frame alone: caption, help and close
// buttons from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class AlertActivity : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 41;

  static Ref<AlertActivity> node() { return makeNode<AlertActivity>(); }
};
