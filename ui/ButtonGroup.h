#pragma once
// A menu whose items behave as radio buttons (a row of tabs): one item stays
// selected; pressing another shows it pressed, and releasing it selects it,
// unselects the previous one and runs the new item's action. A tap on the
// selected item runs nothing.
//
// The group keeps the menu's registration (priority -128, swallowing) but
// tests neither its own visibility nor its enabled flag, only its state and
// the items'. Items are referred to by address and answered only while they
// are still children of the group.

#include <cstdint>

#include "engine/input/VxMenu.h"

namespace gameui {

class ButtonGroup : public VxMenu {
 public:
  ButtonGroup() = default;

  // An empty group, window-sized and centred as a menu is.
  static Ref<ButtonGroup> node();
  // A group of the items (z 0, 1, 2 ... in order), none selected.
  static Ref<ButtonGroup> menuWithArray(const Items& items);

  // Makes the item the selection and runs its action: the previous one is
  // unselected when it shows itself selected, and the new one selected
  // unless it already shows itself so. Nothing for the item already
  // selected.
  void setSelectedItem(VxMenuItem* item);
  // The selected item's place among the children, or -1.
  std::int32_t getSelectedIndex() const;
  // Forgets the selection when the removed child is the selected item.
  void removeChild(const Ref<VxNode>& child, bool cleanup) override;
  using VxMenu::removeChild;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  // A column centred on the origin, the first item on top, items `padding`
  // apart at their scaled heights; the group becomes the widest item's
  // (unscaled) width by the column's height.
  void alignItemsVerticallyWithPadding(float padding);

  // The first visible, enabled item, in child order, whose active area (from
  // its own origin) holds the touch.
  VxMenuItem* itemForTouch(VxTouch* touch) override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  // Leaving the scene while a finger is down puts the looks back as a cancel
  // does, so that the selection stays.
  void onExit() override;

  // The item under the tracked finger, or null.
  VxMenuItem* pressedItem() const { return member(mItem_); }

 private:
  // The item when it is still a child, else null.
  VxMenuItem* member(VxMenuItem* item) const;
  // The pressed look back on the selection.
  void restoreLooks();

  VxMenuItem* mItem_ = nullptr;  // not held
};

}  // namespace gameui
