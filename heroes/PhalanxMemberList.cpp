/*
 * Lays out the cards of the party's heroes and passes a touch that begins on one of them to the
 * formation grid. The cards are made anew on entry, and their tags carry the role ids that the
 * touch handling and the formation marks work with. vxTouchBegan hands the role id to
 * phalanx::currentDetail() and takes the shared touch lock; the later events go to the grid
 * current at that time. endTouch gives the lock back, and onExit does so for a drag cut short.
 */
#include "heroes/PhalanxMemberList.h"

#include "data/GameConfigure.h"
#include "engine/core/VxTouchDispatcher.h"
#include "heroes/PhalanxDetail.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

bool PhalanxMemberList::init() {
  const bool pad = gameui::onPad();
  return VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, pad ? 188 : 94, pad ? 403 : 274);
}

void PhalanxMemberList::onEnter() {
  VxLayerColor::onEnter();
  const bool pad = gameui::onPad();
  setContentSize(pad ? CGSize{188, 403} : CGSize{94, 274});
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
  if (pad && !info_) {
    info_ = VxLabelTTF::labelWithString(gameui::localizedText("phalanx_info_right"), "Helvetica-Bold", 14,
                                        CGSize{160, 50}, 0);
    if (info_) {
      info_->setAnchorPoint(CGPoint{0, 1});
      info_->setPosition(CGPoint{16, 86});
      info_->setColor(_vxColor3B{236, 228, 206});
      addChild(info_);
    }
  }
  for (const Ref<PhalanxMemberMenu>& member : memberArray_) member->removeFromParentAndCleanup(true);
  memberArray_.clear();
  const float height = contentSize().height;
  for (const platform::Value& role : GameConfigure::shared().getPlayerRoleList()) {
    if (platform::intValue(platform::get(role, "status")) != 1) continue;
    Ref<PhalanxMemberMenu> member = PhalanxMemberMenu::menuWithRoleId(platform::intValue(platform::get(role, "rid")));
    if (!member) continue;
    // Counts the cards made, not the roles read, so a skipped role leaves no gap. On the pad i = 3
    // stands at x 141 and y 403 - 33 - 72 = 298; on the phone it stands at y 274 - 17 - 102 = 155.
    const int i = static_cast<int>(memberArray_.size());
    member->setPosition(pad ? CGPoint{i % 2 == 0 ? 45.0f : 141.0f, height - 33 - 72.0f * static_cast<float>(i / 2)}
                            : CGPoint{22, height - 17 - 34.0f * static_cast<float>(i)});
    addChild(member);
    memberArray_.push_back(member);
  }
}

void PhalanxMemberList::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  // A drag still open here may get no end event, and the lock is shared: left on, it would refuse
  // the next drag.
  if (dragging_) phalanx::setTouchLock(false);
  dragging_ = false;
  VxLayerColor::onExit();
}

void PhalanxMemberList::updateByPhalanxId(std::int32_t formationId) {
  const platform::Value record = GameConfigure::shared().getPlayerPhalanxByPhalanxId(formationId);
  for (const Ref<PhalanxMemberMenu>& member : memberArray_)
    member->setInArray(phalanx::slotOfRole(record, member->tag()) != 0);
}

bool PhalanxMemberList::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // The lock keeps a second finger from starting another drag.
  if (phalanx::touchLock() || !touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  for (const Ref<PhalanxMemberMenu>& member : memberArray_) {
    const CGRect box = member->boundingBox();
    if (at.x < box.origin.x || at.y < box.origin.y || at.x > box.origin.x + box.size.width ||
        at.y > box.origin.y + box.size.height)
      continue;
    PhalanxDetail* detail = phalanx::currentDetail();
    // No drag starts while the grid waits for its "posSet".
    if (detail && detail->isSetPending()) return false;
    if (detail) {
      // The flag goes first: vxTouchMoved forwards moves only while dragRole() is true.
      detail->setDragRole(true);
      detail->setSelectRoleWithRoleId(member->tag(), touch);
    }
    // Taken even when there is no grid; endTouch releases it either way.
    phalanx::setTouchLock(true);
    dragging_ = true;
    return true;
  }
  return false;
}

void PhalanxMemberList::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  PhalanxDetail* detail = phalanx::currentDetail();
  if (detail && detail->dragRole()) detail->vxTouchMoved(touch, event);
}

void PhalanxMemberList::endTouch(VxTouch* touch, VxEvent* event, bool cancelled) {
  if (PhalanxDetail* detail = phalanx::currentDetail()) {
    if (cancelled) {
      detail->vxTouchCancelled(touch, event);
    } else {
      detail->vxTouchEnded(touch, event);
    }
    // Cleared after the grid has handled the end, so that the flag is still on while it does.
    detail->setDragRole(false);
  }
  dragging_ = false;
  phalanx::setTouchLock(false);
}

void PhalanxMemberList::vxTouchEnded(VxTouch* touch, VxEvent* event) { endTouch(touch, event, false); }
void PhalanxMemberList::vxTouchCancelled(VxTouch* touch, VxEvent* event) { endTouch(touch, event, true); }
