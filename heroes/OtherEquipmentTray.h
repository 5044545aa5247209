#pragma once
// One worn-equipment slot of another player's panel: the part's empty-slot
// picture, the quality frame, the piece's icon and its strengthening level.
// A tap that begins and ends on a slot holding a piece asks the panel for
// the piece's tooltip.

#include <cstdint>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"

class OtherEquipmentTray : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -148;
  // Children.
  static constexpr int kBackgroundTag = 2008;
  static constexpr int kQualityTag = 1007;
  static constexpr int kQualitySelectTag = 1008;
  static constexpr int kIconTag = 3008;
  static constexpr int kLevelSignTag = 4009;
  static constexpr int kLevelTag = 4010;
  static constexpr int kBackgroundZ = 0;
  static constexpr int kQualityZ = 2;
  static constexpr int kIconZ = 4;
  static constexpr int kLevelZ = 5;
  static constexpr const char* kLevelStrip = "images/ui/num/num-1.png";

  static Ref<OtherEquipmentTray> node() { return makeNode<OtherEquipmentTray>(); }

  // 86 x 86 on the pad, 43 x 43 on the phone.
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Each stores its value and redraws what shows it.
  void setPart(std::int32_t part);
  void setEid(std::int32_t eid);
  void setLevel(std::int32_t level);
  void setQuality(std::int32_t quality);
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  void setRid(std::int32_t rid) { rid_ = rid; }

  std::int32_t part() const { return part_; }
  std::int32_t eid() const { return eid_; }
  std::int32_t level() const { return level_; }
  std::int32_t quality() const { return quality_; }
  std::int32_t ueid() const { return ueid_; }
  std::int32_t rid() const { return rid_; }

  // The touch lies on the slot, edges included.
  bool isTouchInSite(const VxTouch* touch);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  std::int32_t ueid_ = 0;
  std::int32_t eid_ = 0;
  std::int32_t part_ = 0;
  std::int32_t rid_ = 0;
  std::int32_t level_ = 0;
  std::int32_t quality_ = 0;
};
