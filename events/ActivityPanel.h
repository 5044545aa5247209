#pragma once
// The events window (window type 27). Until the event and shop subsystem
// builds its content it is the window frame alone: caption, help and close
// buttons from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class ActivityPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 27;

  static Ref<ActivityPanel> node() { return makeNode<ActivityPanel>(); }
};
