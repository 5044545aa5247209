/*
 * Gives a menu item its callback, its state flags and its touch rectangle. Both kinds of callback
 * end up as one closure: a target and selector are first wrapped by targetBlock, so activate has a
 * single path to run. The initialisers lead into initWithBlock, which resets the flags and the
 * anchor after the node's own init.
 */
#include "engine/input/VxMenuItem.h"

#include <utility>

#include "platform/foundation/WeakRef.h"

Ref<VxMenuItem> VxMenuItem::node() { return makeNode<VxMenuItem>(); }

Ref<VxMenuItem> VxMenuItem::itemWithTarget(platform::Object* target, const Action& selector) {
  auto item = make<VxMenuItem>();
  return item->initWithTarget(target, selector) ? item : nullptr;
}

Ref<VxMenuItem> VxMenuItem::itemWithBlock(Block block) {
  auto item = make<VxMenuItem>();
  return item->initWithBlock(std::move(block)) ? item : nullptr;
}

bool VxMenuItem::init() { return initWithBlock(nullptr); }

bool VxMenuItem::initWithTarget(platform::Object* target, const Action& selector) {
  return initWithBlock(targetBlock(target, selector));
}

bool VxMenuItem::initWithBlock(Block block) {
  if (!VxNodeRGBA::init()) return false;
  block_ = std::move(block);
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  isEnabled_ = true;
  isSelected_ = false;
  releaseBlockAtCleanup_ = true;
  return true;
}

VxMenuItem::Block VxMenuItem::targetBlock(platform::Object* target, const Action& selector) {
  // An empty closure makes hasBlock false and activate return early, so callers need not check the
  // target first.
  if (!target || !selector) return nullptr;
  // The item does not hold its target: once the target is gone it calls nothing.
  return [weak = platform::WeakRef<platform::Object>(target), selector](platform::Object* sender) {
    if (Ref<platform::Object> alive = weak.lock()) selector(alive.get(), sender);
  };
}

void VxMenuItem::setContentSize(const CGSize& size) {
  VxNodeRGBA::setContentSize(size);
  // Must follow the base call, because it reads contentSize_. A rectangle set earlier with
  // setActiveArea is overwritten here.
  activeArea_ = CGRect{{0, 0}, contentSize_};
}

void VxMenuItem::cleanup() {
  // A closure may hold references that lead back to this item; dropping it here breaks such a
  // cycle.
  if (releaseBlockAtCleanup_) block_ = nullptr;
  VxNodeRGBA::cleanup();
}

void VxMenuItem::selected() { isSelected_ = true; }

void VxMenuItem::unselected() { isSelected_ = false; }

void VxMenuItem::activate() {
  if (!isEnabled_ || !block_) return;
  // The callback may drop the last other reference to the item (or replace
  // the closure being run): keep both alive until it returns.
  Ref<VxMenuItem> self(this);
  Block block = block_;
  block(this);
}

void VxMenuItem::setIsEnabled(bool enabled) { isEnabled_ = enabled; }

void VxMenuItem::setBlock(Block block) { block_ = std::move(block); }

void VxMenuItem::setTarget(platform::Object* target, const Action& selector) {
  block_ = targetBlock(target, selector);
}
