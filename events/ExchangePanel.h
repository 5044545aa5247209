#pragma once
// The exchange window (window type 26). Until the event and shop subsystem
// builds its content it is the window frame alone: caption, help and close
// buttons from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class ExchangePanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 26;

  static Ref<ExchangePanel> node() { return makeNode<ExchangePanel>(); }
};
