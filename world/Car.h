#pragma once
// The mounts window (window type 24). Until the world subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class Car : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 24;

  static Ref<Car> node() { return makeNode<Car>(); }
};
