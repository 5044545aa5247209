/*
 * Keeps a slot's picture in step with its values by dropping the tagged children a value owns and
 * adding new ones, so switching roles reuses the same node. The owning panel sets the part once,
 * then the piece's values for each role it selects; zeros leave the slot with no icon and no
 * level. Touches run the other way: a tap that passes the checks here goes up to the parent panel
 * with the piece's id and the part.
 */
#include "heroes/OtherEquipmentTray.h"

#include <string>

#include "engine/core/VxTouchDispatcher.h"
#include "heroes/OtherPlayerPanel.h"
#include "heroes/PowerSprite.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/uiDevice.h"

namespace {

CGPoint otherTrayCentre(const VxNode& node) {
  return CGPoint{node.contentSize().width / 2, node.contentSize().height / 2};
}

}  // namespace

bool OtherEquipmentTray::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 86.0f : 43.0f;
  // The setters place their children from this size and the hit test measures against it, so it
  // has to be set before either is used.
  setContentSize(CGSize{side, side});
  return true;
}

void OtherEquipmentTray::onEnter() {
  VxSprite::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    // Registration is paired with the removal in onExit, so the slot takes touches only while it
    // is in the scene. The last argument makes a claimed touch stop here instead of going on to
    // later delegates.
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

void OtherEquipmentTray::onExit() {
  unscheduleAllSelectors();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxSprite::onExit();
}

void OtherEquipmentTray::setPart(std::int32_t part) {
  part_ = part;
  removeChildByTag(kBackgroundTag, true);
  if (Ref<VxSprite> background =
          VxSprite::spriteWithFile("images/ui/panel/character_panel/eq" + std::to_string(part) + ".png")) {
    background->setPosition(otherTrayCentre(*this));
    addChild(background, kBackgroundZ, kBackgroundTag);
  }
}

void OtherEquipmentTray::setEid(std::int32_t eid) {
  eid_ = eid;
  removeChildByTag(kIconTag, true);
  // An empty slot passes 0: the old icon is already gone by now and nothing replaces it.
  if (eid < 1) return;
  if (Ref<VxNode> icon = gameui::EquipmentIconViewerContent::create(eid)) {
    icon->setPosition(otherTrayCentre(*this));
    addChild(icon, kIconZ, kIconTag);
  }
}

void OtherEquipmentTray::setQuality(std::int32_t quality) {
  quality_ = quality;
  removeChildByTag(kQualityTag, true);
  removeChildByTag(kQualitySelectTag, true);
  const std::string name = "images/ui/common/quality" + std::to_string(quality);
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(name + ".png")) {
    frame->setPosition(otherTrayCentre(*this));
    addChild(frame, kQualityZ, kQualityTag);
  }
  if (Ref<VxSprite> chosen = VxSprite::spriteWithFile(name + "Select.png")) {
    chosen->setPosition(otherTrayCentre(*this));
    // Both frames share one place and z; the chosen one starts hidden after every change of
    // quality.
    chosen->setVisible(false);
    addChild(chosen, kQualityZ, kQualitySelectTag);
  }
}

void OtherEquipmentTray::setLevel(std::int32_t level) {
  level_ = level;
  removeChildByTag(kLevelSignTag, true);
  removeChildByTag(kLevelTag, true);
  if (level < 1) return;
  const bool pad = gameui::onPad();
  const float height = contentSize().height;
  // The sign is cut from the strip at ten glyph widths: 10 x 15 = 150 on the pad, 10 x 7.5 = 75 on
  // the phone.
  const CGRect sign = pad ? CGRect{{150, 0}, {15, 25}} : CGRect{{75, 0}, {7.5f, 12.5f}};
  if (Ref<VxSprite> glyph = VxSprite::spriteWithFile(kLevelStrip, sign)) {
    glyph->setAnchorPoint(CGPoint{0, 1});
    glyph->setPosition(CGPoint{0, height});
    addChild(glyph, kLevelZ, kLevelSignTag);
  }
  Ref<VxSprite> digits = makePowerDigits(kLevelStrip, level, 20);
  digits->setAnchorPoint(CGPoint{0, 1});
  // The digits start just past the sign: 15 + 2 = 17 on the pad, 7.5 + 1 = 8.5 on the phone, both
  // hanging from the top edge.
  digits->setPosition(CGPoint{pad ? 17.0f : 8.5f, height});
  addChild(digits, kLevelZ, kLevelTag);
}

bool OtherEquipmentTray::isTouchInSite(const VxTouch* touch) {
  if (!touch) return false;
  // In the slot's own space the bounds hold even when the panel is scaled to fit the screen.
  const CGPoint at = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  return at.x >= 0 && at.y >= 0 && at.x <= size.width && at.y <= size.height;
}

bool OtherEquipmentTray::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) { return isTouchInSite(touch); }

void OtherEquipmentTray::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  // The finger may have slid off since the touch began, and an empty slot claims touches too, so
  // both are checked here.
  if (!isTouchInSite(touch) || ueid_ < 1 || part_ <= 0) return;
  if (auto* panel = dynamic_cast<OtherPlayerPanel*>(parent()))
    panel->requestShowEquipmentDescribe(ueid_, part_);
}
