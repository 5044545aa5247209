#include "items/Card.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "items/cardDictionary.h"
#include "items/itemIconLook.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/FateIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/uiDevice.h"

namespace {

constexpr float kCardLabelFontSize = 21;
// The level's dark rim, in points (half of it shows round the letters). The
// phones draw the level at half size from twice the pixels, and two points
// rim it clearly there. The pad draws it a pixel a point: a rim of one pixel
// leaves the green under 3:1 on a light icon, one of a pixel and a half
// holds it off.
constexpr float kCardLevelRim = 2;
constexpr float kCardLevelRimOnPad = 3;
constexpr std::int32_t kCardTopFateLevel = 10;

// The picture as a sprite, or null when it does not load.
Ref<VxSprite> cardPicture(const std::string& file) { return VxSprite::spriteWithFile(file); }

// The fate's level for its experience: the last level whose requirement the
// experience reaches, climbing from level 1; a level without a row is out
// of reach.
std::int32_t cardFateLevelForExp(std::int32_t fateId, std::int32_t exp) {
  const auto& fateLevel = GameConfigure::shared().staticRows().fateLevel;
  for (std::int32_t level = 2; level <= kCardTopFateLevel; ++level) {
    const platform::Value row = fateLevel ? fateLevel(fateId, level) : platform::Value();
    if (!row.is_object()) return level - 1;
    if (platform::intValue(platform::get(row, "exp")) > exp) return level - 1;
  }
  return kCardTopFateLevel;
}

std::uint64_t& cardEmptiedCounter() {
  static std::uint64_t count = 0;
  return count;
}

}  // namespace

std::uint64_t Card::emptiedCount() { return cardEmptiedCounter(); }

void Card::onEnter() {
  VxListItem::onEnter();
  setItemIsNull();
}

void Card::onExit() {
  removeAllChildrenWithCleanup(true);
  VxListItem::onExit();
}

void Card::visit() {
  if (pending_ && visible()) showDeferredPictures();
  VxListItem::visit();
}

void Card::showDeferredPictures() {
  if (!pending_) return;
  pending_ = false;
  buildPictures(itemLevel_, isTrade_, itemExp_, itemQuality_, itemCount_);
}

void Card::draw() {
  VxListItem::draw();
  if (VxNode* select = getChildByTag(kQualitySelectTag)) select->setVisible(isSelect());
}

platform::Dict Card::getCardDict() const {
  return makeCardDict(CardFields{cardType_, cardItemID_, cardBaseID_, itemLevel_, itemExp_, isTrade_,
                                 itemCount_, itemQuality_, itemUsed_});
}

Ref<VxNode> Card::getIconWithType(std::int32_t type, std::int32_t baseId) {
  switch (type) {
    case kItemSystemTypeFate:
      return gameui::FateIconViewerContent::create(baseId);
    case kItemSystemTypeItem:
      if (baseId < 1) return VxSprite::node();
      return gameui::ItemIconViewerContent::create(baseId);
    case kItemSystemTypeEquipment:
      return gameui::EquipmentIconViewerContent::create(baseId);
    default:
      return nullptr;
  }
}

void Card::showItem() {
  showDeferredPictures();
  if (VxNode* icon = getChildByTag(kIconTag)) icon->setVisible(true);
}

void Card::hideItem() {
  showDeferredPictures();
  if (VxNode* icon = getChildByTag(kIconTag)) icon->setVisible(false);
}

void Card::changeItemWithOther(Card* other) {
  if (!other) return;
  cardType_ = other->cardType_;
  cardItemID_ = other->cardItemID_;
  cardBaseID_ = other->cardBaseID_;
  itemUsed_ = other->itemUsed_;
  if (cardItemID_ < 1) {
    ++cardEmptiedCounter();
    return;
  }
  loadContent(other->itemLevel_, other->isTrade_, other->itemExp_, other->itemQuality_, other->itemCount_);
}

void Card::changeItemWithDict(const platform::Dict& dict) {
  const CardFields fields = cardFieldsOf(dict);
  if (fields.count < 1 || fields.id < 1) return;
  cardType_ = fields.itemSystemType;
  cardBaseID_ = fields.bid;
  cardItemID_ = fields.id;
  itemUsed_ = fields.used;
  loadContent(fields.level, fields.isTrade, fields.exp, fields.quality, fields.count);
}

void Card::loadContent(std::int32_t level, std::int32_t trade, std::int32_t exp, std::int32_t quality,
                       std::int32_t count) {
  if (defersPictures_) {
    // The pictures of an earlier load go: they show another object.
    for (int tag = kQualityTag; tag <= kLevelTag; ++tag) removeChildByTag(tag, true);
    itemLevel_ = level;
    isTrade_ = trade;
    itemExp_ = exp;
    if (cardType_ == kItemSystemTypeFate && cardBaseID_ != kFateWithFixedLevel) {
      itemLevel_ = cardFateLevelForExp(cardBaseID_, exp);
    }
    itemQuality_ = quality;
    itemCount_ = count;
    itemClose_ = false;
    pending_ = true;
    return;
  }
  buildPictures(level, trade, exp, quality, count);
}

void Card::buildPictures(std::int32_t level, std::int32_t trade, std::int32_t exp, std::int32_t quality,
                         std::int32_t count) {
  removeChildByTag(kIconTag, true);
  if (Ref<VxNode> icon = getIconWithType(cardType_, cardBaseID_)) {
    icon->setPosition(centre());
    addChild(icon, kIconTag, kIconTag);
  }
  setItemLevel(level);
  setIsTrade(trade);
  setItemExp(exp);
  setItemQuality(quality);
  setItemCount(count);
  itemClose_ = false;
}

void Card::setItemVisible(bool visible) {
  showDeferredPictures();
  for (int tag : {kIconTag, kLevelTag, kCountTag}) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(visible);
  }
}

void Card::setItemExp(std::int32_t exp) {
  showDeferredPictures();
  itemExp_ = exp;
  if (cardType_ != kItemSystemTypeFate || cardBaseID_ == kFateWithFixedLevel) return;
  setItemLevel(cardFateLevelForExp(cardBaseID_, exp));
}

void Card::setItemLevel(std::int32_t level) {
  showDeferredPictures();
  itemLevel_ = level;
  if (cardType_ != kItemSystemTypeEquipment && cardType_ != kItemSystemTypeFate) return;
  if (level < 1) {
    removeChildByTag(kLevelTag, true);
    return;
  }
  const std::string text = fmt::format("+{}", level);
  if (auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kLevelTag))) {
    label->setString(text);
    return;
  }
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, "Marker Felt", kCardLabelFontSize);
  if (!label) return;
  if (!gameui::onPad()) label->setScale(0.5f);
  label->setColor(_vxColor3B{0, 255, 0});
  // A dark edge: the level stands over the icon's own colours. A stroked
  // label draws its letters in its fill colour (black unless set), tinted;
  // half of the stroke's width rims them. The black rim fills the small
  // counter of a "4" but stands off the green, so the strokes still read
  // apart.
  label->setFontFillColor(_vxColor3B{255, 255, 255}, false);
  label->enableStrokeWithColor(_vxColor3B{0, 0, 0}, gameui::onPad() ? kCardLevelRimOnPad : kCardLevelRim,
                               true);
  label->setAnchorPoint(CGPoint{0, 1});
  label->setPosition(CGPoint{0, contentSize().height});
  addChild(label, kLevelTag, kLevelTag);
}

void Card::setItemCount(std::int32_t count) {
  showDeferredPictures();
  itemCount_ = count;
  if (count <= 1) {
    removeChildByTag(kCountTag, true);
    return;
  }
  const std::string text = fmt::format("{}", count);
  if (auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kCountTag))) {
    label->setString(text);
    return;
  }
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, "Verdana-Bold", kCardLabelFontSize);
  if (!label) return;
  // Half size on the phone, like the level label: at full size the count
  // runs over the level and past the card's left edge on a phone's card.
  if (!gameui::onPad()) label->setScale(0.5f);
  addChild(label, kCountTag, kCountTag);
  placeCount();
}

void Card::placeCount() {
  VxNode* count = getChildByTag(kCountTag);
  if (!count) return;
  CGRect frame{CGPoint{0, 0}, contentSize()};
  if (VxNode* quality = getChildByTag(kQualityTag)) frame = quality->boundingBox();
  // Right-aligned, its foot on the frame's rim (its border and inner line)
  // along the bottom edge, as the bag's newer cells show counts: hung from
  // the frame's top-right corner, the digits crossed the top rim, a count
  // of three reached the card's right edge, and inside the top rim a count
  // ran into the level in the top-left corner.
  const float rim = itemicon::frameRim(frame.size.height);
  count->setAnchorPoint(CGPoint{1, 0});
  count->setPosition(CGPoint{frame.origin.x + frame.size.width - rim, frame.origin.y + rim});
}

void Card::setItemQuality(std::int32_t quality) {
  showDeferredPictures();
  itemQuality_ = quality;
  removeChildByTag(kQualityTag, true);
  Ref<VxSprite> frame = cardPicture(fmt::format("images/ui/common/quality{}.png", quality));
  if (!frame) frame = cardPicture("images/ui/common/quality0.png");
  if (frame) {
    frame->setPosition(centre());
    addChild(frame, kQualityTag, kQualityTag);
  }
  placeCount();
  if (cardType_ == kItemSystemTypeFate) {
    if (auto* fate = dynamic_cast<gameui::FateIconViewerContent*>(getChildByTag(kIconTag))) {
      fate->setQuality(quality);
    }
  }
  setItemQualitySelect(quality);
}

void Card::setItemQualitySelect(std::int32_t /*quality*/) {
  removeChildByTag(kQualitySelectTag, true);
  Ref<VxSprite> select = cardPicture(fmt::format("images/ui/common/quality{}Select.png", itemQuality_));
  if (!select) return;
  select->setPosition(centre());
  select->setVisible(isSelect());
  addChild(select, kQualitySelectTag, kQualitySelectTag);
}

void Card::removeItem() {
  ++cardEmptiedCounter();
  pending_ = false;
  for (int tag = kQualityTag; tag <= kSaleMarkTag; ++tag) removeChildByTag(tag, true);
  itemSelected_ = false;
  cardItemID_ = -1;
  setItemIsNull();
}

void Card::setFrame(const char* file) {
  removeChildByTag(kFrameTag, true);
  Ref<VxSprite> frame = cardPicture(file);
  if (!frame) return;
  setContentSize(frame->contentSize());
  frame->setPosition(centre());
  addChild(frame, 0, kFrameTag);
}

void Card::setItemIsNull() {
  setFrame(kEmptyFrame);
  itemClose_ = false;
}

void Card::setItemClose(bool closed) {
  itemClose_ = closed;
  if (!closed) {
    setItemIsNull();
    return;
  }
  setFrame(gameui::onPad() ? kPadClosedFrame : kPhoneClosedFrame);
}

void Card::removeItemWithValue(std::int32_t n) {
  const std::int64_t left = static_cast<std::int64_t>(itemCount_) - n;
  setItemCount(static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN)));
  if (left < 1) removeItem();
}

void Card::addItemWithValue(std::uint32_t n) {
  const std::int64_t total = static_cast<std::int64_t>(itemCount_) + n;
  setItemCount(static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)));
}

void Card::setItemSelected(bool selected) {
  showDeferredPictures();
  if (selected == itemSelected_) return;
  itemSelected_ = selected;
  auto* mark = dynamic_cast<VxSprite*>(getChildByTag(kSaleMarkTag));
  if (!mark) return;
  if (Ref<VxTexture2D> texture =
          VxTextureCache::sharedTextureCache()->addImage(selected ? kSaleMark : kSaleMarkOff)) {
    mark->setTexture(texture);
  }
}

void Card::showItemSelected() {
  showDeferredPictures();
  itemSelected_ = false;
  if (getChildByTag(kSaleMarkTag)) return;
  Ref<VxSprite> mark = cardPicture(kSaleMark);
  if (!mark) return;
  if (Ref<VxTexture2D> off = VxTextureCache::sharedTextureCache()->addImage(kSaleMarkOff))
    mark->setTexture(off);
  mark->setPosition(centre());
  addChild(mark, kSaleMarkTag, kSaleMarkTag);
}

void Card::hideItemSelected() {
  itemSelected_ = false;
  removeChildByTag(kSaleMarkTag, true);
}
