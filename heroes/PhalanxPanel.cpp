/*
 * Puts the formations window together on entry and keeps its parts showing one formation. onEnter
 * drops earlier parts, adds new ones to a dark box, finds the formation in use and shows it. The
 * delegate's two update methods both lead to updateByPhalanxId, which refreshes the member marks
 * and the grid from the player's record. The grid is also published as phalanx::currentDetail(),
 * which is how the member list reaches it.
 */
#include "heroes/PhalanxPanel.h"

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

PhalanxPanel::~PhalanxPanel() = default;

void PhalanxPanel::removeParts() {
  if (phalanxBox_) phalanxBox_->removeFromParentAndCleanup(true);
  // The two lists hold their delegate as a plain pointer, so it is cleared before the parts are
  // let go: a part still held elsewhere must not call a window that is gone.
  if (memberList_) memberList_->setDelegate(nullptr);
  if (detail_) detail_->setDelegate(nullptr);
  if (list_) list_->setDelegate(nullptr);
  phalanxBox_ = nullptr;
  memberList_ = nullptr;
  detail_ = nullptr;
  list_ = nullptr;
}

void PhalanxPanel::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  phalanx::setIntroClose(closeButton());
  removeParts();

  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  phalanxBox_ = PhalanxBox::node();
  if (!phalanxBox_) return;
  phalanxBox_->setPosition(pad ? CGPoint{size.width / 2 - 410.5f, size.height / 2 - 232} : CGPoint{46, 12});
  // The pad's frame is larger than the box: it stands centred on it.
  if (pad) centreFrameOn(phalanxBox_->boundingBox());
  addChild(phalanxBox_);

  memberList_ = PhalanxMemberList::node();
  if (memberList_) {
    memberList_->setPosition(pad ? CGPoint{7, 9} : CGPoint{8, 2});
    memberList_->setDelegate(this);
    phalanxBox_->addChild(memberList_, kPartsZ);
  }
  detail_ = PhalanxDetail::node();
  if (detail_) {
    if (pad) {
      detail_->setPosition(CGPoint{200, 9});
    } else {
      detail_->setScale(1.37f);
      detail_->setPosition(CGPoint{101, 39});
    }
    detail_->setDragRole(false);
    detail_->setDelegate(this);
    phalanxBox_->addChild(detail_, kPartsZ);
    phalanx::setCurrentDetail(detail_.get());
  }
  list_ = PhalanxList::node();
  if (list_) {
    list_->setPosition(pad ? CGPoint{672, 9} : CGPoint{385, 0});
    list_->setDelegate(this);
    phalanxBox_->addChild(list_, kListZ);
  }

  GameConfigure& store = GameConfigure::shared();
  // Two ids share the key "posId": the player's names a record, the record's names a formation. If
  // the player's is 57 and record 57 holds 3, the window opens on formation 3.
  const platform::Value inUse = store.getPlayerPhalanxById(
      platform::intValue(platform::get(platform::Value(store.getPlayerInfo()), "posId")));
  const std::int32_t formationId = inUse.is_object() ? platform::intValue(platform::get(inUse, "posId")) : 1;
  updateByPhalanxId(formationId);
  // updateByPhalanxId does not touch the list, so its active and selected entries are set here.
  if (list_) {
    list_->setActiveWithPhalanxId(formationId);
    list_->setSelectedWithPhalanxId(formationId);
  }
}

void PhalanxPanel::onExit() {
  // Must come before removeParts, which empties detail_. The comparison leaves a grid published by
  // another window in place.
  if (phalanx::currentDetail() == detail_.get()) phalanx::setCurrentDetail(nullptr);
  phalanx::setTouchLock(false);
  removeParts();
  WindowComponent::onExit();
}

void PhalanxPanel::updateByPhalanxId(std::int32_t formationId) {
  if (memberList_) memberList_->updateByPhalanxId(formationId);
  if (!detail_) return;
  // A formation not owned shows its level-1 slots.
  const platform::Value record = GameConfigure::shared().getPlayerPhalanxByPhalanxId(formationId);
  const std::int32_t level = record.is_object() ? platform::intValue(platform::get(record, "level")) : 1;
  detail_->setPhalanxId(formationId);
  detail_->updateDetailByPhalanxLevel(GameDB::shared()->getPositionLevelInfo(formationId, level), level);
}

void PhalanxPanel::clickMemberWithRoleId(std::int32_t roleId, VxTouch* touch) {
  if (!detail_) return;
  detail_->setDragRole(true);
  detail_->setSelectRoleWithRoleId(roleId, touch);
}

void PhalanxPanel::updateMemberListByPhalanxId(std::int32_t formationId) { updateByPhalanxId(formationId); }

void PhalanxPanel::updatePanelByPlayerPhalanxId(std::int32_t formationId) { updateByPhalanxId(formationId); }

bool PhalanxPanel::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void PhalanxPanel::closeWindow() {
  WindowComponent::closeWindow();
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(phalanx::kIntroCloseStep);
}
