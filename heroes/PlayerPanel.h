#pragma once
// The character window (window type 2). Until the hero subsystem builds its
// content it is the window frame alone: caption, help and close buttons from
// its type.

#include <cstdint>

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class PlayerPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 2;

  static Ref<PlayerPanel> node() { return makeNode<PlayerPanel>(); }

  // The hero the panel opens on next (0: the player's own), as the role
  // head's portraits tell it; kept until the content shows it.
  static void setShowRole(std::int32_t roleId) { showRole_ = roleId; }
  static std::int32_t showRole() { return showRole_; }

 private:
  static inline std::int32_t showRole_ = 0;
};
