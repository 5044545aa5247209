/*
 * Builds menus from item lists and resolves a touch to one item by testing each candidate's
 * activeArea in the menu's own node space.
 */
#include "engine/input/VxMenuEx.h"

#include "engine/core/VxTouch.h"

Ref<VxMenuEx> VxMenuEx::node() { return makeNode<VxMenuEx>(); }

Ref<VxMenuEx> VxMenuEx::menuWithArray(const Items& items) {
  auto menu = make<VxMenuEx>();
  return menu->initWithArray(items) ? menu : nullptr;
}

Ref<VxMenuEx> VxMenuEx::menuWithItems(std::initializer_list<Ref<VxMenuItem>> items) {
  Items list;
  for (const auto& item : items) {
    if (!item) break;
    list.push_back(item);
  }
  return menuWithArray(list);
}

VxMenuItem* VxMenuEx::itemForTouch(VxTouch* touch) {
  if (!touch) return nullptr;
  const CGPoint location = convertToNodeSpace(touch->locationInGL());
  VxMenuItem* found = nullptr;
  for (auto* item : items()) {
    if (!item->visible() || !item->isEnabled()) continue;
    if (!rectContainsPoint(item->activeArea(), location)) continue;
    // The strict comparison lets the earlier item win a tie: z-orders 1, 3, 3 yield the second
    // item.
    if (!found || item->zOrder() > found->zOrder()) found = item;
  }
  return found;
}
