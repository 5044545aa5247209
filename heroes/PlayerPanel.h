#pragma once
// The hero panel (window type 2), as the bag needs it: the heroes of the
// team in a column, the six worn-equipment slots of the hero picked, the
// bag view with its filter and capacity line, the batch-sell toggle and sell
// button, and a button that opens synthesis (window 4). It shows no figure,
// attributes or fates.
//
// The panel sends every bag and equipment request ("wearEq", "tackOffEq",
// "eqMove", "useItem", "sellAll"), one at a time: one asked for while
// another is on its way is dropped. Replies update the possessions cache
// (PlayerDataHelper, started on entry and stopped on exit, which writes it
// back into the record), the slots and the bag. A refused "wearEq",
// "tackOffEq", "eqMove" or "useItem" shows the toast of its error code.
// Leaving the panel lets go of replies still on their way: the link's
// applier of replies without a receiver brings them into the record.
//
// The bag's slots ask for their description with "ConnPost_request_showInfo"
// ({"id", "type"}); the panel answers with the description pop-up beside the
// tapped column (tag 2098), which the next touch elsewhere removes.
//
// While it is on the stage the panel is the items' HeroPanelLink.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "items/HeroPanelLink.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/VxLayerList.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class EquipmentTray;
class ItemManager;
class ItemSizer;
class VxLabelTTF;
namespace gameui {
class RoleCard;
}

class PlayerPanel : public gameui::WindowComponent, public HeroPanelLink, public VxListDelegate {
 public:
  static constexpr int kWindowType = 2;
  static constexpr int kSynthesizeWindowType = 4;
  static constexpr std::int32_t kTouchPriority = -1;
  // Ahead of every handler of the panel and its pop-ups.
  static constexpr std::int32_t kWatchPriority = -10000;
  // Children.
  static constexpr int kBagZ = 10;
  static constexpr int kSlotZ = 10;
  static constexpr int kFirstSlotTag = 8000;  // + part
  static constexpr int kDescribetionTag = 2098;
  static constexpr int kTopZ = 2147483647;
  static constexpr int kButtonZ = 20;
  // The bag's lower-left corner and cell on the phone (doubled on the pad).
  static constexpr float kBagX = 283.5f;
  static constexpr float kBagY = 40;
  static constexpr float kCell = 46;
  static constexpr float kPhoneSlotScale = 1.1f;
  // A chip stack merges from this many pieces of its kind.
  static constexpr std::int32_t kChipsToMerge = 10;
  static constexpr const char* kMarkImages[2] = {"images/ui/button/bt_batch_sell_1.png",
                                                  "images/ui/button/bt_batch_sell_2.png"};
  static constexpr const char* kSellImages[2] = {"images/ui/button/bt_sell_all_1.png",
                                                  "images/ui/button/bt_sell_all_2.png"};
  static constexpr const char* kSynthesizeImages[2] = {"images/ui/button/bt_synthesize_1.png",
                                                        "images/ui/button/bt_synthesize_2.png"};

  static Ref<PlayerPanel> node() { return makeNode<PlayerPanel>(); }
  PlayerPanel();
  ~PlayerPanel() override;

  // The open hero panel, null when it is closed.
  static PlayerPanel* shared();

  // The hero the panel opens on next (0: the player's own), as the role
  // head's portraits tell it.
  static void setShowRole(std::int32_t roleId) { showRole_ = roleId; }
  static std::int32_t showRole() { return showRole_; }

  void onEnter() override;
  void onExit() override;
  // Every touch that begins, before anyone takes it: remembered, and it
  // removes the description pop-up unless it begins on it.
  void touchBeganAnywhere(VxTouch* touch);

  // ---- Content.
  // The bag view, once, and its filter (index 1).
  void showPackage();
  // The filter's call (index 1 to 6): shows filter code index - 1.
  void updatePackage(std::int32_t index);
  // The six worn-equipment slots.
  void showEquipmentTabs();
  // Fills the six slots with what the hero (role kind id) wears.
  void updateEquipments(std::int32_t rid);
  // Shows another hero of the team (the first one for a hero not in it).
  void selectRole(std::int32_t rid);
  // The hero column's selection.
  void selectedEvent(VxLayerList* list, VxListItem* item) override;
  // "used / capacity" under the bag.
  void updateCapacity();
  // The toggle: batch-sell mode on or off (off clears the selection).
  void doMarkModel(platform::Object* sender);
  void setMarkModel(bool on);
  // The sell button.
  void doSellAll(platform::Object* sender);
  // Opens synthesis.
  void doSynthesize(platform::Object* sender);

  // "ConnPost_request_showInfo": the description pop-up of {"id", "type"}.
  void showInfo(const platform::Notification& note);
  // The cache's power pass ended: advice may have changed.
  void powerUpdated(const platform::Notification& note);

  // ---- HeroPanelLink.
  bool isMarkModel() const override;
  bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) override;
  void requestShiftWithDescribetion(std::int32_t ueid) override;
  void requestShiftWithPart(std::int32_t part, const platform::Dict& advice) override;
  void takeOffEquipment(const platform::Dict& piece) override;
  void requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) override;
  void doUseItem(std::int32_t id, std::int32_t slotType) override;
  void requestSellWithDescribetion() override;

  // ---- Replies.
  void didEquipment(const platform::Value& reply, const platform::Value& arg);
  void didEquipmentMove(const platform::Value& reply, const platform::Value& arg);
  void didTakeOffEquipment(const platform::Value& reply, const platform::Value& arg);
  void didUseItem(const platform::Value& reply, const platform::Value& arg);
  void didSellAll(const platform::Value& reply, const platform::Value& arg);
  // The sale's confirmation and cancellation.
  void confirmSell();
  void cancelSell();

  // ---- For tests and the bag.
  ItemManager* bag() const { return bag_.get(); }
  ItemSizer* sizer() const { return sizer_.get(); }
  EquipmentTray* equipmentTray(std::int32_t part) const;
  std::int32_t shownRole() const { return roleId_; }
  const std::vector<std::int32_t>& roleIds() const { return roleIds_; }
  gameui::RoleCard* roleCard(std::int32_t rid) const;
  bool isRequesting() const { return isRequesting_; }
  VxLabelTTF* capacityLabel() const { return capacity_.get(); }
  VxSimpleButton* markButton() const { return markButton_.get(); }
  VxSimpleButton* sellButton() const { return sellButton_.get(); }
  VxSimpleButton* synthesizeButton() const { return synthesizeButton_.get(); }

 private:
  bool onPadLayout() const;
  // Sends one request, unless one is on its way.
  bool sendRequest(const char* action, const platform::Dict& data, GameReplyCall call, platform::Dict arg = {});
  // The owned-role id of the hero shown.
  std::int32_t shownHeroId() const;
  // Refused: the toast of the reply's error code.
  static void showRefusal(const platform::Value& reply);
  // The bag slot of `wornId` (type 1) gets `offId`'s entry, or a free slot.
  void swapInBag(std::int32_t wornId, std::int32_t offId);
  void buildRoleColumn();
  void buildButtons();

  static inline std::int32_t showRole_ = 0;

  Ref<ItemManager> bag_;
  Ref<ItemSizer> sizer_;
  std::vector<Ref<EquipmentTray>> trays_;
  std::vector<std::int32_t> roleIds_;
  Ref<VxLayerList> roleList_;
  std::int32_t roleId_ = 0;
  bool isRequesting_ = false;
  bool built_ = false;
  Ref<VxLabelTTF> capacity_;
  Ref<platform::Object> touchWatch_;
  std::optional<CGPoint> lastTouchPoint_;
  Ref<VxSimpleButton> markButton_;
  Ref<VxSimpleButton> sellButton_;
  Ref<VxSimpleButton> synthesizeButton_;
};
