#pragma once
// The union window (window type 13). It adds itself to the window host, and
// only one exists at a time: `start` does nothing while the class knows an
// instance, and the class forgets the instance when it leaves the scene. Until
// the guild subsystem builds its content it is the window frame alone.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class UnionPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 13;
  static constexpr int kZ = 10;

  static Ref<UnionPanel> node() { return makeNode<UnionPanel>(); }
  // Unless an instance exists: makes the window, adds it to the window host
  // at z 10 with tag 13 and sends it checkStatus. Nothing without a host.
  static void start();
  // The same on a given host node.
  static void startOn(VxNode* host);
  // The instance the class knows, or null.
  static UnionPanel* instance();

  // Asks for the union's state; the stand-in has none to ask for.
  void checkStatus() {}
  void onExit() override;
};
