/*
 * Builds the marked-up detail text of an item, fate or equipment piece and shows it in a box with
 * a row of buttons. Each text builder joins the player's record with its static row, and
 * setMessageBoxWith hands the text to the message box, then refits the box. Buttons are spread
 * over the box's width, so every refit places them again. The message box is made on entering the
 * scene; until then a message is skipped.
 */
#include "items/TextBox.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/support/VxArray.h"
#include "items/cardDictionary.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"

using platform::Value;

namespace {

// "#colour#20#0*": the name's colour and size (the colour empty, so the
// default, for a quality without one).
std::string textBoxNameStyle(std::int32_t quality) {
  // A colour "ffcc00" gives "#ffcc00#20#0*", and a quality without one gives "##20#0*", so the
  // field count stays the same.
  return gameui::formatText("#%@%@", {TextBox::qualityColorHex(quality).value_or(""), std::string("#20#0*")});
}

std::string textBoxTradeText(const Value& record) {
  // Only the value 1 reads as tradable; any other number gives the other text.
  return gameui::localizedText(itemdetail::intOf(record, "isTrade") == 1 ? "cfpage_trade"
                                                                         : "cfpage_no_trade");
}

std::string textBoxSaleText(const Value& row) {
  return gameui::localizedFormat("cfpage_can_sale",
                                 {static_cast<long long>(itemdetail::intOf(row, "price"))});
}

}  // namespace

void TextBox::onEnter() {
  VxLayerColor::onEnter();
  setContentSize(kStartSize);
  makeMessageBox(kMessagePosition);
  setTouchEnabled(true);
  isShowButton_ = false;
}

// The menu is made with the first button and sits at the box's origin, so button positions are box
// coordinates. Each added button moves the earlier ones, as the slots get narrower.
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
  // Half a slot, cut to whole points; buttons stand at its odd multiples. A width of 310 with 3
  // buttons gives 51, so they go to 51, 153 and 255.
  const float step = std::trunc(contentSize().width / (2 * n));
  for (std::uint32_t k = 0; k < items->count(); ++k) {
    auto* item = dynamic_cast<VxNode*>(items->objectAtIndex(k));
    if (!item) continue;
    item->setPosition(CGPoint{static_cast<float>(2 * k + 1) * step, item->contentSize().height / 2 + 10});
  }
}

void TextBox::fitToMessage() {
  // The size must be settled first, because updateButtonPos reads the new width.
  sizeToMessage(kMargin);
  updateButtonPos();
}

void TextBox::setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count) {
  // Another type leaves the text.
  if (const auto text = messageOfType(itemSysType, itemId); text && messageBox_) messageBox_->message(*text);
  // The card is set and the box refitted even when no text was found.
  setCard(itemSysType, itemId, count);
  fitToMessage();
}

void TextBox::setMessageBoxWith(const std::optional<std::string>& text) {
  // Unlike the card form above, a null text is passed on to the message box.
  if (messageBox_) messageBox_->message(text);
  fitToMessage();
}

std::optional<std::string> TextBox::qualityColorHex(std::int32_t quality) {
  return gameui::qualityColorHex(itemdetail::qualityColours(), quality);
}

std::optional<std::string> TextBox::getItemMessageWithItemID(std::int32_t itemId) const {
  const std::optional<itemdetail::DetailRows> rows = itemdetail::itemRows(itemId);
  if (!rows) return std::nullopt;
  // The record holds what belongs to the owned copy, such as whether it can be traded; the row
  // holds what is shared by its kind, such as name, quality and price. Both names refer into rows,
  // which must outlive them.
  const auto& [record, row] = *rows;
  std::string text =
      itemdetail::tableText(row, "name") + textBoxNameStyle(itemdetail::intOf(row, "quality")) + "^8*";
  text += textBoxTradeText(record) + "^20*";
  text += itemdetail::plainRow(gameui::localizedText("cfpage_effect"));
  text += itemdetail::plainRow(itemdetail::tableText(row, "info")) + "^20*^20*";
  text += textBoxSaleText(row);
  // Applied to the finished text, after the last row has been added, as in the other two builders.
  return withButtonRoom(std::move(text));
}

std::optional<std::string> TextBox::getFateMessageWithItemID(std::int32_t itemId) const {
  const std::optional<itemdetail::DetailRows> rows = itemdetail::fateRows(itemId);
  if (!rows) return std::nullopt;
  const auto& [record, row] = *rows;
  const std::int32_t fid = itemdetail::intOf(record, "fid");
  const std::int32_t level = itemdetail::intOf(record, "level");
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kPropertyCount);
  const auto& fateLevel = itemdetail::staticRows().fateLevel;

  std::string text = gameui::localizedFormat("cfpage_level", {itemdetail::tableText(row, "name"), level});
  text += textBoxNameStyle(itemdetail::intOf(row, "quality")) + "^8*";
  text += textBoxTradeText(record);
  text += gameui::formatText("%@#eeeeee#16#0|", {gameui::localizedText("cfpage_exp")});
  const std::string effects =
      gameui::propertyValueRows(itemdetail::levelRowOf(fateLevel, fid, level), labels);
  // The row one level up decides how experience reads. With 120 experience and a next row asking
  // 300 the text is "120/300"; without a next row it is just "120".
  const Value next = itemdetail::levelRowOf(fateLevel, fid, level + 1);
  const std::int32_t exp = itemdetail::intOf(record, "exp");
  if (next.is_object()) {
    text += itemdetail::plainRow(gameui::formatText("%d/%d", {exp, itemdetail::intOf(next, "exp")}));
  } else {
    text += gameui::formatText("%d#eeeeee#16#0*", {exp});
  }
  if (!effects.empty())
    text += "^5*" + itemdetail::plainRow(gameui::localizedText("cfpage_effect")) + effects;
  const std::string nextEffects = gameui::propertyValueRows(next, labels);
  // The heading is added only when there are rows to put under it, so a fate with no next level
  // ends without an empty section.
  if (!nextEffects.empty()) {
    text += "^20*" + itemdetail::plainRow(gameui::localizedText("cfpage_next_effect")) + nextEffects;
  }
  if (fid == kFateWithInfo) {
    text += "^5*" + itemdetail::plainRow(gameui::localizedText("cfpage_info")) +
            itemdetail::plainRow(itemdetail::tableText(row, "info"));
  }
  text += "^20*" + textBoxSaleText(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> TextBox::getEquipMessageWithItemID(std::int32_t itemId) const {
  const std::optional<itemdetail::DetailRows> rows = itemdetail::equipmentRows(itemId);
  if (!rows) return std::nullopt;
  const auto& [record, row] = *rows;
  // The set is found through the piece's "sid". Its row also supplies the quality that colours the
  // name, so the colour follows the set and not the piece's own row.
  const Value set = itemdetail::rowOf(itemdetail::staticRows().equipmentSet, itemdetail::intOf(row, "sid"));
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);

  std::string text =
      itemdetail::tableText(row, "name") + textBoxNameStyle(itemdetail::intOf(set, "quality")) + "^8*";
  text += textBoxTradeText(record);
  text += itemdetail::plainRow(gameui::localizedFormat(
              "cfpage_use_level", {static_cast<long long>(itemdetail::intOf(row, "limit"))})) +
          "^8*";
  text += itemdetail::plainRow(gameui::localizedFormat(
      "cfpage_equip_type", {gameui::equipmentPartName(itemdetail::intOf(row, "part"))}));
  text += itemdetail::raisedValueRows(row, labels);
  const std::int32_t level = itemdetail::intOf(record, "level");
  // Level rows are keyed by the piece's part and level, so pieces of the same part and level show
  // the same upgrade values. A piece at level 0 gets no upgrade rows.
  if (level > 0) {
    const Value levelRow = itemdetail::levelRowOf(itemdetail::staticRows().equipmentLevel,
                                                  itemdetail::intOf(row, "part"), level);
    for (const gameui::PropertyLabel& label : labels) {
      const double value = platform::doubleValue(platform::get(levelRow, label.key));
      // Written as a negated test so that a value that is not a number is skipped along with zero
      // and negative ones.
      if (!(value > 0)) continue;
      text += gameui::localizedFormat("cfpage_upgrade", {static_cast<long long>(level), label.name, value});
    }
  }
  text += "^10*";
  // A piece without a set row shows no set rows, and a tier without an
  // effect text no row of its own.
  if (set.is_object()) {
    text += gameui::localizedFormat("cfpage_set_info_1", {0LL});
    // Pairs each effect column of the set row with its heading's text key; the order here is the
    // order shown.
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
