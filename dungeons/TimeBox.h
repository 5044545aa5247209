#pragma once
// The time-box dungeon window (window type 15), a plain layer rather than a
// framed window. Until the dungeon subsystem builds its content it is an empty
// window-sized layer.

#include "engine/input/VxLayer.h"

class TimeBox : public VxLayer {
 public:
  static constexpr int kWindowType = 15;

  static Ref<TimeBox> node() { return makeNode<TimeBox>(); }
};
