#pragma once
// The daily activities window (window type 19). Until the event and shop
// subsystem builds its content it is the window frame alone: caption, help and
// close buttons from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class DailyPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 19;

  static Ref<DailyPanel> node() { return makeNode<DailyPanel>(); }
};
