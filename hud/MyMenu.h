#pragma once
// The HUD's menu of tappable items: a stock menu whose touch handler sits at
// priority -2 (beside the HUD's buttons) instead of the stock -128, still
// swallowing the touches it claims.

#include <cstdint>

#include "engine/input/VxMenu.h"

class MyMenu : public VxMenu {
 public:
  static constexpr std::int32_t kTouchPriority = -2;

  static Ref<MyMenu> node() { return makeNode<MyMenu>(); }

  bool initWithArray(const Items& items) override {
    if (!VxMenu::initWithArray(items)) return false;
    setTouchPriority(kTouchPriority);
    return true;
  }
};
