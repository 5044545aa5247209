/*
 * Keeps the one registered mail column as a plain pointer beside a weak reference to its owning
 * object, so the pointer is handed out only while that owner lives.
 */
#include "hud/MailColumn.h"

#include "platform/foundation/WeakRef.h"

namespace {

struct MailColumnSlot {
  platform::WeakRef<platform::Object> owner;
  MailColumn* column = nullptr;
};

MailColumnSlot& mailColumnSlot() {
  static MailColumnSlot slot;
  return slot;
}

}  // namespace

MailColumn* MailColumn::shared() {
  MailColumnSlot& slot = mailColumnSlot();
  if (slot.column == nullptr || slot.owner.expired()) return nullptr;
  return slot.column;
}

void MailColumn::setShared(platform::Object* owner, MailColumn* column) {
  MailColumnSlot& slot = mailColumnSlot();
  slot.owner = owner;
  // Without an owner nothing could vouch for the pointer's lifetime, so it is dropped.
  slot.column = owner != nullptr ? column : nullptr;
}

void MailColumn::clearShared(const MailColumn* column) {
  MailColumnSlot& slot = mailColumnSlot();
  if (slot.column != column) return;
  slot.owner.reset();
  slot.column = nullptr;
}
