#pragma once
// The recruitment window (window type 10): the hero list at the left and the
// detail panel of the chosen hero at the right. The window claims every
// touch at its priority and passes each touch's end to the list (a tap on a
// card) and then to the detail panel (a tap on the figure). It carries the
// tutorial's steps 3 (recruit hero 21) and 4 (close the window); its
// get-seal call replaces it with the sacrifice window.

#include <cstdint>

#include "heroes/RecruitPanelDelegate.h"
#include "heroes/RecruitRoleDetail.h"
#include "heroes/RecruitRoleList.h"
#include "ui/WindowComponent.h"

class RecruitPanel : public gameui::WindowComponent, public RecruitPanelDelegate {
 public:
  static constexpr int kWindowType = 10;
  static constexpr int kSacrificeWindowType = 12;
  static constexpr int kListZ = 10;

  static Ref<RecruitPanel> node() { return makeNode<RecruitPanel>(); }

  void onEnter() override;
  void onExit() override;
  // The base closing, then the tutorial's close step ends.
  void closeWindow() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  void clickRecruitInfoWithRoleId(std::int32_t roleId) override;
  void clickRecruitRoleWithRoleId(std::int32_t roleId) override;
  void clickRecruitAgainWithRoleId(std::int32_t roleId) override;
  void getSealEvent() override;
  void updateListWithRoleId(std::int32_t roleId) override;

  // The close button the tutorial points at after hero 21 joins, while a
  // window opened at step 3 is open; null otherwise.
  static VxNode* introCloseButton();

  RecruitRoleList* recruitRoleList() const { return recruitRoleList_.get(); }
  RecruitRoleDetail* recruitRoleDetail() const { return recruitRoleDetail_.get(); }

 private:
  Ref<RecruitRoleList> recruitRoleList_;
  Ref<RecruitRoleDetail> recruitRoleDetail_;
};
