#include "items/ItemDetailBox.h"

#include <cmath>
#include <utility>

#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "items/cardDictionary.h"
#include "platform/foundation/Strings.h"
#include "ui/RichTextLayout.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

void ItemDetailBox::visit() {
  // The message box lays each segment out in a box of its letters at the
  // size asked for; a phone raises letters that would show too small once
  // their scale is known, and the last of them would fall outside that box.
  if (messageBox_ && messageBox_->children()) {
    VxLabelTTF::settleLabelsUnder(messageBox_.get());
    VxArray* children = messageBox_->children();
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      auto* label = dynamic_cast<VxLabelTTF*>(children->objectAtIndex(i));
      if (!label) continue;
      const CGSize box = label->dimensions();
      // A glyph's advance is its font size at most; a point spare for the
      // rounding up of the raised size.
      const float wanted =
          std::ceil(static_cast<float>(platform::utf16Length(label->string())) * label->fontSize()) + 1;
      if (box.width > 0 && box.width < wanted) label->setDimensions(CGSize{wanted, box.height});
    }
  }
  VxLayerColor::visit();
}

void ItemDetailBox::draw() {
  VxLayerColor::draw();
  const CGSize size = contentSize();
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{size.width, size.height}, _vxColor4F{0, 0, 0, 180.0f / 255});
  vxPrimSetColorB(204, 125, 14, 168);
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void ItemDetailBox::makeMessageBox(CGPoint at) {
  if (messageBox_) return;
  messageBox_ = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{0, 0, 0, 0}, _vxColor4B{0, 0, 0, 0});
  if (!messageBox_) return;
  messageBox_->setPosition(at);
  addChild(messageBox_);
}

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
  setContentSize(CGSize{text.width + margin, text.height + margin});
}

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
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  const CGSize size = contentSize();
  const bool inside = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
  if (inside && menu_ && menu_->vxTouchBegan(touch, event)) isMenuTouch_ = true;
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
  const bool menuTouch = std::exchange(isMenuTouch_, false);
  if (menuTouch && menu_) {
    if (cancelled) {
      menu_->vxTouchCancelled(touch, event);
    } else {
      menu_->vxTouchEnded(touch, event);
    }
  }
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

std::string plainRow(std::string_view text) {
  return gameui::formatText("%@#eeeeee#16#0*", {std::string(text)});
}

const GameConfigure::StaticRows& staticRows() { return GameConfigure::shared().staticRows(); }

platform::Value rowOf(const std::function<platform::Value(std::int64_t)>& table, std::int64_t id) {
  return table ? table(id) : platform::Value();
}

platform::Value levelRowOf(const std::function<platform::Value(std::int64_t, std::int64_t)>& table,
                           std::int64_t group, std::int64_t level) {
  return table ? table(group, level) : platform::Value();
}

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
  if (level < 1 || level > kTopFateLevel) return std::nullopt;
  rows.row = rowOf(staticRows().fate, intOf(rows.record, "fid"));
  if (!rows.row.is_object()) return std::nullopt;
  return rows;
}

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
    if (!(value > 0)) continue;
    text += gameui::formatText("%@ #eeeeee#16#0", {label.name}) +
            gameui::formatText("|+%.0f#00ee00#16#0*", {value});
  }
  return text;
}

std::string qualityColours() {
  const auto& setting = staticRows().setting;
  return setting ? platform::stringValue(setting("qcolors")) : std::string();
}

}  // namespace itemdetail
