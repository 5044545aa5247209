/*
 * Turns a menu into a set of radio buttons by tracking one finger across its items. A touch moves
 * the group from waiting to tracking, sliding shifts the pressed look from item to item, and
 * releasing hands the pressed item to setSelectedItem, which runs its action. A cancel or an exit
 * from the scene puts the looks back instead. The pressed item is kept as a bare address, so it is
 * checked against the children before use.
 */
#include "ui/ButtonGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/VxTouch.h"
#include "engine/support/VxArray.h"

namespace gameui {

Ref<ButtonGroup> ButtonGroup::node() { return menuWithArray({}); }

Ref<ButtonGroup> ButtonGroup::menuWithArray(const Items& items) {
  auto group = make<ButtonGroup>();
  return group->initWithArray(items) ? group : nullptr;
}

VxMenuItem* ButtonGroup::member(VxMenuItem* item) const {
  if (!item || !children_ || !children_->containsObject(item)) return nullptr;
  return item;
}

// Passing null clears the selection and runs no action. The group and the item are held for the
// whole call because the action may remove either of them.
void ButtonGroup::setSelectedItem(VxMenuItem* item) {
  if (item == selectedItem_) return;
  const Ref<ButtonGroup> self(this);
  const Ref<VxMenuItem> chosen(item);
  if (Ref<VxMenuItem> previous = selectedItem()) {
    if (previous->isSelected()) previous->unselected();
  }
  // Stored before activate, so an action that asks for the selected index gets the new one.
  selectedItem_ = item;
  if (!chosen) return;
  if (!chosen->isSelected()) chosen->selected();
  chosen->activate();
}

std::int32_t ButtonGroup::getSelectedIndex() const {
  if (!selectedItem_ || !children_) return -1;
  for (std::uint32_t i = 0; i < children_->count(); ++i) {
    if (children_->objectAtIndex(i) == selectedItem_) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void ButtonGroup::removeChild(const Ref<VxNode>& child, bool cleanup) {
  // The addresses are forgotten before the base class lets the child go, so neither outlives the
  // item it names.
  if (child && child.get() == selectedItem_) selectedItem_ = nullptr;
  if (child && child.get() == mItem_) mItem_ = nullptr;
  VxMenu::removeChild(child, cleanup);
}

void ButtonGroup::removeAllChildrenWithCleanup(bool cleanup) {
  selectedItem_ = nullptr;
  mItem_ = nullptr;
  VxMenu::removeAllChildrenWithCleanup(cleanup);
}

void ButtonGroup::alignItemsVerticallyWithPadding(float padding) {
  std::vector<VxNode*> nodes;
  if (children_) {
    for (std::uint32_t i = 0; i < children_->count(); ++i) {
      if (auto* node = dynamic_cast<VxNode*>(children_->objectAtIndex(i))) nodes.push_back(node);
    }
  }
  float height = 0;
  float width = 0;
  for (VxNode* node : nodes) {
    height += node->contentSize().height * node->scaleY();
    width = std::max(width, node->contentSize().width);
  }
  if (!nodes.empty()) height += padding * static_cast<float>(nodes.size() - 1);
  // Works down from the top edge: two items 40 high with padding 10 make a column of 90, so y
  // starts at 45 and the centres land at 25 and -25.
  float y = height / 2;
  for (VxNode* node : nodes) {
    const float h = node->contentSize().height * node->scaleY();
    node->setPosition(CGPoint{0, y - h / 2});
    y -= h + padding;
  }
  setContentSize(CGSize{width, height});
}

VxMenuItem* ButtonGroup::itemForTouch(VxTouch* touch) {
  if (!touch) return nullptr;
  const CGPoint location = touch->locationInGL();
  for (VxMenuItem* item : items()) {
    if (!item->visible() || !item->isEnabled()) continue;
    CGRect area = item->activeArea();
    // The touch is converted to the item's own space, so the area must start at zero there as
    // well.
    area.origin = CGPoint{0, 0};
    if (rectContainsPoint(area, item->convertToNodeSpace(location))) return item;
  }
  return nullptr;
}

bool ButtonGroup::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateWaiting) return false;
  const Ref<ButtonGroup> self(this);
  mItem_ = itemForTouch(touch);
  const Ref<VxMenuItem> pressed(mItem_);
  if (!pressed) return false;
  // Pressing the item already selected changes no looks; otherwise the selection gives up its look
  // while the finger is down.
  if (pressed.get() != selectedItem_) {
    if (Ref<VxMenuItem> current = selectedItem()) current->unselected();
    if (member(pressed.get())) pressed->selected();
  }
  state_ = kVxMenuStateTrackingTouch;
  return true;
}

void ButtonGroup::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateTrackingTouch) return;
  const Ref<ButtonGroup> self(this);
  const Ref<VxMenuItem> over(itemForTouch(touch));
  // Sliding off all items keeps the last one pressed, so releasing over empty space still chooses
  // it.
  if (!over || over.get() == mItem_) return;
  if (Ref<VxMenuItem> pressed = pressedItem()) pressed->unselected();
  mItem_ = over.get();
  if (member(over.get())) over->selected();
}

void ButtonGroup::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateTrackingTouch) return;
  const Ref<ButtonGroup> self(this);
  const Ref<VxMenuItem> over(itemForTouch(touch));
  const Ref<VxMenuItem> pressed(pressedItem());
  // Tracking ends before the choice is made, so the item's action finds the group waiting again.
  mItem_ = nullptr;
  state_ = kVxMenuStateWaiting;
  if (over && over != pressed) {
    // Released over another item than the one pressed: nothing is chosen.
    if (Ref<VxMenuItem> current = selectedItem()) current->selected();
    if (pressed) pressed->unselected();
    return;
  }
  if (pressed) setSelectedItem(pressed.get());
}

void ButtonGroup::restoreLooks() {
  const Ref<VxMenuItem> pressed(pressedItem());
  // When the pressed item is the selection itself, its look is already right and is left alone.
  if (pressed && pressed.get() != selectedItem_) {
    pressed->unselected();
    if (Ref<VxMenuItem> current = selectedItem()) current->selected();
  }
  mItem_ = nullptr;
  state_ = kVxMenuStateWaiting;
}

void ButtonGroup::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (state_ != kVxMenuStateTrackingTouch) return;
  const Ref<ButtonGroup> self(this);
  restoreLooks();
}

void ButtonGroup::onExit() {
  // Done ahead of the base exit, while the tracking state still tells that a finger is down.
  if (state_ == kVxMenuStateTrackingTouch) restoreLooks();
  VxMenu::onExit();
}

}  // namespace gameui
