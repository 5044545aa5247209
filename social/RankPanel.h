#pragma once
// The rankings window (window type 21; window type 28 opens it too, showing
// ranking list 3 first). Until the social subsystem builds its content it is
// the window frame alone.

// The frame's own parts, which the window's destructor releases.
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class RankPanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 21;
  // The window type that opens this window on list kOtherDefaultType.
  static constexpr int kOtherWindowType = 28;
  static constexpr int kOtherDefaultType = 3;

  static Ref<RankPanel> node() { return makeNode<RankPanel>(); }

  // The ranking list the window shows first.
  int defaultType() const { return defaultType_; }
  void setDefaultType(int type) { defaultType_ = type; }

 private:
  int defaultType_ = 0;
};
