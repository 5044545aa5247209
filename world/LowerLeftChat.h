#pragma once
// The HUD's chat strip, as far as the world layer asks it for now: the
// strip is not built yet, so there is no strip to open.

class VxNode;

class LowerLeftChat {
 public:
  // Opens the current strip when it is closed (the strip decides).
  static void EventOpenChat(VxNode* sender) { (void)sender; }
};
