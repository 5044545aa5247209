#pragma once
// The friends window (window type 30). Until the social subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class SocialityPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 30;

  static Ref<SocialityPanel> node() { return makeNode<SocialityPanel>(); }
};
