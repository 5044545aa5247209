/*
 * Keeps an equipment icon's child sprites in step with its object id, level, quality, selection
 * and picked-up state. The setters for id, level and quality remove the old children by tag and
 * build new ones, while selecting and picking up change visibility alone. showSelectLook turns the
 * selected flag into visible frames, so code that replaces or reveals the frames calls it last. A
 * touch that begins inside sets the flag, and its end or cancellation clears it.
 */
#include "items/UserEquipment.h"

#include "engine/core/VxTouchDispatcher.h"
#include "items/itemIconLook.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

namespace {

constexpr int kUserEquipmentFrameZ = 0;
constexpr int kUserEquipmentPictureZ = 1;
constexpr int kUserEquipmentLevelZ = 5;

}  // namespace

Ref<UserEquipment> UserEquipment::makeEquipment(std::int32_t objectId, std::int32_t level,
                                                std::int32_t quality) {
  Ref<UserEquipment> icon = node();
  if (!icon) return nullptr;
  icon->setObjectId(objectId);
  icon->setLevel(level);
  icon->setQuality(quality);
  return icon;
}

bool UserEquipment::init() {
  if (!UserObject::init()) return false;
  // showLevelNumber measures from this height, so the size must be set before a level: at 86
  // points the digits hang 0.09 x 86 = 7.74 below the top edge.
  setContentSize(CGSize{kIconSide, kIconSide});
  return true;
}

void UserEquipment::onEnter() {
  UserObject::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

void UserEquipment::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  UserObject::onExit();
}

void UserEquipment::setQuality(std::int32_t quality) {
  UserObject::setQuality(quality);
  // New frames arrive with the selected one hidden, so the look is applied again afterwards;
  // without that a selected icon would appear unselected.
  itemicon::showQualityFrames(*this, quality, kUserEquipmentFrameZ);
  showSelectLook();
}

void UserEquipment::showSelectLook() {
  if (VxNode* frame = getChildByTag(kFrameTag)) frame->setVisible(!isSelect_);
  if (VxNode* select = getChildByTag(kSelectFrameTag)) select->setVisible(isSelect_);
}

void UserEquipment::setIsSelect(bool select) {
  isSelect_ = select;
  showSelectLook();
}

void UserEquipment::setObjectId(std::int32_t objectId) {
  UserObject::setObjectId(objectId);
  // The old picture goes before the id is tested, so an id below 1 leaves none behind.
  removeChildByTag(kPictureTag, true);
  if (objectId < 1) return;
  if (Ref<gameui::EquipmentIconViewerContent> picture =
          gameui::EquipmentIconViewerContent::create(objectId)) {
    gameui::addChildToCenter(*this, picture, kUserEquipmentPictureZ, kPictureTag);
  }
}

void UserEquipment::setIsPick(bool pick) {
  isPick_ = pick;
  for (int tag : {kFrameTag, kSelectFrameTag, kGlyphTag, kNumberTag, kExtraTag}) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(!pick);
  }
  // Put down, only the frame that matches the selection shows.
  if (!pick) showSelectLook();
}

void UserEquipment::setLevel(std::int32_t level) {
  level_ = level;
  itemicon::showLevelNumber(*this, level, kUserEquipmentLevelZ);
}

bool UserEquipment::isTouchInSite(VxTouch* touch) {
  if (!touch) return false;
  // Coordinates relative to the anchor can be negative: with an anchor of (0.5, 0.5) both axes run
  // from -43 to 43.
  const CGPoint p = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  return -size.width * anchor.x <= p.x && p.x <= size.width * (1 - anchor.x) &&
         -size.height * anchor.y <= p.y && p.y <= size.height * (1 - anchor.y);
}

void UserEquipment::checkLondClick() { static_cast<void>(event()); }

bool UserEquipment::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // Refusing the touch here leaves the phase and the selection as they were.
  if (!visible() || !isTouchInSite(touch)) return false;
  setEvent(kEventBegan);
  setIsSelect(true);
  return true;
}

void UserEquipment::vxTouchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) { setEvent(kEventMoved); }

void UserEquipment::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  setEvent(kEventEnded);
  setIsSelect(false);
}

void UserEquipment::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // A cancelled touch is over too: the selection goes.
  setEvent(kEventEnded);
  setIsSelect(false);
}
