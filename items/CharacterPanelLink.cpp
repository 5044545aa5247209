/*
 * Holds one function-local static slot shared by the whole program: the registered link, a weak
 * reference to the object that owns it, and a probe installed separately from both.
 */
#include "items/CharacterPanelLink.h"

#include <utility>

#include "platform/foundation/WeakRef.h"

namespace {

struct CharacterPanelLinkSlot {
  platform::WeakRef<platform::Object> owner;
  CharacterPanelLink* link = nullptr;
  std::function<bool()> equipingProbe;
};

CharacterPanelLinkSlot& characterPanelLinkSlot() {
  static CharacterPanelLinkSlot slot;
  return slot;
}

}  // namespace

CharacterPanelLink* CharacterPanelLink::shared() {
  CharacterPanelLinkSlot& slot = characterPanelLinkSlot();
  // The link is a raw pointer, so the weak owner decides whether it may still be handed out.
  if (slot.link == nullptr || slot.owner.expired()) return nullptr;
  return slot.link;
}

void CharacterPanelLink::setShared(platform::Object* owner, CharacterPanelLink* link) {
  CharacterPanelLinkSlot& slot = characterPanelLinkSlot();
  slot.owner = owner;
  // Without an owner there is no lifetime to watch, so the link is dropped too.
  slot.link = owner != nullptr ? link : nullptr;
}

void CharacterPanelLink::clearShared(const CharacterPanelLink* link) {
  CharacterPanelLinkSlot& slot = characterPanelLinkSlot();
  if (slot.link != link) return;
  slot.owner.reset();
  // The probe stays installed, as it is not tied to a registration.
  slot.link = nullptr;
}

bool CharacterPanelLink::charactersIsEquiping() {
  const CharacterPanelLinkSlot& slot = characterPanelLinkSlot();
  return slot.equipingProbe ? slot.equipingProbe() : false;
}

std::function<bool()> CharacterPanelLink::equipingProbe() { return characterPanelLinkSlot().equipingProbe; }

void CharacterPanelLink::setEquipingProbe(std::function<bool()> probe) {
  characterPanelLinkSlot().equipingProbe = std::move(probe);
}
