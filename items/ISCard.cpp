/*
 * Draws an item card as a sprite built from tagged children: a base, a quality frame, an icon and
 * a count label. Entering the scene adds the base, whose picture gives the card its size; the
 * other parts are placed from that size. Setting an item swaps frame and icon, while the count is
 * set separately.
 */
#include "items/ISCard.h"

#include <string>

#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Value.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/uiDevice.h"

namespace {

CGPoint isCardCentre(const VxNode& card) {
  const CGSize size = card.contentSize();
  return CGPoint{size.width / 2, size.height / 2};
}

}  // namespace

void ISCard::onEnter() {
  VxSprite::onEnter();
  setItemIsNull();
}

void ISCard::setItemIsNull() {
  // An existing base means the size is already set, so entering the scene again changes nothing.
  if (getChildByTag(kBaseTag)) return;
  Ref<VxSprite> frame = VxSprite::spriteWithFile(kPlainFrame);
  if (!frame) return;
  setContentSize(frame->contentSize());
  frame->setPosition(isCardCentre(*this));
  addChild(frame, 0, kBaseTag);
  // Parts added before the card had its size move to its centre.
  for (int tag : {kFrameTag, kIconTag}) {
    if (VxNode* part = getChildByTag(tag)) part->setPosition(isCardCentre(*this));
  }
  if (VxNode* count = getChildByTag(kCountTag))
    count->setPosition(CGPoint{contentSize().width, contentSize().height});
}

void ISCard::setItemCount(std::int32_t count) {
  if (count < 0) {
    itemCount_ = 0;
    return;
  }
  itemCount_ = count;
  auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kCountTag));
  // 99 shows as "99" and 100 as "99+"; itemCount_ keeps the full number.
  const std::string text = count < 100 ? std::to_string(count) : std::string("99+");
  if (!label) {
    Ref<VxLabelTTF> made = VxLabelTTF::labelWithString(text, "Verdana-Bold", 21);
    if (!made) return;
    // Anchored at its own top right corner, the label grows leftwards and stays within the card's
    // right edge.
    made->setAnchorPoint(CGPoint{1, 1});
    made->setPosition(CGPoint{contentSize().width, contentSize().height});
    if (!gameui::onPad()) made->setScale(0.5f);
    addChild(made, kCountTag, kCountTag);
    return;
  }
  label->setString(text);
}

std::string ISCard::countText() const {
  auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kCountTag));
  return label ? label->string() : std::string();
}

std::int32_t ISCard::getItemQualityWithFid(std::int32_t fid) {
  const platform::Value row = GameDB::shared()->getItemInfo(fid);
  // An item without a row counts as quality 0.
  if (!row.is_object()) return 0;
  return static_cast<std::int32_t>(platform::intValue(platform::get(row, "quality")));
}

void ISCard::changeItemWithFid(std::int32_t fid) {
  if (fid < 1) return;
  cardFid_ = fid;
  setItemQuality(getItemQualityWithFid(fid));
  removeChildByTag(kIconTag, true);
  Ref<VxNode> icon;
  // Ids 1 to 3 load a picture directly; from 4 on the viewer builds the icon. By now the id and
  // frame have changed, even if no icon results.
  if (fid <= 3) {
    icon = VxSprite::spriteWithFile("images/ui/object-icon/" + std::to_string(fid) + ".png");
  } else {
    icon = gameui::ItemIconViewerContent::create(fid);
  }
  if (!icon) return;
  icon->setPosition(isCardCentre(*this));
  addChild(icon, kIconTag, kIconTag);
}

void ISCard::setItemQuality(std::int32_t quality) {
  itemQuality_ = quality;
  removeChildByTag(kFrameTag, true);
  Ref<VxSprite> frame =
      VxSprite::spriteWithFile("images/ui/common/quality" + std::to_string(quality) + ".png");
  // A quality without a picture gets the plain frame, yet itemQuality_ keeps the number asked for.
  if (!frame) frame = VxSprite::spriteWithFile(kPlainFrame);
  if (!frame) return;
  frame->setPosition(isCardCentre(*this));
  addChild(frame, kFrameTag, kFrameTag);
}

void ISCard::removeItem() {
  removeChildByTag(kFrameTag, true);
  removeChildByTag(kIconTag, true);
  // No real item has -1, since changeItemWithFid ignores ids below 1.
  cardFid_ = -1;
}
