#include "items/TextBox.h"

#include <array>
#include <cmath>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/VxArray.h"
#include "items/cardDictionary.h"
#include "ui/RichTextLayout.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"

using platform::Value;

namespace {

constexpr std::int32_t kTextBoxTopFateLevel = 10;

std::int32_t textBoxInt(const Value& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

// A text of the static rows, made safe for the markup.
std::string textBoxTableText(const Value& row, std::string_view key) {
  return gameui::markupEscape(platform::stringValue(platform::get(row, key)));
}

// "#colour#20#0*": the name's colour and size (the colour empty, so the
// default, for a quality without one).
std::string textBoxNameStyle(std::int32_t quality) {
  return gameui::formatText("#%@%@", {TextBox::qualityColorHex(quality).value_or(""), std::string("#20#0*")});
}

std::string textBoxPlainRow(std::string_view text) {
  return gameui::formatText("%@#eeeeee#16#0*", {std::string(text)});
}

std::string textBoxTradeText(const Value& record) {
  return gameui::localizedText(textBoxInt(record, "isTrade") == 1 ? "cfpage_trade" : "cfpage_no_trade");
}

std::string textBoxSaleText(const Value& row) {
  return gameui::localizedFormat("cfpage_can_sale", {static_cast<long long>(textBoxInt(row, "price"))});
}

const GameConfigure::StaticRows& textBoxRows() { return GameConfigure::shared().staticRows(); }

Value textBoxRow(const std::function<Value(std::int64_t)>& table, std::int64_t id) {
  return table ? table(id) : Value();
}

Value textBoxLevelRow(const std::function<Value(std::int64_t, std::int64_t)>& table, std::int64_t group,
                      std::int64_t level) {
  return table ? table(group, level) : Value();
}

}  // namespace

void TextBox::onEnter() {
  VxLayerColor::onEnter();
  setContentSize(kStartSize);
  // A box that enters again keeps its one message box.
  if (!messageBox_) {
    messageBox_ = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{0, 0, 0, 0}, _vxColor4B{0, 0, 0, 0});
    if (messageBox_) {
      messageBox_->setPosition(kMessagePosition);
      addChild(messageBox_);
    }
  }
  setTouchEnabled(true);
  isShowButton_ = false;
}

void TextBox::draw() {
  VxLayerColor::draw();
  const CGSize size = contentSize();
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{size.width, size.height}, _vxColor4F{0, 0, 0, 180.0f / 255});
  vxPrimSetColorB(204, 125, 14, 168);
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void TextBox::addMenuItem(const Ref<VxMenuItem>& item, int z, int tag) {
  if (!item) return;
  if (!menu_) {
    menu_ = VxMenu::node();
    if (!menu_) return;
    menu_->setPosition(CGPoint{0, 0});
    addChild(menu_, 1);
  }
  menu_->addChild(item, z, tag);
  isShowButton_ = true;
  updateButtonPos();
}

void TextBox::updateButtonPos() {
  if (!menu_ || !menu_->children() || menu_->children()->count() == 0) return;
  VxArray* items = menu_->children();
  const auto n = static_cast<float>(items->count());
  const float step = std::trunc(contentSize().width / (2 * n));
  for (std::uint32_t k = 0; k < items->count(); ++k) {
    auto* item = dynamic_cast<VxNode*>(items->objectAtIndex(k));
    if (!item) continue;
    item->setPosition(CGPoint{static_cast<float>(2 * k + 1) * step, item->contentSize().height / 2 + 10});
  }
}

void TextBox::fitToMessage() {
  if (messageBox_) {
    const CGSize text = messageBox_->contentSize();
    setContentSize(CGSize{text.width + kMargin, text.height + kMargin});
  }
  updateButtonPos();
}

void TextBox::setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count) {
  std::optional<std::string> text;
  bool known = true;
  switch (itemSysType) {
    case kItemSystemTypeEquipment:
      text = getEquipMessageWithItemID(itemId);
      break;
    case kItemSystemTypeItem:
      text = getItemMessageWithItemID(itemId);
      break;
    case kItemSystemTypeFate:
      text = getFateMessageWithItemID(itemId);
      break;
    default:
      known = false;
      break;
  }
  if (known && messageBox_) messageBox_->message(text);
  cardItemSysType_ = itemSysType;
  cardItemID_ = itemId;
  cardCount_ = count;
  fitToMessage();
}

void TextBox::setMessageBoxWith(const std::optional<std::string>& text) {
  if (messageBox_) messageBox_->message(text);
  fitToMessage();
}

std::optional<std::string> TextBox::qualityColorHex(std::int32_t quality) {
  const auto& setting = textBoxRows().setting;
  const std::string colors = setting ? platform::stringValue(setting("qcolors")) : std::string();
  return gameui::qualityColorHex(colors, quality);
}

std::string TextBox::withButtonRoom(std::string text) const {
  if (isShowButton_) text += "^30*";
  return text;
}

std::optional<std::string> TextBox::getItemMessageWithItemID(std::int32_t itemId) const {
  const Value record = GameConfigure::shared().getPlayerItemInfoById(itemId);
  if (!record.is_object()) return std::nullopt;
  const Value row = textBoxRow(textBoxRows().item, textBoxInt(record, "iid"));
  if (!row.is_object()) return std::nullopt;
  std::string text = textBoxTableText(row, "name") + textBoxNameStyle(textBoxInt(row, "quality")) + "^8*";
  text += textBoxTradeText(record) + "^20*";
  text += textBoxPlainRow(gameui::localizedText("cfpage_effect"));
  text += textBoxPlainRow(textBoxTableText(row, "info")) + "^20*^20*";
  text += textBoxSaleText(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> TextBox::getFateMessageWithItemID(std::int32_t itemId) const {
  const Value record = GameConfigure::shared().getPlayerFateInfoById(itemId);
  if (!record.is_object()) return std::nullopt;
  const std::int32_t fid = textBoxInt(record, "fid");
  const Value row = textBoxRow(textBoxRows().fate, fid);
  if (!row.is_object()) return std::nullopt;
  const std::int32_t level = textBoxInt(record, "level");
  if (level < 1 || level > kTextBoxTopFateLevel) return std::nullopt;
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kPropertyCount);
  const auto& fateLevel = textBoxRows().fateLevel;

  std::string text = gameui::localizedFormat("cfpage_level", {textBoxTableText(row, "name"), level});
  text += textBoxNameStyle(textBoxInt(row, "quality")) + "^8*";
  text += textBoxTradeText(record);
  text += gameui::formatText("%@#eeeeee#16#0|", {gameui::localizedText("cfpage_exp")});
  const std::string effects = gameui::propertyValueRows(textBoxLevelRow(fateLevel, fid, level), labels);
  const Value next = textBoxLevelRow(fateLevel, fid, level + 1);
  const std::int32_t exp = textBoxInt(record, "exp");
  if (next.is_object()) {
    text += textBoxPlainRow(gameui::formatText("%d/%d", {exp, textBoxInt(next, "exp")}));
  } else {
    text += gameui::formatText("%d#eeeeee#16#0*", {exp});
  }
  if (!effects.empty()) text += "^5*" + textBoxPlainRow(gameui::localizedText("cfpage_effect")) + effects;
  const std::string nextEffects = gameui::propertyValueRows(next, labels);
  if (!nextEffects.empty()) {
    text += "^20*" + textBoxPlainRow(gameui::localizedText("cfpage_next_effect")) + nextEffects;
  }
  if (fid == kFateWithInfo) {
    text += "^5*" + textBoxPlainRow(gameui::localizedText("cfpage_info")) +
            textBoxPlainRow(textBoxTableText(row, "info"));
  }
  text += "^20*" + textBoxSaleText(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> TextBox::getEquipMessageWithItemID(std::int32_t itemId) const {
  const Value record = GameConfigure::shared().getPlayerEquipInfoById(itemId);
  if (!record.is_object()) return std::nullopt;
  const Value row = textBoxRow(textBoxRows().equipment, textBoxInt(record, "eid"));
  if (!row.is_object()) return std::nullopt;
  const Value set = textBoxRow(textBoxRows().equipmentSet, textBoxInt(row, "sid"));
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);

  std::string text = textBoxTableText(row, "name") + textBoxNameStyle(textBoxInt(set, "quality")) + "^8*";
  text += textBoxTradeText(record);
  text += textBoxPlainRow(gameui::localizedFormat("cfpage_use_level",
                                                  {static_cast<long long>(textBoxInt(row, "limit"))})) +
          "^8*";
  text += textBoxPlainRow(
      gameui::localizedFormat("cfpage_equip_type", {gameui::equipmentPartName(textBoxInt(row, "part"))}));
  for (const gameui::PropertyLabel& label : labels) {
    const double value = platform::doubleValue(platform::get(row, label.key));
    if (!(value > 0)) continue;
    text += gameui::formatText("%@ #eeeeee#16#0", {label.name}) +
            gameui::formatText("|+%.0f#00ee00#16#0*", {value});
  }
  const std::int32_t level = textBoxInt(record, "level");
  if (level > 0) {
    const Value levelRow = textBoxLevelRow(textBoxRows().equipmentLevel, textBoxInt(row, "part"), level);
    for (const gameui::PropertyLabel& label : labels) {
      const double value = platform::doubleValue(platform::get(levelRow, label.key));
      if (!(value > 0)) continue;
      text += gameui::localizedFormat("cfpage_upgrade", {static_cast<long long>(level), label.name, value});
    }
  }
  text += "^10*";
  // A piece without a set row shows no set rows, and a tier without an
  // effect text no row of its own.
  if (set.is_object()) {
    text += gameui::localizedFormat("cfpage_set_info_1", {0LL});
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kSetTiers = {
        {{"effect2", "cfpage_two_set"}, {"effect4", "cfpage_four_set"}, {"effect6", "cfpage_six_set"}}};
    for (const auto& [column, key] : kSetTiers) {
      const std::string effect =
          gameui::setEffectText(platform::stringValue(platform::get(set, column)), labels);
      if (effect.empty()) continue;
      text += gameui::formatText("%@%@#888888#14#0*", {gameui::localizedText(key), effect});
    }
  }
  text += "^5*" + textBoxSaleText(row);
  return withButtonRoom(std::move(text));
}

void TextBox::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

bool TextBox::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  isMenuTouch_ = false;
  if (!touch) return true;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  const CGSize size = contentSize();
  const bool inside = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
  if (inside && menu_ && menu_->vxTouchBegan(touch, event)) isMenuTouch_ = true;
  return true;
}

void TextBox::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && menu_) menu_->vxTouchMoved(touch, event);
}

void TextBox::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  const Ref<TextBox> self(this);  // a button may let go of the box
  if (isMenuTouch_ && menu_) menu_->vxTouchEnded(touch, event);
  isMenuTouch_ = false;
  removeFromParentAndCleanup(true);
}

void TextBox::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  // The touch is over all the same: the menu lets its item go and the box
  // closes.
  const Ref<TextBox> self(this);
  if (isMenuTouch_ && menu_) menu_->vxTouchCancelled(touch, event);
  isMenuTouch_ = false;
  removeFromParentAndCleanup(true);
}
