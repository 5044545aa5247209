#pragma once
// The formations window (window type 6): the party's member column, the
// formation grid and the list of formations in a dark box. It opens on the
// formation in use (formation 1 when the player's "posId" names no record)
// and shows the formation the list selects; a formation the player does not
// own is shown at its level-1 slots, without figures.

#include <cstdint>

#include "heroes/PhalanxBox.h"
#include "heroes/PhalanxDetail.h"
#include "heroes/PhalanxList.h"
#include "heroes/PhalanxMemberList.h"
#include "heroes/phalanxState.h"
#include "ui/WindowComponent.h"

class VxEvent;
class VxTouch;

class PhalanxPanel : public gameui::WindowComponent, public PhalanxPanelDelegate {
 public:
  static constexpr int kWindowType = 6;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr int kPartsZ = 10;
  static constexpr int kListZ = 5;

  static Ref<PhalanxPanel> node() { return makeNode<PhalanxPanel>(); }
  ~PhalanxPanel() override;

  void onEnter() override;
  void onExit() override;

  // Shows a formation in the grid and marks its heroes in the member list.
  void updateByPhalanxId(std::int32_t formationId);
  void clickMemberWithRoleId(std::int32_t roleId, VxTouch* touch) override;
  void updateMemberListByPhalanxId(std::int32_t formationId) override;
  void updatePanelByPlayerPhalanxId(std::int32_t formationId) override;
  // Claims every touch that reaches the window.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // The base closing, then the tutorial's close step ends.
  void closeWindow() override;

  PhalanxBox* phalanxBox() const { return phalanxBox_.get(); }
  PhalanxMemberList* phalanxMemberList() const { return memberList_.get(); }
  PhalanxDetail* phalanxDetail() const { return detail_.get(); }
  PhalanxList* phalanxList() const { return list_.get(); }

 private:
  void removeParts();

  Ref<PhalanxBox> phalanxBox_;
  Ref<PhalanxMemberList> memberList_;
  Ref<PhalanxDetail> detail_;
  Ref<PhalanxList> list_;
};
