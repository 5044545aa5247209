/*
 * Draws one good as plate, icon, name and trade mark, all child nodes found again by tag. setNull
 * and the two changeItem calls store the kind and then run fill, which sets the icon, the count
 * and the name in that order, since later steps read what earlier ones stored. A name goes through
 * setName, which either keeps it in pendingName_ or renders it; placeName then fits it to the slot
 * and may split its count off to the corner. An absent name leaves the label as it is.
 */
#include "heroes/GXRCard.h"

#include <fmt/format.h>

#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/starGazing.h"
#include "ui/FateIconViewerContent.h"
#include "ui/uiDevice.h"

namespace {

std::int32_t gxrCardInt(const platform::Value& record, const char* key) {
  return platform::intValue(platform::get(record, key));
}

// What a count of 2 or more adds to a fate's name.
std::string countSuffixOf(std::int32_t count) { return fmt::format("x{}", count); }

}  // namespace

bool GXRCard::init() {
  if (!AnimationViewer::init()) return false;
  const float side = stargazing::stripMetrics(gameui::onPad()).cardSide;
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  // Set before the card is filled: icon, name and marks take their places from this size.
  setContentSize(CGSize{side, side});
  if (Ref<VxSprite> plate = VxSprite::spriteWithFile(kPlateImage)) {
    plate->setPosition(CGPoint{side / 2, side / 2});
    addChild(plate, -2, kPlateTag);
  }
  fresh_ = true;
  return true;
}

void GXRCard::onEnter() {
  AnimationViewer::onEnter();
  // A card filled before it entered keeps what it holds.
  if (fresh_) setNull();
}

void GXRCard::setNull() {
  fresh_ = false;
  type_ = stargazing::kKindFate;
  fill(1, 1, 0);
}

void GXRCard::changeItemWithDict(const platform::Value& record) {
  const std::int32_t bid = gxrCardInt(record, "bid");
  const int kind = gxrCardInt(record, "type");
  // Refused only when both are bad: bid 0 with type 2 passes, and so does bid 7 with type 9. A
  // refused record leaves a new card fresh, so onEnter still fills it.
  if (bid <= 0 && (kind < 0 || kind > 4)) return;
  fresh_ = false;
  type_ = kind;
  itemID_ = gxrCardInt(record, "id");
  fill(bid, gxrCardInt(record, "count"), gxrCardInt(record, "isTrade"));
}

void GXRCard::changeItemWithOther(const GXRCard* other) {
  if (!other) return;
  fresh_ = false;
  type_ = other->type_;
  itemID_ = other->itemID_;
  // The name is worked out again from the ids, so a name still waiting in the other card need not
  // be copied.
  fill(other->cardID_, other->count_, other->isTrade_);
}

// The template id, count and trade flag at once: the label is rendered once,
// with the name the count gives, else the one the template id gives.
void GXRCard::fill(std::int32_t cardId, std::int32_t count, std::int32_t isTrade) {
  // placeIcon stores cardID_, which countName reads next. For a fate named A, count 3 gives Ax3;
  // count 0 keeps the old count_ and the plain name A.
  std::optional<std::string> name = placeIcon(cardId);
  if (count >= 1) {
    count_ = count;
    if (std::optional<std::string> counted = countName(count)) name = std::move(counted);
  }
  setName(name);
  setIsTrade(isTrade);
}

void GXRCard::setCardID(std::int32_t cardId) { setName(placeIcon(cardId)); }

std::optional<std::string> GXRCard::placeIcon(std::int32_t cardId) {
  std::optional<std::string> name;
  cardID_ = cardId;
  // The old icon goes even when no new one can be made, so a kind without a picture leaves the
  // place empty.
  removeChildByTag(kIconTag, true);
  const CGSize size = contentSize();
  const CGPoint centre{size.width / 2, size.height / 2};
  Ref<VxNode> icon;
  if (type_ == 0 || type_ == stargazing::kKindMaterial) {
    // Kind 0 has a picture for each template id; materials share picture 1.
    const int picture = type_ == 0 ? cardId : 1;
    icon = VxSprite::spriteWithFile(fmt::format("images/ui/object-icon/{}.png", picture));
  } else if (type_ == stargazing::kKindFate) {
    const platform::Value& row = stargazing::fateRow(cardId);
    Ref<gameui::FateIconViewerContent> fate = gameui::FateIconViewerContent::create(cardId);
    if (fate) {
      fate->setIgnoreAnchorPointForPosition(false);
      fate->setAnchorPoint(CGPoint{0.5f, 0.5f});
      fate->setQuality(platform::intValue(platform::get(row, "quality")));
      icon = fate;
    }
    if (row.is_object()) name = platform::stringValue(platform::get(row, "name"));
  }
  if (icon) {
    icon->setPosition(centre);
    addChild(icon, -1, kIconTag);
  }
  return name;
}

void GXRCard::setCount(std::int32_t count) {
  if (count < 1) return;
  count_ = count;
  setName(countName(count));
}

std::optional<std::string> GXRCard::countName(std::int32_t count) const {
  if (type_ == stargazing::kKindFate) {
    const Ref<GameDB> db = GameDB::shared();
    const platform::Value row = db ? db->getFateInfo(cardID_) : platform::Value();
    if (!row.is_object()) return std::nullopt;
    const std::string name = platform::stringValue(platform::get(row, "name"));
    // A single fate carries no count: 1 gives A, 2 gives Ax2.
    return count >= 2 ? name + countSuffixOf(count) : name;
  }
  if (type_ == 0 || type_ == stargazing::kKindMaterial) return fmt::format("{}", count);
  return std::nullopt;
}

void GXRCard::setIsTrade(std::int32_t isTrade) {
  isTrade_ = isTrade;
  VxSprite* mark = tradeMark();
  if (isTrade == 1 && !mark) {
    if (Ref<VxSprite> made = VxSprite::spriteWithFile(kTradeImage)) {
      made->setAnchorPoint(CGPoint{1, 1});
      made->setPosition(CGPoint{contentSize().width, contentSize().height});
      addChild(made, 0, kTradeTag);
      mark = made.get();
    }
  }
  // The mark is hidden, not removed, so a later 1 shows the same node again.
  if (mark) mark->setVisible(isTrade == 1);
}

void GXRCard::setName(const std::optional<std::string>& name) {
  if (!name) return;
  // Only a card without a label lets its name wait, and a newer name replaces the waiting one.
  // Once the label exists, names are rendered at once.
  if (deferName_ && !nameLabel()) {
    pendingName_ = *name;
    return;
  }
  renderName(*name, true);
}

void GXRCard::renderName(const std::string& name, bool show) {
  VxLabelTTF* label = nameLabel();
  if (!label) {
    const float font = stargazing::stripMetrics(gameui::onPad()).nameFont;
    Ref<VxLabelTTF> made = VxLabelTTF::labelWithString(name, kFont, font);
    if (!made) return;
    addChild(made, 0, kNameTag);
    label = made.get();
    // Set before placeName, because the corner count copies the label's visibility.
    label->setVisible(show);
  } else if (label->string() != name) {
    label->setString(name);
  }
  placeName();
}

void GXRCard::showPendingName() {
  if (!pendingName_) return;
  // Taken out before rendering, so the calls the strip makes at later draws return at once.
  const std::string name = std::move(*pendingName_);
  pendingName_.reset();
  renderName(name, nameShown_);
}

void GXRCard::setNameVisible(bool visible) {
  // Remembered for a name that still waits and has no label to hide.
  nameShown_ = visible;
  if (VxLabelTTF* label = nameLabel()) label->setVisible(visible);
  if (VxLabelTTF* corner = countLabel()) corner->setVisible(visible);
}

void GXRCard::placeName() {
  VxLabelTTF* label = nameLabel();
  if (!label) return;
  const CGSize size = contentSize();
  const bool pad = gameui::onPad();
  const stargazing::StripMetrics metrics = stargazing::stripMetrics(pad);
  label->setPosition(CGPoint{size.width / 2, size.height / 2 - metrics.nameOffset});
  // A name wider than its slot less a gap of half a letter is drawn
  // smaller, so that neighbours' names stand apart and the first stays
  // inside the strip's window.
  const float room = metrics.slot - metrics.nameFont / 2;
  // A counted fate's name too wide for the room leaves its count to the
  // card's corner: the name alone, and the count, keep their size. A fate's
  // name ending in its count's part was given by the count.
  std::string corner;
  if (type_ == stargazing::kKindFate && count_ >= 2 && label->contentSize().width > room) {
    const std::string suffix = countSuffixOf(count_);
    const std::string text = label->string();
    // A text made of the suffix alone is not split, which would leave an empty label.
    if (text.size() > suffix.size() && text.ends_with(suffix)) {
      label->setString(text.substr(0, text.size() - suffix.size()));
      corner = suffix;
    }
  }
  // An empty corner also clears the count left by an earlier, wider name.
  showCornerCount(corner);
  // Measured again, since the split may have shortened the text. The content size leaves the scale
  // out, so repeated calls do not shrink the label further: room 40 and width 50 give 0.8 each
  // time.
  const float width = label->contentSize().width;
  label->setScale(width > room ? room / width : 1.0f);
}

void GXRCard::showCornerCount(const std::string& text) {
  VxLabelTTF* corner = countLabel();
  if (text.empty()) {
    if (corner) removeChildByTag(kCountTag, true);
    return;
  }
  if (!corner) {
    const float font = stargazing::stripMetrics(gameui::onPad()).nameFont;
    Ref<VxLabelTTF> made = VxLabelTTF::labelWithString(text, kFont, font);
    if (!made) return;
    // White in a dark rim: the count stands on the icon's own colours. A
    // stroked label draws its letters in its fill colour.
    made->setFontFillColor(_vxColor3B{255, 255, 255}, false);
    made->enableStrokeWithColor(_vxColor3B{0, 0, 0}, 1, true);
    made->setAnchorPoint(CGPoint{1, 0});
    addChild(made, 1, kCountTag);
    corner = made.get();
  } else {
    corner->setString(text);
  }
  const CGSize size = contentSize();
  corner->setPosition(CGPoint{size.width, 0});
  const VxLabelTTF* name = nameLabel();
  corner->setVisible(name ? name->visible() : nameShown_);
}

// The touch square's size is used whatever the card's scale: on a pad a card at (100, 80) covers
// 76 to 124 across and 56 to 104 up.
CGRect GXRCard::rect() const {
  const float side = stargazing::stripMetrics(gameui::onPad()).cardSide;
  const CGPoint at = position();
  return CGRect{{at.x - anchorPoint().x * side, at.y - anchorPoint().y * side}, {side, side}};
}

VxLabelTTF* GXRCard::nameLabel() const { return dynamic_cast<VxLabelTTF*>(getChildByTag(kNameTag)); }

VxLabelTTF* GXRCard::countLabel() const { return dynamic_cast<VxLabelTTF*>(getChildByTag(kCountTag)); }

VxSprite* GXRCard::tradeMark() const { return dynamic_cast<VxSprite*>(getChildByTag(kTradeTag)); }

VxNode* GXRCard::icon() const { return getChildByTag(kIconTag); }
