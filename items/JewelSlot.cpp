/*
 * Draws the ring of jewel slots around a background picture and finds the slot under a point. The
 * piece's static row and the setting "gemMaxIndex" decide how many slots are open: those become
 * trays, the rest closed pictures. Each change of piece removes all slots and builds them again
 * from the possessions cache. Slots count from 1, and a slot's tag is JewelTray::kFirstSlotTag
 * plus its number, which every lookup relies on.
 */
#include "items/JewelSlot.h"

#include <cmath>
#include <string>

#include "data/GameDB.h"
#include "data/PlayerDataHelper.h"
#include "engine/nodes/VxSprite.h"
#include "items/JewelTray.h"
#include "items/jewelWindowLayout.h"

namespace {

// The text of the setting "gemMaxIndex"; empty without static data.
std::string jewelSlotOpenSetting() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? platform::stringValue(platform::get(*settings, "gemMaxIndex")) : std::string();
}

}  // namespace

Ref<JewelSlot> JewelSlot::initWithType(std::int32_t type) {
  Ref<JewelSlot> slot = make<JewelSlot>();
  if (!slot || !slot->initWithTypeValue(type)) return nullptr;
  return slot;
}

JewelSlot::JewelSlot() = default;
JewelSlot::~JewelSlot() = default;

bool JewelSlot::initWithTypeValue(std::int32_t type) {
  if (!VxNode::init()) return false;
  type_ = type;
  playerEquipId_ = kNoPiece;
  // Pad points; half on the phone, whose slots are half the size.
  const float k = jewelwindow::layoutScale();
  // Slot centres relative to the ring's own origin, slot 1 first. On the phone k is a half, so
  // slot 3 moves from (148, 1) to (74, 0.5). There must be a point for each of the kMaxJewelSlots
  // slots, as the loops index this array without a check.
  posArray_ = {CGPoint{-88 * k, 118 * k}, CGPoint{86 * k, 121 * k}, CGPoint{148 * k, 1 * k},
               CGPoint{87 * k, -122 * k}, CGPoint{-88 * k, -124 * k}, CGPoint{-151 * k, 1 * k}};
  jewelTrayArray_.clear();
  globalOpenArray_ = jewelsettings::parseGemMaxIndex(jewelSlotOpenSetting());
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    background->setPosition(CGPoint{0, 0});
    setContentSize(background->contentSize());
    addChild(background, -1);
  }
  return true;
}

void JewelSlot::onEnter() {
  VxNode::onEnter();
  // A ring that already has a piece keeps the slots built for it.
  if (type_ == 1 && playerEquipId_ == kNoPiece) updateWithPlayerEquipId(kNoPiece);
}

JewelTray* JewelSlot::trayAt(std::int32_t index) const {
  for (const Ref<JewelTray>& tray : jewelTrayArray_) {
    if (tray->tag() == JewelTray::kFirstSlotTag + index) return tray.get();
  }
  return nullptr;
}

std::int32_t JewelSlot::getIndexByPoint(CGPoint worldPoint) {
  for (const Ref<JewelTray>& tray : jewelTrayArray_) {
    const std::int32_t index = tray->tag() - JewelTray::kFirstSlotTag;
    if (index < 1 || index > jewelsettings::kMaxJewelSlots) continue;
    // posArray_ is in the ring's own space, so the centre is converted before it is compared with
    // the world point.
    const CGPoint centre = convertToWorldSpace(posArray_[static_cast<std::size_t>(index - 1)]);
    const float reach = tray->contentSize().width / 2;
    // The hit area is a circle as wide as the tray: a tray 80 wide takes points up to 40 from its
    // centre, and its corners miss.
    if (std::hypot(worldPoint.x - centre.x, worldPoint.y - centre.y) <= reach) return index;
  }
  return -1;
}

void JewelSlot::setPlayerEquipId(std::int32_t ueid) {
  playerEquipId_ = ueid;
  updateAllWithPlayerEquipId(ueid);
}

void JewelSlot::updateAllWithPlayerEquipId(std::int32_t ueid) {
  for (int index = 1; index <= jewelsettings::kMaxJewelSlots; ++index) {
    // Trays and closed pictures share these tags, so both kinds go, along with any duplicate under
    // the same tag.
    while (getChildByTag(JewelTray::kFirstSlotTag + index)) {
      removeChildByTag(JewelTray::kFirstSlotTag + index, true);
    }
  }
  jewelTrayArray_.clear();

  PlayerDataHelper* helper = PlayerDataHelper::shared();
  platform::Value piece;
  // Zero open slots is the answer for no piece, no cache or an unknown piece: all slots are then
  // drawn closed.
  std::int32_t open = 0;
  std::int32_t part = 0;
  if (ueid != kNoPiece && helper) {
    piece = helper->getEquipmentById(ueid);
    const platform::Value row =
        piece.is_object() ? helper->getEquipInfoByEquipId(playerhelper::intForKey(piece, "eid")) : platform::Value();
    if (row.is_object()) {
      open = jewelsettings::gemOpenCount(globalOpenArray_, playerhelper::intForKey(row, "limit"));
      part = playerhelper::intForKey(row, "part");
    }
  }
  const platform::Value& gems = platform::get(piece, "gem");

  for (int index = 1; index <= jewelsettings::kMaxJewelSlots; ++index) {
    const CGPoint at = posArray_[static_cast<std::size_t>(index - 1)];
    const int tag = JewelTray::kFirstSlotTag + index;
    // With 2 open, slots 1 and 2 become trays and the others are closed.
    if (index > open) {
      // Without its picture a closed slot is still there, empty.
      Ref<VxSprite> closed = VxSprite::spriteWithFile(jewelwindow::devicePicture(kClosedImage));
      if (!closed) closed = VxSprite::node();
      closed->setPosition(at);
      addChild(closed, 0, tag);
      continue;
    }
    Ref<JewelTray> tray = JewelTray::node();
    if (!tray) continue;
    tray->setPosition(at);
    tray->setTag(tag);
    tray->setPart(part);
    addChild(tray, 0, tag);
    // A slot without an entry gives 0, and its tray is updated with an empty record.
    const std::int32_t jewelId = platform::intValue(platform::get(gems, std::to_string(index)));
    platform::Value jewelRecord = jewelId >= 1 && helper ? helper->getJewelBy(jewelId) : platform::Value();
    tray->updateDict(ueid, jewelRecord.is_object() ? jewelRecord : platform::Value());
    // Only trays enter the array, which is why getIndexByPoint never reports a closed slot.
    jewelTrayArray_.push_back(tray);
  }
}
