#pragma once
// The mail window (window type 16), a plain layer rather than a framed window.
// Until the social subsystem builds its content it is an empty window-sized
// layer.

#include "engine/input/VxLayer.h"

class MailViewer : public VxLayer {
 public:
  static constexpr int kWindowType = 16;

  static Ref<MailViewer> node() { return makeNode<MailViewer>(); }
};
