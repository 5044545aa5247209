#pragma once
// The star-gazing window (window type 9). It adds itself to the window host:
// `create` shows the loading screen (no message, progress full), and 0.1 s
// later `showViwer` makes the window, adds it to the host at z 10 with tag 9
// and hides the loading screen.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class GuanXingRoom : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 9;
  static constexpr int kZ = 10;

  static Ref<GuanXingRoom> node() { return makeNode<GuanXingRoom>(); }
  static void create();
  // Makes the window on the window host (when there is one) and hides the
  // loading screen.
  static void showViwer();
};
