#pragma once
// The piece of equipment the anvil window lets the player drag: the piece's
// icon with its strengthening level written "+N" inside its upper-left corner
// (on a phone on a dark plate),
// and what the drag needs to know of it (its slot, whether it lies on the
// anvil, whether it follows the finger or flies).

#include <cstdint>

#include "engine/nodes/VxSprite.h"

class VxLabelFX;

class EquipmentIcon : public VxSprite {
 public:
  static constexpr int kImageTag = -2323;
  static constexpr int kLevelTag = -2324;
  static constexpr const char* kLevelFont = "Verdana-Bold";
  static constexpr float kLevelFontSize = 20;
  // The phone's dark plate under the level's text (a child of the label).
  static constexpr int kLevelPlateTag = -2325;
  static constexpr _vxColor4B kLevelPlateColor{0, 0, 0, 150};

  static Ref<EquipmentIcon> node() { return makeNode<EquipmentIcon>(); }

  // Shows the icon of equipment kind `eid` (fetched when missing) and takes
  // its size.
  void updateEquipment(std::int32_t eid);
  // "+level" in the corner; no label below 1; nothing without an icon.
  void updateLevel(std::int32_t level);
  // Shows or hides the level label, when there is one.
  void showLevelSetting(bool shown);
  // The icon's box in its parent.
  CGRect rect() const;

  std::int32_t quality() const { return quality_; }
  void setQuality(std::int32_t quality) { quality_ = quality; }
  std::int32_t ueid() const { return ueid_; }
  void setUeid(std::int32_t ueid) { ueid_ = ueid; }
  std::int32_t eid() const { return eid_; }
  void setEid(std::int32_t eid) { eid_ = eid; }
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t level) { level_ = level; }
  CGPoint target() const { return target_; }
  void setTarget(CGPoint target) { target_ = target; }
  bool isSelect() const { return isSelect_; }
  void setIsSelect(bool selected) { isSelect_ = selected; }
  bool isMoving() const { return isMoving_; }
  void setIsMoving(bool moving) { isMoving_ = moving; }

 private:
  // On a phone: sizes the dark plate under the level label to its text.
  static void fitLevelPlate(VxLabelFX& label);
  std::int32_t quality_ = 0;
  std::int32_t ueid_ = 0;
  std::int32_t eid_ = 0;
  std::int32_t level_ = 0;
  CGPoint target_{};
  bool isSelect_ = false;
  bool isMoving_ = false;
};
