#pragma once
// The jewel window (window type 35): the heroes of the formation team as tabs,
// the chosen hero's worn pieces in a column, the chosen piece's ring of jewel
// slots and the bag showing the jewels not inlaid. A jewel dropped from the
// bag onto a free open slot whose part it allows is inlaid ("gemInlay"); a
// jewel dragged out of its slot is removed ("gemRemove"). At the bottom right
// a greyed upgrade button and one to the jewel shop.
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
  // The buttons: tags, pad points of their centres (x from the right edge),
  // touch priority, pictures, and the window the shop button opens.
  static constexpr int kUpgradeTag = 900;
  static constexpr int kStoreTag = 901;
  static constexpr float kUpgradeFromRight = 220;
  static constexpr float kStoreFromRight = 100;
  // The buttons' height: above the frame's lower band, under the bag (pad
  // and phone points).
  static constexpr float kPadButtonY = 52;
  static constexpr float kPhoneButtonY = 25;
  // The columns, the ring and the bag (pad points; the phone halves the
  // first three and has the bag's own). The columns stand above the frame's
  // lower band, as tall as six pieces, the equipment column left of where
  // the ring's sixth slot begins, and the bag right of the ring.
  static constexpr CGPoint kMemberAt{26, 32};
  static constexpr CGPoint kAccoutreAt{120, 32};
  static constexpr CGPoint kRingAt{425, 300};
  static constexpr CGPoint kPadBagAt{636, 80};
  static constexpr CGPoint kPhoneBagAt{363.5f, 56};
  static constexpr std::int32_t kButtonPriority = -50;
  static constexpr const char* kUpgradeImage = "images/ui/button/bt_jewel_upgrade_3.png";
  static constexpr const char* kStoreImage = "images/ui/button/bt_jewel_shop_1.png";
  static constexpr const char* kStoreSelectedImage = "images/ui/button/bt_jewel_shop_2.png";
  static constexpr int kJewelShopWindow = 39;
  // The toast of a jewel that the piece's part does not take.
  static constexpr const char* kWrongPartText = "不能镶嵌该属性珠宝";

  static Ref<JewelPanel> node() { return makeNode<JewelPanel>(); }
  JewelPanel();
  ~JewelPanel() override;

  // The jewel window that exists, or null. It is also the bag's drop target
  // for jewels while it exists.
  static JewelPanel* shared();

  bool init() override;
  // The frame, the cache, the columns, the bag, the ring and the buttons,
  // then the notifications of the slots.
  void onEnter() override;
  // Notifications off, the cache stopped, pending requests let go.
  void onExit() override;

  void initAccoutreMgr();
  void initMemberMgr();
  void initJewelPackage();
  void initSoltMgr();
  // The two buttons at the bottom right, made anew: upgrading (tag 900),
  // greyed and without action, since jewels are not upgraded in this
  // client, and the jewel shop (tag 901), which opens the shop window in
  // this window's place.
  void initButton();

  // The hero tabs' call: the hero's worn pieces into the column.
  void showEquipmentBy(std::int32_t roleId);
  // The column's call: the ring shows the piece (-1: none).
  void showJewelPanelBy(std::int32_t ueid);
  // "PlayerDataHelper_Take_Off_Jewel" {"ueid", "ujid", "index"}.
  void doTakeOffJewel(const platform::Notification& note);
  void slotMoveStart(const platform::Notification& note);
  void slotMoveEnd(const platform::Notification& note);
  void doOpenJewelStore(platform::Object* sender);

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
  // The window's point of a button's centre, `padFromRight` pad points (half
  // on the phone) left of the right edge of what the screen shows of the
  // window.
  CGPoint buttonPoint(float padFromRight) const;
  // A point of the left part (columns and ring) from its pad point: half of
  // it on the phone, moved right by what the screen cuts off the window's
  // left side (the 480-point phone shows the middle of the 568-point frame).
  CGPoint leftPartPoint(CGPoint padPoint) const;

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
