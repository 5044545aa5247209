#pragma once
// The jewel window (window type 35): the heroes of the formation team as tabs,
// the chosen hero's worn pieces in a column, the chosen piece's ring of jewel
// slots and the bag showing the jewels not inlaid. A jewel dropped from the
// bag onto a free open slot whose part it allows is inlaid ("gemInlay"); a
// jewel dragged out of its slot is removed ("gemRemove").
//
// One gem request runs at a time. The changes go to the possessions cache
// (PlayerDataHelper), which the window starts on entering and stops on
// leaving; leaving also lets go of a request still on its way, whose reply
// the link's applier of replies without a receiver then applies to the
// record from the request's argument.

#include <cstdint>

#include "items/ItemManager.h"
#include "items/JewelDropTarget.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/WindowComponent.h"

class ActorAccoutre;
class JewelSlot;
class PlayerMember;

class JewelPanel : public gameui::WindowComponent, public JewelDropTarget {
 public:
  static constexpr int kWindowType = 35;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr int kRingZ = 10;
  static constexpr int kRingDragZ = 32767;
  static constexpr int kRingAfterDragZ = 32757;
  // The bag's filter code of the jewels that are not inlaid, and the bag
  // slot type of a jewel.
  static constexpr std::int32_t kJewelFilter = 5;
  static constexpr std::int32_t kJewelSlotType = 6;
  // The toast of a jewel that the piece's part does not take.
  static constexpr const char* kWrongPartText = "不能镶嵌该属性珠宝";

  static Ref<JewelPanel> node() { return makeNode<JewelPanel>(); }
  JewelPanel();
  ~JewelPanel() override;

  // The jewel window that exists, or null. It is also the bag's drop target
  // for jewels while it exists.
  static JewelPanel* shared();

  bool init() override;
  // The frame, the cache, the columns, the bag and the ring, then the
  // notifications of the slots. (The window has no upgrade or shop button:
  // jewels are not upgraded here, and the shop opens from its own NPC.)
  void onEnter() override;
  // Notifications off, the cache stopped, pending requests let go.
  void onExit() override;

  void initAccoutreMgr();
  void initMemberMgr();
  void initJewelPackage();
  void initSoltMgr();

  // The hero tabs' call: the hero's worn pieces into the column.
  void showEquipmentBy(std::int32_t roleId);
  // The column's call: the ring shows the piece (-1: none).
  void showJewelPanelBy(std::int32_t ueid);
  // "PlayerDataHelper_Take_Off_Jewel" {"ueid", "ujid", "index"}.
  void doTakeOffJewel(const platform::Notification& note);
  void slotMoveStart(const platform::Notification& note);
  void slotMoveEnd(const platform::Notification& note);

  // A jewel `ujid` of the bag released at `worldPoint`: inlays it when the
  // point lies over a free open slot whose piece's part the jewel allows
  // (else the toast for a wrong part, or nothing). Always false: the bag puts
  // its icon back, and empties the slot itself once the inlay succeeded.
  bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ujid) override;

  // One request at a time: a call while one is pending sends nothing.
  void gemInlay(std::int32_t ueid, std::int32_t ujid, std::int32_t index);
  void didGemInlay(const platform::Value& reply, const platform::Value& arg);
  void gemRemove(std::int32_t ueid, std::int32_t ujid, std::int32_t index);
  void didGemRemove(const platform::Value& reply, const platform::Value& arg);

  std::int32_t startIndex() const { return startIndex_; }
  void setStartIndex(std::int32_t index) { startIndex_ = index; }
  bool isGemRequestPending() const { return gemRequestPending_; }

  PlayerMember* memberMgr() const { return memberMgr_.get(); }
  ActorAccoutre* accoutreMgr() const { return accoutreMgr_.get(); }
  JewelSlot* slotMgr() const { return slotMgr_.get(); }
  ItemManager* itemMgr() const { return itemMgr_.get(); }

 private:
  // Rebuilds the ring for the piece it shows.
  void refreshRing();

  std::int32_t startIndex_ = 0;
  bool gemRequestPending_ = false;
  Ref<PlayerMember> memberMgr_;
  Ref<ActorAccoutre> accoutreMgr_;
  Ref<ItemManager> itemMgr_;
  Ref<JewelSlot> slotMgr_;
};
