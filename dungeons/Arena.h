#pragma once
// The arena window (window type 25), a plain layer rather than a framed
// window. Until the dungeon subsystem builds its content it is an empty
// window-sized layer.

#include "engine/input/VxLayer.h"

class Arena : public VxLayer {
 public:
  static constexpr int kWindowType = 25;

  static Ref<Arena> node() { return makeNode<Arena>(); }
  // Always NO: nothing reads whether the arena is open.
  static bool arenaIsOpen() { return false; }
};
