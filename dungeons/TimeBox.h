#pragma once
// The time-box dungeon window (window type 15), a plain layer rather than a
// framed window. Until the dungeon subsystem builds its content it is an empty
// window-sized layer, and quitting the chapter-challenge screen only counts
// the calls, which tests read.

#include "engine/input/VxLayer.h"

class TimeBox : public VxLayer {
 public:
  static constexpr int kWindowType = 15;

  static Ref<TimeBox> node() { return makeNode<TimeBox>(); }
  // Closes the chapter-challenge screen when it is open and returns to the
  // previous map.
  static void quitTimeBox() { ++quitCalls(); }
  // How often quitTimeBox ran since the last reset.
  static int& quitCalls() {
    static int calls = 0;
    return calls;
  }
};
