#pragma once
// A sprite standing for one object the player owns (an equipment piece, a
// fate, an item): the ids, the quality and the phase of the last touch on it
// (0 none yet, 1 began, 2 moved, 3 ended). UserEquipment is its touchable
// equipment form.

#include <cstdint>

#include "engine/nodes/VxSprite.h"

class UserObject : public VxSprite {
 public:
  static constexpr std::int32_t kEventNone = 0;
  static constexpr std::int32_t kEventBegan = 1;
  static constexpr std::int32_t kEventMoved = 2;
  static constexpr std::int32_t kEventEnded = 3;

  static Ref<UserObject> node() { return makeNode<UserObject>(); }

  // The kind of object: 0 here, 1 for equipment.
  virtual std::int32_t getType() const;

  // The role kind id of the hero the object belongs to.
  std::int32_t rid() const { return rid_; }
  void setRid(std::int32_t rid) { rid_ = rid; }
  // The object's id (for equipment, the static id whose picture shows).
  std::int32_t objectId() const { return objectId_; }
  virtual void setObjectId(std::int32_t objectId) { objectId_ = objectId; }
  std::int32_t quality() const { return quality_; }
  virtual void setQuality(std::int32_t quality) { quality_ = quality; }
  std::int32_t event() const { return event_; }
  void setEvent(std::int32_t event) { event_ = event; }

 protected:
  std::int32_t rid_ = 0;
  std::int32_t objectId_ = 0;
  std::int32_t event_ = kEventNone;
  std::int32_t quality_ = 0;
};
