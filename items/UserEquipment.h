#pragma once
// The touchable icon of one owned equipment piece: 86 x 86 points on every
// device, the quality frame (tag 2007) with its selected frame (2008) under
// the piece's picture (3008), and the strengthening level in digits at the
// top-left corner (the glyph 2009 and the number 2010, as every item icon
// draws them). While on stage it takes the touches that begin on it
// (priority -100, swallowed): the selected frame shows until the touch is
// over, lifted or cancelled, and `event` records the phase.
//
// The selected look follows `isSelect` whatever else changes: a new quality
// or putting a picked-up piece down show the frame that matches it.
//
// The target and the two selectors are kept for the owner; the icon never
// sends them.

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "items/UserObject.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class UserEquipment : public UserObject, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -100;
  static constexpr float kIconSide = 86;
  static constexpr int kFrameTag = 2007;
  static constexpr int kSelectFrameTag = 2008;
  static constexpr int kPictureTag = 3008;
  static constexpr int kGlyphTag = 2009;
  static constexpr int kNumberTag = 2010;
  // Never made here; shown and hidden with the frames and the level.
  static constexpr int kExtraTag = 2012;
  using Call = platform::Selector<platform::Object*>;

  static Ref<UserEquipment> node() { return makeNode<UserEquipment>(); }
  // A whole icon: picture, level and quality, in that order.
  static Ref<UserEquipment> makeEquipment(std::int32_t objectId, std::int32_t level, std::int32_t quality);

  bool init() override;
  void onEnter() override;
  void onExit() override;

  std::int32_t getType() const override { return 1; }
  // The frames of the new quality, the one matching isSelect shown.
  void setQuality(std::int32_t quality) override;
  void setIsSelect(bool select);
  // The picture of the static equipment id (none below 1).
  void setObjectId(std::int32_t objectId) override;
  // A picked-up piece hides its frames and level; put down, they show again.
  void setIsPick(bool pick);
  // The level in digits; none below 1.
  void setLevel(std::int32_t level);

  // The touch, relative to the anchor point, within the icon, edges included.
  bool isTouchInSite(VxTouch* touch);
  // Reads the phase of the last touch; nothing more.
  void checkLondClick();

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  std::int32_t part() const { return part_; }
  void setPart(std::int32_t part) { part_ = part; }
  std::int32_t level() const { return level_; }
  bool isSelect() const { return isSelect_; }
  bool isPick() const { return isPick_; }
  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& takeOffCall() const { return takeOffCall_; }
  void setTakeOffCall(const Call& call) { takeOffCall_ = call; }
  const Call& showInfoCall() const { return showInfoCall_; }
  void setShowInfoCall(const Call& call) { showInfoCall_ = call; }

 private:
  // Shows the frame that matches isSelect.
  void showSelectLook();

  std::int32_t ueid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t level_ = 0;
  bool isSelect_ = false;
  bool isPick_ = false;
  platform::WeakRef<platform::Object> target_;
  Call takeOffCall_;
  Call showInfoCall_;
};
