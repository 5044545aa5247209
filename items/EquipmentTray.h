#pragma once
// One of the hero panel's six worn-equipment slots, one per body part. It
// shows the piece the hero wears there (an `Equipment` icon), offers an
// advice button when the bag holds a better piece, shows the piece's
// description on a tap and takes the piece off when its icon is dragged 10
// points or more. The advice is that of the possessions cache
// (PlayerDataHelper::getNewEquipForRole): action 1 wears the advised piece at
// once; action 2 moves the worn piece's strengthening level onto it for
// silver, after a confirmation that names the price. The confirmation
// remembers the two pieces it priced, and confirming sends those, whatever
// advice a refill has shown since.
//
// The hero panel is reached through HeroPanelLink (weak); without one, the
// slot's actions do nothing.

#include <cstdint>
#include <optional>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

class Equipment;
class VxSimpleButton;

class EquipmentTray : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  static constexpr int kEmptyTag = 2008;
  static constexpr int kIconTag = 10102;
  static constexpr int kAdviceTag = 10101;
  static constexpr int kEmptyZ = 0;
  static constexpr int kIconZ = 2;
  static constexpr int kAdviceZ = 10;
  static constexpr std::int32_t kTouchPriority = -148;
  static constexpr std::int32_t kAdvicePriority = -150;
  // A move of this many points or more, in x or in y, starts a drag.
  static constexpr float kDragDistance = 10;
  // The slot's z in its parent while dragged, and after.
  static constexpr int kDraggingZ = 32767;
  static constexpr int kDroppedZ = 32757;
  static constexpr const char* kEmptyFormat = "images/ui/panel/character_panel/eq{}.png";
  static constexpr const char* kAdviceImage = "images/ui/button/bt_shift_1.png";
  static constexpr const char* kAdviceSelectImage = "images/ui/button/bt_shift_2.png";

  static Ref<EquipmentTray> node() { return makeNode<EquipmentTray>(); }

  // Content size 43 x 43 (86 x 86 on the pad).
  bool init() override;
  // Takes touches at -148, swallowing.
  void onEnter() override;
  void onExit() override;

  // Stores the part (1 to 6) and shows its empty-slot picture.
  void setPart(std::int32_t part);
  // Shows the entry's piece (none for null), then asks for advice.
  void updateWithDictionary(const platform::Value& entry);
  // Clears the slot, takes the hero (role kind id), then shows the entry.
  void updateWithDictionary(std::int32_t rid, const platform::Value& entry);
  // New advice for this hero and part; the button shows for actions 1 and 2.
  void checkEquipmentStatus();
  // Removes the advice button and the icon; ids and action to 0.
  void removeEquipment();
  // Hands the advice to the hero panel.
  void endUpdateEquipment();
  // The advice button.
  void doUpdateEquipment(platform::Object* sender);
  // The level move's confirmation: sends the pieces it priced.
  void confirmLevelMove();
  // Asks the hero panel to take the worn piece off.
  void doTakeOffEquipment();
  bool isShowUpdate() const;
  void showInfo() {}

  // Inside the content rectangle (anchor-relative), edges included.
  bool isTouchInSite(const VxTouch* touch);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  std::int32_t eid() const { return eid_; }
  void setEid(std::int32_t eid) { eid_ = eid; }
  std::int32_t part() const { return part_; }
  std::int32_t rid() const { return rid_; }
  void setRid(std::int32_t rid) { rid_ = rid; }
  std::int32_t userAction() const { return userAction_; }
  void setUserAction(std::int32_t action) { userAction_ = action; }
  const platform::Dict& eDict() const { return eDict_; }
  void setEDict(platform::Dict advice) { eDict_ = std::move(advice); }
  bool isShowInfo() const { return isShowInfo_; }
  void setIsShowInfo(bool shown) { isShowInfo_ = shown; }

  Equipment* icon() const;
  VxSimpleButton* adviceButton() const;
  // 1 pressed, 2 dragging, 0 before the first touch.
  int status() const { return status_; }

 private:
  void restoreIcon();

  std::int32_t ueid_ = 0;
  std::int32_t eid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t rid_ = 0;
  platform::Dict eDict_;
  std::int32_t userAction_ = 0;
  bool isShowInfo_ = false;
  CGPoint touchSwipe_{};
  int status_ = 0;
  // The level move the showing confirmation priced: the advice, with the
  // worn piece under "eid1".
  std::optional<platform::Dict> pricedMove_;
};
