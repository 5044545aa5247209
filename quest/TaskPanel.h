#pragma once
// The quest window (window type 5). Until the quest subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class TaskPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 5;

  static Ref<TaskPanel> node() { return makeNode<TaskPanel>(); }
};
