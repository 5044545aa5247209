#pragma once
// The achievements window (window type 33), a plain layer rather than a framed
// window. Until the event and shop subsystem builds its content it is an empty
// window-sized layer.

#include "engine/input/VxLayer.h"

class SuccessLog : public VxLayer {
 public:
  static constexpr int kWindowType = 33;

  static Ref<SuccessLog> node() { return makeNode<SuccessLog>(); }
};
