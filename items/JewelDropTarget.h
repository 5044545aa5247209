#pragma once
// What the bag asks of the open jewel window when the player releases a
// dragged jewel: the window takes the drop (and inlays the jewel) or not.
// The jewel window implements this interface and registers itself while it
// exists; the registration is weak, so `shared()` answers null once the
// window's object is gone.
//
// Main thread only.

#include <cstdint>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class JewelDropTarget {
 public:
  // The open jewel window, null when none is open (or it has gone).
  static JewelDropTarget* shared();
  // Registers `target`, whose lifetime is that of `owner` (normally the
  // same object). A later registration replaces an earlier one.
  static void setShared(platform::Object* owner, JewelDropTarget* target);
  // Clears the registration only when it names `target`.
  static void clearShared(const JewelDropTarget* target);

  // A bag jewel (owned jewel id `ujid`) released at `worldPoint` (GL
  // points). The answer says whether the window took it; either way the
  // bag puts the icon back in its cell, and the window empties the slot
  // itself after a successful inlay.
  virtual bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ujid) = 0;

 protected:
  JewelDropTarget() = default;
  ~JewelDropTarget() = default;
  JewelDropTarget(const JewelDropTarget&) = default;
  JewelDropTarget& operator=(const JewelDropTarget&) = default;
};
