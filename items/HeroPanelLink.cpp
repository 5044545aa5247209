/*
 * Holds a single registration for the whole program: a weak reference to the owner beside a raw
 * link, where the owner's life decides whether the link may still be followed.
 */
#include "items/HeroPanelLink.h"

#include "platform/foundation/WeakRef.h"

namespace {

struct HeroPanelLinkSlot {
  platform::WeakRef<platform::Object> owner;
  HeroPanelLink* link = nullptr;
};

HeroPanelLinkSlot& heroPanelLinkSlot() {
  static HeroPanelLinkSlot slot;
  return slot;
}

}  // namespace

HeroPanelLink* HeroPanelLink::shared() {
  HeroPanelLinkSlot& slot = heroPanelLinkSlot();
  if (slot.link == nullptr || slot.owner.expired()) return nullptr;
  return slot.link;
}

void HeroPanelLink::setShared(platform::Object* owner, HeroPanelLink* link) {
  HeroPanelLinkSlot& slot = heroPanelLinkSlot();
  slot.owner = owner;
  // A null owner stores a null link too, so such a call simply empties the slot.
  slot.link = owner != nullptr ? link : nullptr;
}

void HeroPanelLink::clearShared(const HeroPanelLink* link) {
  HeroPanelLinkSlot& slot = heroPanelLinkSlot();
  if (slot.link != link) return;
  slot.owner.reset();
  slot.link = nullptr;
}
