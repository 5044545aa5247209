#pragma once
// The formation grid: one formation's name and level, its effect text, the
// slots it opens at that level (at most five, one of them the eye slot) and
// the party heroes standing in them. Heroes are dragged from the member list
// onto a slot, from slot to slot (the two swap) or out of the grid (the hero
// leaves); each change is sent as "posSet" with the whole changed record and
// applied to the player state only when the server accepts it. Pressing a
// slot shows its bonus tip.
//
// A slot n stands at display index n + the row's shift (0 or 3); slots whose
// display index leaves 1-15, slots beyond the fifth icon and an eye slot
// outside 1-15 are not shown, and icons a level row leaves unplaced are
// hidden and never hit. While a "posSet" waits no drag starts and nothing
// more is sent; a formation the player does not own shows no figures and
// sends nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/PhalanxAttributeTips.h"
#include "heroes/PhalanxIcon.h"
#include "heroes/phalanxState.h"
#include "platform/foundation/Value.h"

#include "world/AnimationViewer.h"
class VxEvent;
class VxTouch;

class PhalanxDetail : public VxLayerColor {
 public:
  static constexpr std::int32_t kTouchPriority = -256;
  static constexpr int kDraggedTag = 1001;
  static constexpr int kDraggedZ = 100;
  static constexpr int kFigureTagBase = 100;
  static constexpr int kTipsZ = 1000;
  static constexpr const char* kBackgroundImage = "images/ui/panel/phalanx_bg.jpg";
  static constexpr const char* kNormalFrames = "images/animations/phalanx/0/";
  static constexpr const char* kEyeFrames = "images/animations/phalanx/1/";

  static Ref<PhalanxDetail> node() { return makeNode<PhalanxDetail>(); }
  bool init() override;
  void onEnter() override;
  void onExit() override;
  ~PhalanxDetail() override;

  // The first role of the role list with that rid is in the party.
  static bool isRoleIn(std::int32_t roleId);
  // A copy of the record with the slot set to the hero.
  platform::Value setIndexWithPlayerPhalanx(const platform::Value& record, int slot, std::int32_t roleId);
  void updateRoleByPhalanxIndex(int slot);
  void updateRolesByPhalanxId(std::int32_t formationId);
  static std::int32_t getRoleIdByPhalanxId(std::int32_t formationId, int slot);
  static int getIndexByPhalanxId(std::int32_t formationId, std::int32_t roleId);
  void setPhalanxIconPos(int iconIndex, int displayIndex, const std::string& bonusText);
  void enterPhalanxIndex(int slot);
  void leavePhalanxIndex(int slot);

  // Shows a formation from its level row ("pid" names the formation; the
  // shown formation id when the row has none).
  void updateDetailByPhalanxLevel(const platform::Value& levelRow, std::int32_t level);
  void showAttribute(const std::string& bonusText, bool isEye, CGPoint at);
  void hiddenAttribute();
  static Ref<VxNode> getSelectedRoleWithRoleId(std::int32_t roleId);
  void initSelectedRoleWithRoleId(std::int32_t roleId, CGPoint at);
  // A drag the member list began.
  void setSelectRoleWithRoleId(std::int32_t roleId, VxTouch* touch);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  // The dragged figure to a grid point: the slot under it lit, its tip shown.
  void moveDraggedTo(CGPoint gridPoint);
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // Sends "posSet" with the changed record and the changed slots ("2|5").
  void updatePlayerPhalanx(const platform::Value& record, const std::string& indexs);
  void didUpdate(const platform::Value& reply, const platform::Value& arg);

  PhalanxPanelDelegate* delegate() const { return delegate_; }
  void setDelegate(PhalanxPanelDelegate* delegate) { delegate_ = delegate; }
  std::int32_t phalanxId() const { return phalanxId_; }
  void setPhalanxId(std::int32_t formationId) { phalanxId_ = formationId; }
  bool dragRole() const { return dragRole_; }
  void setDragRole(bool drag) { dragRole_ = drag; }

  // ---- State, for the window and tests.
  bool isSetPending() const { return setPending_; }
  int adjustPos() const { return adjustPos_; }
  int eyeSlot() const { return eyeSlot_; }
  int movePhalanxId() const { return movePhalanxId_; }
  std::int32_t selectedRoleId() const { return selectedRoleId_; }
  const std::array<CGPoint, phalanx::kSlotCount>& posArray() const { return posArray_; }
  const std::vector<Ref<PhalanxIcon>>& phalanxIconArray() const { return icons_; }
  const std::vector<Ref<VxNode>>& roleArray() const { return roleArray_; }
  PhalanxAttributeTips* phalanxAttributeTips() const { return tips_.get(); }
  VxLabelTTF* titleLabel() const { return title_.get(); }
  VxLabelTTF* effectLabel() const { return effect_.get(); }
  // A phone's hint along the board's bottom; null on a pad.
  VxLabelTTF* infoLabel() const { return info_.get(); }
  // The shown icon that owns the grid point, lowest first; null when none.
  PhalanxIcon* iconAt(CGPoint gridPoint) const;

 private:
  bool inGrid(CGPoint gridPoint) const;
  void updateRoleInSlot(const platform::Value& record, int slot);
  void removeFigureOfSlot(int slot, CGPoint at);
  void removeDragged();
  void resetDrag();
  void refuseDrop();
  void introStepBack();
  Ref<AnimationViewer> makeHighlight(const char* frames);

  int movePhalanxId_ = -1;
  std::int32_t currentphalanxId_ = -1;
  Ref<AnimationViewer> normalPhalanxIcon_;
  Ref<AnimationViewer> eyePhalanxIcon_;
  bool fromMember_ = false;
  int adjustPos_ = 0;
  int eyeSlot_ = 0;
  Ref<VxLabelTTF> title_;
  Ref<VxLabelTTF> effect_;
  Ref<VxLabelTTF> info_;
  std::array<CGPoint, phalanx::kSlotCount> posArray_{};
  Ref<PhalanxAttributeTips> tips_;
  std::vector<Ref<PhalanxIcon>> icons_;
  std::vector<Ref<VxNode>> roleArray_;
  std::int32_t selectedRoleId_ = 0;
  PhalanxPanelDelegate* delegate_ = nullptr;
  std::int32_t phalanxId_ = 0;
  bool dragRole_ = false;
  bool setPending_ = false;
};
