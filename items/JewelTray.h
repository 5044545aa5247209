#pragma once
// One open jewel slot of the jewel window's ring: the picture of the piece's
// part and, when the slot holds a jewel, its icon. Dragging the jewel out of
// the slot (10 points or more along either axis, then release anywhere) asks
// the window to remove it: the slot posts "PlayerDataHelper_Take_Off_Jewel"
// with {"ujid", "index", "ueid"}. While a drag runs, "ConnPost_slot_move_start"
// and "ConnPost_slot_move_end" let the window lift the ring above the bag.

#include <cstdint>
#include <string_view>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

class Jewel;

inline constexpr std::string_view kPlayerDataHelper_Take_Off_Jewel = "PlayerDataHelper_Take_Off_Jewel";
inline constexpr std::string_view kConnPost_slot_move_start = "ConnPost_slot_move_start";
inline constexpr std::string_view kConnPost_slot_move_end = "ConnPost_slot_move_end";

class JewelTray : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  static constexpr int kPartPictureTag = 2008;
  static constexpr int kJewelTag = 10102;
  static constexpr int kJewelZ = 2;
  static constexpr std::int32_t kTouchPriority = -148;
  // A drag starts once the touch moved this far along x or y.
  static constexpr float kDragDistance = 10;
  // The slot of index k carries the tag kFirstSlotTag + k (3000 .. 3005).
  static constexpr int kFirstSlotTag = 2999;

  enum Status : int { kIdle = 0, kPressed = 1, kDragging = 2 };

  static Ref<JewelTray> node() { return makeNode<JewelTray>(); }
  // 86 x 86 points on the pad, 43 x 43 on the phone.
  bool init() override;
  // Takes touches at priority -148, swallowing.
  void onEnter() override;
  void onExit() override;

  // The part picture "images/ui/panel/character_panel/eq%d.png" anew.
  void setPart(std::int32_t part);
  // With a jewel in the slot of a piece: posts the take-off notification.
  void doTakeOffJewel();
  // The touch lies on the tray's rectangle, edges included.
  bool isTouchInSite(const VxTouch* touch);
  // Shows the jewel of a jewel record ("gid", "id", "level"); null does
  // nothing.
  void updateWithDict(const platform::Value& jewel);
  // removeJewel, then the piece's ueid, then updateWithDict.
  void updateDict(std::int32_t ueid, const platform::Value& jewel);
  // Removes the jewel's icon; ujid, jid and ueid become 0.
  void removeJewel();

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // Plain stores: they do not change what is shown.
  std::int32_t ujid() const { return ujid_; }
  void setUjid(std::int32_t ujid) { ujid_ = ujid; }
  std::int32_t jid() const { return jid_; }
  void setJid(std::int32_t jid) { jid_ = jid; }
  std::int32_t part() const { return part_; }
  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  const platform::Value& jDict() const { return jDict_; }
  void setJDict(platform::Value dict) { jDict_ = std::move(dict); }
  bool isShowInfo() const { return isShowInfo_; }
  void setIsShowInfo(bool shown) { isShowInfo_ = shown; }

  int status() const { return status_; }
  Jewel* jewel() const;

 private:
  // The jewel back on the slot's centre with its frame and number.
  void settleJewel();
  // The tray at z `z` among its parent's children.
  void raiseTo(int z);

  std::int32_t ujid_ = 0;
  std::int32_t jid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t ueid_ = 0;
  bool isShowInfo_ = false;
  platform::Value jDict_;
  CGPoint touchSwipe_{};
  int status_ = kIdle;
};
