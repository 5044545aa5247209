#pragma once
// A hidden hero's card in the recruitment list: a tall frame (a second one
// when selected) holding the hero's own card at its top and, under it, the
// hero's condition lines, each with a tick when met.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/RecruitRoleInfo.h"

class RecruitHideRoleInfo : public VxLayerColor {
 public:
  static constexpr const char* kTickImage = "images/ui/common/done.png";
  // The frame picture's rim (its gold lines) on a phone, in points of the
  // picture across.
  static constexpr float kPhoneRim = 5.5f;

  static Ref<RecruitHideRoleInfo> node() { return makeNode<RecruitHideRoleInfo>(); }

  // The two frames; the card takes the normal frame's size.
  bool init() override;
  // Takes the hero card as a child at its top, with its id, and lists the
  // card's condition lines under it (rendered at the first drawing, or by
  // showLines). On a phone a card wider than the frame inside its rim (one
  // scaled as its neighbours in the list) shrinks to that width, centred
  // across, its top kept.
  void setRecruitRoleInfo(const Ref<RecruitRoleInfo>& card);
  // Makes the condition lines' labels and ticks now if they are not made yet.
  void showLines();
  void visit() override;
  // As the wrapped card's select, and this card's own frames.
  void select(bool selected);

  bool isSelected() const { return isSelected_; }
  std::int32_t currentRoleId() const { return currentRoleId_; }
  RecruitRoleInfo* recruitRoleInfo() const { return recruitRoleInfo_.get(); }

 private:
  Ref<VxSprite> bg_, currentBg_;
  Ref<RecruitRoleInfo> recruitRoleInfo_;
  // The condition lines until their labels are made.
  std::vector<std::string> pendingLines_;
  float iconX_ = 0, labelX_ = 0, startY_ = 0, offsetY_ = 0;
  bool isSelected_ = false;
  std::int32_t currentRoleId_ = 0;
};
