#pragma once
// What the bag, its slots, the worn-equipment slots and the description
// pop-up ask of the open hero panel. The hero panel lives in heroes/, above
// this folder; it implements this interface and registers itself while it
// exists. The registration is weak: once the panel's object is gone,
// `shared()` answers null without the panel having to say so.
//
// Every call runs on the main thread.

#include <cstdint>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class HeroPanelLink {
 public:
  // The open hero panel, null when none is open (or it has gone).
  static HeroPanelLink* shared();
  // Registers `link`, whose lifetime is that of `owner` (normally the same
  // object). A later registration replaces an earlier one.
  static void setShared(platform::Object* owner, HeroPanelLink* link);
  // Clears the registration only when it names `link`, so that a panel
  // leaving late does not unregister a newer one.
  static void clearShared(const HeroPanelLink* link);

  // The bag view's batch-sell mode (false without a bag view).
  virtual bool isMarkModel() const = 0;

  // A bag piece released at `worldPoint`: true when a worn-equipment slot of
  // the piece's part takes it (the wear request is then sent).
  virtual bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) = 0;
  // The pop-up's equip button: wears the owned piece on the hero shown.
  virtual void requestShiftWithDescribetion(std::int32_t ueid) = 0;
  // The worn slot's advice button: `advice` is {"action", "data"}; a level
  // move (action 2) confirmed at a price also names under "eid1" the worn
  // piece it priced, which is the one sent.
  virtual void requestShiftWithPart(std::int32_t part, const platform::Dict& advice) = 0;
  // {"id": owned equipment id, "rid": owned-role id}.
  virtual void takeOffEquipment(const platform::Dict& piece) = 0;
  // Shows a worn piece's description beside the slot of `part`.
  virtual void requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) = 0;
  // The pop-up's use / open / merge buttons for an owned item stack.
  virtual void doUseItem(std::int32_t id, std::int32_t slotType) = 0;
  // The sell button of batch-sell mode.
  virtual void requestSellWithDescribetion() = 0;

 protected:
  HeroPanelLink() = default;
  ~HeroPanelLink() = default;
  HeroPanelLink(const HeroPanelLink&) = default;
  HeroPanelLink& operator=(const HeroPanelLink&) = default;
};
