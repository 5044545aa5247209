/*
 * Keeps a detail box fitted to its text, passes touches to its buttons and reads the rows its text
 * is made from. A new layout of the message, or a new scale that changes it, leads to the
 * subclass's fitToMessage. The start of a touch records whether the menu took it; moves and the
 * end reach the menu only then, and the end removes the box in either case. The row helpers go
 * from the player's record to the static row it names, and give nothing when either step fails.
 */
#include "items/ItemDetailBox.h"

#include <algorithm>
#include <utility>

#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/VxArray.h"
#include "items/cardDictionary.h"
#include "ui/RichTextLayout.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

void ItemDetailBox::descendantResized(VxNode* node) {
  // The message laid itself out anew for the scale it is drawn at.
  if (node && node == messageBox_.get()) {
    // Refitted before the news goes out, so that listeners read the box's new size.
    fitToMessage();
    vxTellResized(this);
    return;
  }
  vxTellResized(node, this);
}

void ItemDetailBox::setScale(float scale) {
  // The scale is set first because the message is laid out for the scale it is drawn at.
  VxLayerColor::setScale(scale);
  // Off the scene no label is told of the scale: a phone lays the text out
  // again at a scale that raises its letters, and the box takes its new size
  // before anything is drawn or placed by it.
  if (messageBox_ && messageBox_->settleLayout()) fitToMessage();
}

void ItemDetailBox::draw() {
  VxLayerColor::draw();
  const CGSize size = contentSize();
  // Opaque: the cards under the box would show through its text.
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{size.width, size.height}, _vxColor4F{0, 0, 0, 1});
  // The outline comes after the fill, which would otherwise cover its inner side.
  vxPrimSetColorB(204, 125, 14, 168);
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void ItemDetailBox::makeMessageBox(CGPoint at) {
  if (messageBox_) return;
  messageBox_ = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{0, 0, 0, 0}, _vxColor4B{0, 0, 0, 0});
  // A failed creation leaves the pointer null, so the next call tries again; the other methods
  // test it before use.
  if (!messageBox_) return;
  messageBox_->setPosition(at);
  addChild(messageBox_);
}

// The two optionals mean different things: an empty outer one is an unknown type, an empty inner
// one a known type whose text could not be made. A caller has to test both.
std::optional<std::optional<std::string>> ItemDetailBox::messageOfType(std::int32_t itemSysType,
                                                                       std::int32_t itemId) const {
  switch (itemSysType) {
    case kItemSystemTypeEquipment:
      return getEquipMessageWithItemID(itemId);
    case kItemSystemTypeItem:
      return getItemMessageWithItemID(itemId);
    case kItemSystemTypeFate:
      return getFateMessageWithItemID(itemId);
    default:
      return std::nullopt;
  }
}

void ItemDetailBox::setCard(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count) {
  cardItemSysType_ = itemSysType;
  cardItemID_ = itemId;
  cardCount_ = count;
}

void ItemDetailBox::sizeToMessage(float margin) {
  if (!messageBox_) return;
  const CGSize text = messageBox_->contentSize();
  // A row that rises over the message box makes the box grow by as much at
  // the top, which keeps the name off its edge.
  float over = 0;
  // Text 100 high with a label at y 90 and 18 high gives 8 over; with a margin of 20 the box is
  // 128 high. Labels that end lower give a negative number, which the starting 0 outweighs.
  if (VxArray* labels = messageBox_->children()) {
    for (std::uint32_t i = 0; i < labels->count(); ++i) {
      if (auto* label = dynamic_cast<VxLabelTTF*>(labels->objectAtIndex(i))) {
        over = std::max(over, label->position().y + label->dimensions().height - text.height);
      }
    }
  }
  setContentSize(CGSize{text.width + margin, text.height + margin + over});
}

// The piece goes at the very end, so call this once the last row is in the text.
std::string ItemDetailBox::withButtonRoom(std::string text) const {
  if (isShowButton_) text += "^30*";
  return text;
}

void ItemDetailBox::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, detailTouchPriority(), true);
  }
}

bool ItemDetailBox::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  isMenuTouch_ = false;
  inTouch_ = true;
  if (!touch) return true;
  // In the box's own space, so its position and scale are already counted; the edges count as
  // inside.
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  const CGSize size = contentSize();
  const bool inside = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
  // The menu's answer is kept because a touch it refused must not send it moves or an end.
  if (inside && menu_ && menu_->vxTouchBegan(touch, event)) isMenuTouch_ = true;
  // Also true for a touch outside the box, which is how a tap beside it comes to close it.
  return true;
}

void ItemDetailBox::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && menu_) menu_->vxTouchMoved(touch, event);
}

void ItemDetailBox::vxTouchEnded(VxTouch* touch, VxEvent* event) { endTouch(touch, event, false); }

// The touch is over all the same: the menu lets its item go and the box closes.
void ItemDetailBox::vxTouchCancelled(VxTouch* touch, VxEvent* event) { endTouch(touch, event, true); }

void ItemDetailBox::endTouch(VxTouch* touch, VxEvent* event, bool cancelled) {
  const Ref<ItemDetailBox> self(this);  // a button may let go of the box
  // Cleared before the menu is called, so that a button's action that leads back here does not end
  // the menu's touch twice.
  const bool menuTouch = std::exchange(isMenuTouch_, false);
  if (menuTouch && menu_) {
    if (cancelled) {
      menu_->vxTouchCancelled(touch, event);
    } else {
      menu_->vxTouchEnded(touch, event);
    }
  }
  // Lowered only after the menu has acted: inTouch() is still true while a button's action runs,
  // and false by the time the box is removed.
  inTouch_ = false;
  removeFromParentAndCleanup(true);
}

namespace itemdetail {

std::int32_t intOf(const platform::Value& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

std::string tableText(const platform::Value& row, std::string_view key) {
  return gameui::markupEscape(platform::stringValue(platform::get(row, key)));
}

// Does no escaping of its own; text from a table should come through tableText first.
std::string plainRow(std::string_view text) {
  return gameui::formatText("%@#eeeeee#16#0*", {std::string(text)});
}

const GameConfigure::StaticRows& staticRows() { return GameConfigure::shared().staticRows(); }

platform::Value rowOf(const std::function<platform::Value(std::int64_t)>& table, std::int64_t id) {
  // Calling an empty std::function would throw, so a table that is not set gives a default value
  // instead.
  return table ? table(id) : platform::Value();
}

platform::Value levelRowOf(const std::function<platform::Value(std::int64_t, std::int64_t)>& table,
                           std::int64_t group, std::int64_t level) {
  return table ? table(group, level) : platform::Value();
}

// The id is that of the player's own stack. Its record is read first because it holds "iid", the
// key of the static row.
std::optional<DetailRows> itemRows(std::int32_t itemId) {
  DetailRows rows{GameConfigure::shared().getPlayerItemInfoById(itemId), {}};
  if (!rows.record.is_object()) return std::nullopt;
  rows.row = rowOf(staticRows().item, intOf(rows.record, "iid"));
  if (!rows.row.is_object()) return std::nullopt;
  return rows;
}

std::optional<DetailRows> fateRows(std::int32_t itemId) {
  constexpr std::int32_t kTopFateLevel = 10;
  DetailRows rows{GameConfigure::shared().getPlayerFateInfoById(itemId), {}};
  if (!rows.record.is_object()) return std::nullopt;
  const std::int32_t level = intOf(rows.record, "level");
  // Level 10 passes, 0 and 11 do not; checked before the static row is looked up.
  if (level < 1 || level > kTopFateLevel) return std::nullopt;
  rows.row = rowOf(staticRows().fate, intOf(rows.record, "fid"));
  if (!rows.row.is_object()) return std::nullopt;
  return rows;
}

// Same two steps as itemRows, with "eid" as the key.
std::optional<DetailRows> equipmentRows(std::int32_t itemId) {
  DetailRows rows{GameConfigure::shared().getPlayerEquipInfoById(itemId), {}};
  if (!rows.record.is_object()) return std::nullopt;
  rows.row = rowOf(staticRows().equipment, intOf(rows.record, "eid"));
  if (!rows.row.is_object()) return std::nullopt;
  return rows;
}

std::string raisedValueRows(const platform::Value& row, const std::vector<gameui::PropertyLabel>& labels) {
  std::string text;
  for (const gameui::PropertyLabel& label : labels) {
    const double value = platform::doubleValue(platform::get(row, label.key));
    // Written as a negation so that a NaN is skipped along with zero and negative values.
    if (!(value > 0)) continue;
    // A value of 12 under the name "Attack" gives "Attack #eeeeee#16#0|+12#00ee00#16#0*": the name
    // in grey, the number in green. Numbers are rounded to whole ones, so 12.6 reads +13.
    text += gameui::formatText("%@ #eeeeee#16#0", {label.name}) +
            gameui::formatText("|+%.0f#00ee00#16#0*", {value});
  }
  return text;
}

// Gives an empty text when the settings reader is not set.
std::string qualityColours() {
  const auto& setting = staticRows().setting;
  return setting ? platform::stringValue(setting("qcolors")) : std::string();
}

}  // namespace itemdetail
