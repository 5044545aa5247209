#pragma once
// The bonus tip of a formation slot: a framed box whose height follows the
// number of bonus lines, placed above the slot.

#include <string>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"

class PhalanxAttributeTips : public VxLayer {
 public:
  static constexpr const char* kTopImage = "images/ui/panel/phalanx_tips_top.png";
  static constexpr const char* kContentImage = "images/ui/panel/phalanx_tips_content.png";
  static constexpr const char* kBottomImage = "images/ui/panel/phalanx_tips_bottom.png";
  static constexpr _vxColor3B kNormalColor{109, 207, 246};
  static constexpr _vxColor3B kEyeColor{255, 210, 72};

  static Ref<PhalanxAttributeTips> node() { return makeNode<PhalanxAttributeTips>(); }
  bool init() override;

  // Fills the tip with the lines of the slot's bonus text and puts it above
  // the slot's point; hidden when the text has no bonus.
  void setLayerWithAttribute(const std::string& bonusText, bool isEye, CGPoint slotPoint);

  float defaultHeight() const { return defaultHeight_; }
  float rowHeight() const { return rowHeight_; }
  VxLabelTTF* label() const { return label_.get(); }

 private:
  float defaultHeight_ = 10;
  float rowHeight_ = 13;
  Ref<VxSprite> topSprite_;
  Ref<VxSprite> contentSprite_;
  Ref<VxLabelTTF> label_;
};
