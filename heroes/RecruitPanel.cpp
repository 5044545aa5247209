#include "heroes/RecruitPanel.h"

#include <algorithm>

#include "heroes/RecruitRoleInfo.h"
#include "heroes/recruitRules.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

// The close button of a window opened at tutorial step 3.
platform::WeakRef<VxNode>& recruitIntroClose() {
  static platform::WeakRef<VxNode> close;
  return close;
}

}  // namespace

VxNode* RecruitPanel::introCloseButton() {
  Ref<VxNode> close = recruitIntroClose().lock();
  // The window holds its button while it is open.
  return close.get();
}

void RecruitPanel::onEnter() {
  WindowComponent::onEnter();
  const bool pad = gameui::onPad();
  setTouchPriority(pad ? -1 : -2);
  setTouchEnabled(true);
  const CGSize size = contentSize();

  recruitRoleList_ = RecruitRoleList::node();
  if (recruitRoleList_) {
    recruitRoleList_->setPosition(pad ? CGPoint{size.width / 2 - 410, size.height / 2 - 232}
                                      : CGPoint{44, 15});
    recruitRoleList_->setDelegate(this);
  }
  recruitRoleDetail_ = RecruitRoleDetail::node();
  if (recruitRoleDetail_) {
    recruitRoleDetail_->setPosition(pad ? CGPoint{size.width / 2 + 127, size.height / 2 - 232}
                                        : CGPoint{size.width / 2 + 63, 15});
    recruitRoleDetail_->setDelegate(this);
  }
  // The frame stands centred on the list and the detail panel together.
  if (recruitRoleList_ && recruitRoleDetail_) {
    centreFrameOn(platform::rectUnion(recruitRoleList_->boundingBox(), recruitRoleDetail_->boundingBox()));
  }
  // Added once the window stands where it stays: entering, the list and the
  // detail place the tutorial's pointer on their buttons from where they are
  // on the screen.
  if (recruitRoleList_) addChild(recruitRoleList_, kListZ);
  if (recruitRoleDetail_) addChild(recruitRoleDetail_);
  if (recruitRoleList_ && recruitRoleDetail_ && recruitRoleList_->lastRoleId() != -1) {
    recruitRoleDetail_->updateByRoleId(recruitRoleList_->lastRoleId());
  }
  if (Intro::readCurrenStep() == recruit::kIntroRecruitStep) recruitIntroClose() = closeButton();
}

void RecruitPanel::onExit() {
  RecruitRoleInfo::clearIntroMarker();
  recruitIntroClose().reset();
  if (recruitRoleDetail_) {
    recruitRoleDetail_->setDelegate(nullptr);
    recruitRoleDetail_->removeFromParentAndCleanup(true);
  }
  if (recruitRoleList_) {
    recruitRoleList_->setDelegate(nullptr);
    recruitRoleList_->removeFromParentAndCleanup(true);
  }
  recruitRoleDetail_ = nullptr;
  recruitRoleList_ = nullptr;
  WindowComponent::onExit();
}

void RecruitPanel::closeWindow() {
  WindowComponent::closeWindow();
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(recruit::kIntroCloseStep);
}

bool RecruitPanel::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void RecruitPanel::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  // Either may close the window: hold both through the calls.
  Ref<RecruitRoleList> list = recruitRoleList_;
  Ref<RecruitRoleDetail> detail = recruitRoleDetail_;
  if (list) list->vxTouchEnded(touch, event);
  if (detail) detail->vxTouchEnded(touch, event);
}

void RecruitPanel::clickRecruitInfoWithRoleId(std::int32_t roleId) {
  if (recruitRoleDetail_) recruitRoleDetail_->updateByRoleId(roleId);
}

void RecruitPanel::clickRecruitRoleWithRoleId(std::int32_t roleId) {
  if (!recruitRoleDetail_) return;
  recruitRoleDetail_->updateByRoleId(roleId);
  recruitRoleDetail_->getRoleTapped(nullptr);
}

void RecruitPanel::clickRecruitAgainWithRoleId(std::int32_t roleId) {
  if (!recruitRoleDetail_) return;
  recruitRoleDetail_->updateByRoleId(roleId);
  recruitRoleDetail_->getRoleAgainTapped(nullptr);
}

void RecruitPanel::getSealEvent() {
  // Held: opening the sacrifice window may close this one.
  Ref<RecruitPanel> self(this);
  gameui::Window* host = gameui::Window::shared();
  if (!host) return;
  host->showWindow(kSacrificeWindowType);
  host->removeWindow(kWindowType);
}

void RecruitPanel::updateListWithRoleId(std::int32_t roleId) {
  if (recruitRoleList_) recruitRoleList_->updateById(roleId);
}
