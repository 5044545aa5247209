/*
 * Runs one open slot as a small touch state machine: a press takes it from idle to pressed, enough
 * movement to dragging, and a release or cancel back to idle. Only a release out of a drag asks
 * for the jewel to be taken off, using the ids stored with the icon, so ids and icon have to
 * change together. The icon then settles back on the centre and stays until updateDict or
 * removeJewel is called.
 */
#include "items/JewelTray.h"

#include <cmath>

#include <fmt/format.h>

#include "data/PlayerDataHelper.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "items/Jewel.h"
#include "net/GameConnection.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

bool JewelTray::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 86.0f : 43.0f;
  setContentSize(CGSize{side, side});
  return true;
}

void JewelTray::onEnter() {
  VxSprite::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

// Leaving the stage in mid-drag resets the status, so a late move or release does nothing until a
// new press.
void JewelTray::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  status_ = kIdle;
  VxSprite::onExit();
}

Jewel* JewelTray::jewel() const { return dynamic_cast<Jewel*>(getChildByTag(kJewelTag)); }

void JewelTray::setPart(std::int32_t part) {
  part_ = part;
  removeChildByTag(kPartPictureTag, true);
  gameui::addChildToCenter(
      *this, VxSprite::spriteWithFile(fmt::format("images/ui/panel/character_panel/eq{}.png", part)), 0,
      kPartPictureTag);
}

// The index is the tag less 2999: the tray tagged 3002 posts 3. An id below 1 means no jewel or no
// piece, so dragging an empty slot posts no request.
void JewelTray::doTakeOffJewel() {
  if (ujid_ < 1 || ueid_ < 1) return;
  GameConnection::post(kPlayerDataHelper_Take_Off_Jewel,
                       platform::Value(platform::Dict{{"ujid", ujid_}, {"index", tag() - kFirstSlotTag}, {"ueid", ueid_}}));
}

bool JewelTray::isTouchInSite(const VxTouch* touch) {
  if (!touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

// The icon is built from ueid_ and part_ as they stand, so both must be set before. An icon
// already shown is not removed here.
void JewelTray::updateWithDict(const platform::Value& jewelRecord) {
  if (!jewelRecord.is_object()) return;
  jid_ = playerhelper::intForKey(jewelRecord, "gid");
  ujid_ = playerhelper::intForKey(jewelRecord, "id");
  const std::int32_t level = playerhelper::intForKey(jewelRecord, "level");
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  const std::int32_t quality = helper ? helper->getJewelQuality(jid_) : 0;
  gameui::addChildToCenter(*this, Jewel::getJewel(ueid_, jid_, ujid_, part_, level, quality), kJewelZ, kJewelTag);
}

void JewelTray::updateDict(std::int32_t ueid, const platform::Value& jewelRecord) {
  // removeJewel zeroes ueid_, so the piece's id has to be stored after it and before the new icon
  // is built.
  removeJewel();
  setUeid(ueid);
  updateWithDict(jewelRecord);
}

void JewelTray::removeJewel() {
  removeChildByTag(kJewelTag, true);
  ujid_ = 0;
  jid_ = 0;
  ueid_ = 0;
}

void JewelTray::raiseTo(int z) {
  if (VxNode* ring = parent()) ring->reorderChild(Ref<VxNode>(this), z);
}

void JewelTray::settleJewel() {
  if (Jewel* icon = jewel()) {
    icon->showOther(true);
    icon->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  }
}

bool JewelTray::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!isTouchInSite(touch)) return false;
  touchSwipe_ = touch->locationInGL();
  status_ = kPressed;
  return true;
}

void JewelTray::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  const CGPoint at = touch->locationInGL();
  if (status_ == kPressed &&
      (std::fabs(at.x - touchSwipe_.x) >= kDragDistance || std::fabs(at.y - touchSwipe_.y) >= kDragDistance)) {
    status_ = kDragging;
    // The start point moves to where the drag began, so the icon leaves the centre without a jump:
    // pressed at x 100, a move to 112 starts the drag with the icon centred, and 120 puts it 8
    // points to the right.
    touchSwipe_ = at;
    raiseTo(10);
    GameConnection::post(kConnPost_slot_move_start);
    if (Jewel* icon = jewel()) icon->showOther(false);
  }
  if (status_ != kDragging) return;
  if (Jewel* icon = jewel()) {
    icon->setPosition(CGPoint{contentSize().width / 2 + (at.x - touchSwipe_.x),
                              contentSize().height / 2 + (at.y - touchSwipe_.y)});
  }
}

void JewelTray::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  const int was = status_;
  status_ = kIdle;
  if (was != kDragging) return;
  // The notifications may close the window: hold the tray to the end.
  const Ref<JewelTray> keep(this);
  raiseTo(0);
  GameConnection::post(kConnPost_slot_move_end);
  settleJewel();
  doTakeOffJewel();
}

void JewelTray::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // A cancel never asks for the take-off. The move end is posted even when the press had not
  // become a drag.
  status_ = kIdle;
  const Ref<JewelTray> keep(this);
  settleJewel();
  raiseTo(0);
  GameConnection::post(kConnPost_slot_move_end);
}
