/*
 * Keeps a list of menu items and has one of them attached as a child at a time. The initialiser
 * and activate both go through setSelectedIndex, which swaps the child, the size and currentItem_
 * together. Selection is passed to the shown item alone, while enabling and cleanup reach the
 * whole list, so that hidden items are in the right state when their turn comes.
 */
#include "engine/input/VxMenuItemToggle.h"

#include <limits>
#include <utility>

Ref<VxMenuItemToggle> VxMenuItemToggle::itemWithTarget(platform::Object* target, const Action& selector,
                                                       std::initializer_list<Ref<VxMenuItem>> items) {
  Items list;
  list.reserve(2);
  for (const auto& item : items) {
    // A null ends the list; if it comes first, the list is empty and initWithItems refuses.
    if (!item) break;
    list.push_back(item);
  }
  auto toggle = make<VxMenuItemToggle>();
  return toggle->initWithItems(list, targetBlock(target, selector)) ? toggle : nullptr;
}

Ref<VxMenuItemToggle> VxMenuItemToggle::itemWithItems(const Items& items) {
  return itemWithItems(items, Block{});
}

Ref<VxMenuItemToggle> VxMenuItemToggle::itemWithItems(const Items& items, Block block) {
  auto toggle = make<VxMenuItemToggle>();
  return toggle->initWithItems(items, std::move(block)) ? toggle : nullptr;
}

bool VxMenuItemToggle::initWithItems(const Items& items, Block block) {
  if (items.empty()) return false;
  for (const auto& item : items) {
    if (!item) return false;
  }
  if (!initWithBlock(std::move(block))) return false;
  subItems_ = items;
  currentItem_ = nullptr;
  // An index no list reaches, so that setSelectedIndex(0) counts as a change. With the default 0
  // it would return early and show nothing.
  selectedIndex_ = std::numeric_limits<std::uint32_t>::max();
  setSelectedIndex(0);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void VxMenuItemToggle::setSelectedIndex(std::uint32_t index) {
  if (index == selectedIndex_ || index >= subItems_.size()) return;
  selectedIndex_ = index;
  if (currentItem_) {
    // Holds the item through the removal, since setSubItems may have dropped the list's reference.
    // No cleanup, because the item may be shown again.
    Ref<VxMenuItem> shown(currentItem_);
    shown->removeFromParentAndCleanup(false);
  }
  const Ref<VxMenuItem>& item = subItems_[index];
  addChild(item, 0);
  currentItem_ = item.get();
  const CGSize size = item->contentSize();
  setContentSize(size);
  // An 80 x 40 item sits at (40, 20), the middle of the toggle.
  item->setPosition(CGPoint{size.width / 2, size.height / 2});
}

VxMenuItem* VxMenuItemToggle::selectedItem() const {
  // The index can lie past the end after setSubItems has put in a shorter list.
  return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void VxMenuItemToggle::setSubItems(const Items& items) {
  subItems_.clear();
  for (const auto& item : items) {
    if (item) subItems_.push_back(item);
  }
}

void VxMenuItemToggle::selected() {
  VxMenuItem::selected();
  if (currentItem_) currentItem_->selected();
}

void VxMenuItemToggle::unselected() {
  VxMenuItem::unselected();
  if (currentItem_) currentItem_->unselected();
}

void VxMenuItemToggle::activate() {
  if (isEnabled_ && !subItems_.empty()) {
    // With 3 items, index 2 gives 3 % 3 = 0. With a single item the index stays the same and
    // nothing is swapped.
    setSelectedIndex(
        static_cast<std::uint32_t>((static_cast<std::uint64_t>(selectedIndex_) + 1) % subItems_.size()));
  }
  VxMenuItem::activate();
}

void VxMenuItemToggle::setIsEnabled(bool enabled) {
  if (enabled == isEnabled_) return;
  VxMenuItem::setIsEnabled(enabled);
  for (const auto& item : subItems_) item->setIsEnabled(enabled);
}

void VxMenuItemToggle::cleanup() {
  VxMenuItem::cleanup();
  // Works on a copy, so a change to subItems_ during a cleanup cannot upset the loop.
  const Items items = subItems_;
  for (const auto& item : items) {
    if (item.get() != currentItem_) item->cleanup();
  }
}
