#pragma once
// The settings window (window type 14). Until the start-up subsystem builds
// its content it is the window frame alone: caption, help and close buttons
// from its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class SettingPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 14;

  static Ref<SettingPanel> node() { return makeNode<SettingPanel>(); }
};
