/*
 * Holds a single registration: a raw pointer to the target beside a weak reference to its owner,
 * which alone tells whether the pointer may still be used.
 */
#include "items/JewelDropTarget.h"

#include "platform/foundation/WeakRef.h"

namespace {

struct JewelDropTargetSlot {
  platform::WeakRef<platform::Object> owner;
  JewelDropTarget* target = nullptr;
};

JewelDropTargetSlot& jewelDropTargetInstance() {
  static JewelDropTargetSlot slot;
  return slot;
}

}  // namespace

JewelDropTarget* JewelDropTarget::shared() {
  JewelDropTargetSlot& slot = jewelDropTargetInstance();
  if (slot.target == nullptr || slot.owner.expired()) return nullptr;
  return slot.target;
}

void JewelDropTarget::setShared(platform::Object* owner, JewelDropTarget* target) {
  JewelDropTargetSlot& slot = jewelDropTargetInstance();
  slot.owner = owner;
  slot.target = owner != nullptr ? target : nullptr;
}

void JewelDropTarget::clearShared(const JewelDropTarget* target) {
  JewelDropTargetSlot& slot = jewelDropTargetInstance();
  // A window destroyed late must not wipe the entry of one registered after it.
  if (slot.target != target) return;
  slot.owner.reset();
  slot.target = nullptr;
}
