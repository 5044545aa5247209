#pragma once
// A menu whose items' active areas are in the menu's own coordinates: the
// touch is converted once into the menu's node space, and among the items
// containing it the one of greatest z-order wins.

#include <initializer_list>

#include "engine/input/VxMenu.h"

class VxMenuEx : public VxMenu {
 public:
  VxMenuEx() = default;

  static Ref<VxMenuEx> node();
  static Ref<VxMenuEx> menuWithArray(const Items& items);
  // The items up to the first null one (none when the first is null).
  static Ref<VxMenuEx> menuWithItems(std::initializer_list<Ref<VxMenuItem>> items);

  // The visible, enabled item of greatest z-order (the earliest in children
  // order among equals) whose activeArea contains the touch; null when none.
  VxMenuItem* itemForTouch(VxTouch* touch) override;
};
