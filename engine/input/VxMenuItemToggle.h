#pragma once
// A menu item that shows one of its sub-items at a time, centred, and steps
// to the next one (wrapping) each time it is activated, before its callback
// runs. Only the shown sub-item is a child; the others keep their callbacks
// until the toggle itself is cleaned up.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/input/VxMenuItem.h"

class VxMenuItemToggle : public VxMenuItem {
 public:
  using Items = std::vector<Ref<VxMenuItem>>;

  VxMenuItemToggle() = default;

  // The items up to the first null one; null without any.
  // Without sub-items or callback (init).
  static Ref<VxMenuItemToggle> node() { return makeNode<VxMenuItemToggle>(); }
  static Ref<VxMenuItemToggle> itemWithTarget(platform::Object* target, const Action& selector,
                                              std::initializer_list<Ref<VxMenuItem>> items);
  static Ref<VxMenuItemToggle> itemWithItems(const Items& items);
  static Ref<VxMenuItemToggle> itemWithItems(const Items& items, Block block);

  // Refused (false) without sub-items or with a null one. Shows sub-item 0.
  virtual bool initWithItems(const Items& items, Block block);

  // Shows sub-item n; nothing when n is the current index or out of range.
  void setSelectedIndex(std::uint32_t index);
  std::uint32_t selectedIndex() const { return selectedIndex_; }
  // The sub-item at selectedIndex, or null.
  VxMenuItem* selectedItem() const;
  VxMenuItem* currentItem() const { return currentItem_; }
  void setCurrentItem(VxMenuItem* item) { currentItem_ = item; }
  const Items& subItems() const { return subItems_; }
  // Null entries are left out. The shown sub-item stays until the index changes.
  void setSubItems(const Items& items);

  // The flag, then the same to the shown sub-item.
  void selected() override;
  void unselected() override;
  // When enabled: the next sub-item (wrapping), then the callback.
  void activate() override;
  // The flag, then the same to every sub-item.
  void setIsEnabled(bool enabled) override;
  // The item's cleanup, which reaches the shown sub-item as a child, then the
  // same for the sub-items not shown: one switched away from in the middle of
  // its own action (a label's zoom back) is otherwise held by the action
  // manager for ever.
  void cleanup() override;

 protected:
  // Fields in the order of the data model.
  std::uint32_t selectedIndex_ = 0;
  Items subItems_;
  VxMenuItem* currentItem_ = nullptr;  // not retained; a child while shown
};
