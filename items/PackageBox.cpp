/*
 * Fills the bag's detail box with marked-up text for an item, a fate or a piece of equipment, and
 * offers the buttons that suit it. Entering the stage creates the text area and the buttons,
 * hidden; setMessageBoxWith then picks the text, stores the card, chooses the buttons and fits the
 * box around them. A tap uses the stored card and passes the action to the PackagePanel target or
 * to the character panel. The text builders read the player's record for what belongs to the one
 * object and the static tables for what its kind shares.
 */
#include "items/PackageBox.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/input/VxMenuItemImage.h"
#include "items/CharacterPanelLink.h"
#include "items/PackagePanel.h"
#include "items/cardDictionary.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"

using platform::Value;

namespace {

constexpr std::int32_t kPackageBoxFragmentType = 3;

// The inset of the text and the buttons, and what the box adds to the text's
// size in each direction.
float packageBoxInset() { return gameui::onPad() ? 10.0f : 5.0f; }
// Twice the inset, so the text keeps one inset of space on either side.
float packageBoxMargin() { return gameui::onPad() ? 20.0f : 10.0f; }
CGSize packageBoxStartSize() { return gameui::onPad() ? CGSize{200, 300} : CGSize{100, 150}; }

// "#colour#20#0*": the name's colour and size.
std::string packageBoxNameStyle(std::int32_t quality) {
  // A colour of ff0000 gives "#ff0000#20#0*". The style follows the text it applies to, so callers
  // append it straight after the name.
  return "#" + PackageBox::qualityColorHex(quality) + "#20#0*";
}

std::string packageBoxTradeRow(const Value& record) {
  // Tradability is read from the player's record, not the static row, so two pieces of one kind
  // can differ. Any value but 1 reads as not tradable.
  return itemdetail::intOf(record, "isTrade") == 1 ? "可以交易#eeeeee#16#0*" : "不可交易#eeeeee#16#0*";
}

std::string packageBoxSaleRow(const Value& row) {
  return gameui::formatText("可出售: %d银币#ffff00#16#0*",
                            {static_cast<long long>(itemdetail::intOf(row, "price"))});
}

// A phone draws the bag at little more than half its size beside the older
// character panel: the buttons, whose words are drawn into their pictures,
// are this much larger there so that the words read as a 9-point label does.
constexpr float kPackageBoxPhoneButtonScale = 1.9f;

Ref<VxMenuItemImage> packageBoxButton(const std::string& base, PackageBox* box) {
  Ref<VxMenuItemImage> item = VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", box,
                                                                   VX_SEL(PackageBox::tapped));
  if (item && !gameui::onPad()) item->setScale(kPackageBoxPhoneButtonScale);
  return item;
}

// The size a button is drawn at in the box.
CGSize packageBoxButtonSize(const VxNode& button) {
  // contentSize leaves the scale out, so it is multiplied in here: on a phone a 40 x 20 picture
  // scaled by 1.9 takes up 76 x 38.
  const CGSize size = button.contentSize();
  return CGSize{size.width * button.scaleX(), size.height * button.scaleY()};
}

}  // namespace

void PackageBox::onEnter() {
  VxLayerColor::onEnter();
  setContentSize(packageBoxStartSize());
  const float m = packageBoxInset();
  makeMessageBox(CGPoint{m, m});
  makeButtons();
  setTouchEnabled(true);
  // This comes after makeButtons because it hides buttons that must already exist. Showing them
  // takes setIsShowButton(true) followed by setMessageBoxWith, since the setter alone only ever
  // hides.
  setIsShowButton(false);
}

void PackageBox::makeButtons() {
  // The wear button depends on the character panel being open now.
  if (menu_) removeChild(menu_, true);
  menu_ = VxMenu::node();
  if (!menu_) return;
  // The box hands the menu its touches.
  menu_->setTouchEnabled(false);
  menu_->setIgnoreAnchorPointForPosition(true);
  menu_->setPosition(CGPoint{0, 0});
  addChild(menu_);
  const float m = packageBoxInset();
  const auto placeAtInset = [m](VxNode& button) {
    const CGSize size = packageBoxButtonSize(button);
    // Buttons are placed by their centre: on the pad, with an inset of 10, a 60 x 30 button goes
    // to (40, 25), which leaves its lower left corner at the inset.
    button.setPosition(CGPoint{m + size.width / 2, m + size.height / 2});
  };
  if (Ref<VxMenuItemImage> synthesize = packageBoxButton(kSynthesizeImage, this)) {
    placeAtInset(*synthesize);
    menu_->addChild(synthesize, 1, kSynthesizeTag);
  }
  Ref<VxMenuItemImage> sell = packageBoxButton(kSellImage, this);
  if (CharacterPanelLink::shared()) {
    // The x positions set here are provisional, as centreButtons replaces them once a message is
    // shown. The y positions stay.
    float wearX = m;
    if (Ref<VxMenuItemImage> wear = packageBoxButton(kWearImage, this)) {
      placeAtInset(*wear);
      wearX = wear->position().x;
      menu_->addChild(wear, 1, kWearTag);
    }
    if (sell) {
      const CGSize size = packageBoxButtonSize(*sell);
      sell->setPosition(CGPoint{wearX + m + size.width / 2, m + size.height / 2});
    }
  } else if (sell) {
    sell->setAnchorPoint(CGPoint{0.5f, 0.5f});
    sell->setPosition(CGPoint{10, m + packageBoxButtonSize(*sell).height / 2});
  }
  if (sell) menu_->addChild(sell, 1, kSellTag);
}

// Null is a normal answer, for instance for the wear button when no character panel was open, so
// callers test it.
VxNode* PackageBox::button(int tag) const { return menu_ ? menu_->getChildByTag(tag) : nullptr; }

void PackageBox::hideButtons() {
  for (int tag : {kSellTag, kWearTag, kSynthesizeTag}) {
    if (VxNode* item = button(tag)) item->setVisible(false);
  }
}

void PackageBox::setIsShowButton(bool show) {
  isShowButton_ = show;
  if (!show) hideButtons();
}

void PackageBox::centreButtons(bool twoButtons) {
  const float width = contentSize().width;
  VxNode* sell = button(kSellTag);
  if (twoButtons) {
    // The partner of the sell button follows from the stored card type, so setCard has to run
    // before this. In a box 200 wide the two centres go to 50 and 150; a lone sell button goes to
    // 100.
    VxNode* first = button(cardItemSysType_ == kItemSystemTypeEquipment ? kWearTag : kSynthesizeTag);
    if (first) first->setPosition(CGPoint{width / 4, first->position().y});
    if (sell) sell->setPosition(CGPoint{3 * width / 4, sell->position().y});
  } else if (sell) {
    sell->setPosition(CGPoint{width / 2, sell->position().y});
  }
}

void PackageBox::setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count) {
  // Another type: no text, no buttons.
  const std::optional<std::optional<std::string>> text = messageOfType(itemSysType, itemId);
  const bool showSell = text.has_value();
  const bool showWear = itemSysType == kItemSystemTypeEquipment;
  bool showSynthesize = false;
  if (itemSysType == kItemSystemTypeItem) {
    const Value record = GameConfigure::shared().getPlayerItemInfoById(itemId);
    const Value row = itemdetail::rowOf(itemdetail::staticRows().item, itemdetail::intOf(record, "iid"));
    // Synthesis is offered only for an item the player has a record of and whose table row has the
    // fragment type.
    showSynthesize = record.is_object() && itemdetail::intOf(row, "type") == kPackageBoxFragmentType;
  }
  if (messageBox_) messageBox_->message(text.value_or(std::nullopt));
  setCard(itemSysType, itemId, count);
  const std::pair<int, bool> shown[] = {
      {kSellTag, showSell}, {kWearTag, showWear}, {kSynthesizeTag, showSynthesize}};
  for (const auto& [tag, visible] : shown) {
    if (VxNode* item = button(tag)) item->setVisible(visible);
  }
  // A button counts only if it was created: equipment shown without the character panel has no
  // wear button, so sell is centred alone.
  twoButtons_ = (showWear && button(kWearTag)) || (showSynthesize && button(kSynthesizeTag));
  fitToMessage();
  // This runs last because the loop above makes buttons visible again. The layout is still worked
  // out as if they were shown.
  if (!isShowButton_) hideButtons();
}

void PackageBox::fitToMessage() {
  // The size comes first, since centreButtons divides the new width.
  sizeToMessage(packageBoxMargin());
  centreButtons(twoButtons_);
}

void PackageBox::tapped(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  // The actions below may remove this box or rebuild its panel, so both are held until the switch
  // is done.
  const Ref<PackageBox> self(this);
  Ref<platform::Object> owner = target();
  auto* panel = dynamic_cast<PackagePanel*>(owner.get());
  switch (item->tag()) {
    case kWearTag:
      // The panel is looked up again at the tap because it may have closed since the button was
      // made; then nothing happens and the box stays.
      if (CharacterPanelLink* link = CharacterPanelLink::shared()) {
        link->wearChooseRoleEquip(cardItemID_);
        removeAfterTouch();
      }
      break;
    case kSynthesizeTag:
      if (panel) panel->synthesizeSplinterItemWithDict(synthesizeDictionary(cardItemID_, cardCount_));
      break;
    case kSellTag:
      if (const std::optional<platform::Dict> sale = saleDictionary(cardItemSysType_, cardItemID_);
          sale && panel) {
        panel->saleItemWithIDArrayDict(*sale);
      }
      removeAfterTouch();
      break;
    default:
      break;
  }
}

// Uses the same form as a batch sale with a single id: equipment 42 becomes {"equip": [42]}. A
// type that cannot be sold gives no dictionary, and then no sale is sent.
std::optional<platform::Dict> PackageBox::saleDictionary(std::int32_t itemSysType, std::int32_t itemId) {
  std::string_view key;
  switch (itemSysType) {
    case kItemSystemTypeEquipment:
      key = "equip";
      break;
    case kItemSystemTypeFate:
      key = "fate";
      break;
    case kItemSystemTypeItem:
      key = "item";
      break;
    default:
      return std::nullopt;
  }
  return platform::Dict{{key, platform::List{itemId}}};
}

platform::Dict PackageBox::synthesizeDictionary(std::int32_t itemId, std::int32_t cardCount) {
  const Value record = GameConfigure::shared().getPlayerItemInfoById(itemId);
  // The record's present count wins over the one stored when the box was filled: a card shown with
  // 10 whose record now says 7 sends 7. The stored count serves only when the record is gone.
  const std::int32_t count = record.is_object() ? itemdetail::intOf(record, "count") : cardCount;
  return platform::Dict{{"id", itemId}, {"iid", itemdetail::intOf(record, "iid")}, {"count", count}};
}

void PackageBox::removeAfterTouch() {
  // Inside a touch the box goes when the touch is lifted, once.
  if (!inTouch()) removeFromParentAndCleanup(true);
}

std::string PackageBox::qualityColorHex(std::int32_t quality) {
  // A quality without a colour gives an empty string, which leaves the colour field of the name's
  // style empty.
  return gameui::markupQualityColorHex(itemdetail::qualityColours(), quality).value_or(std::string());
}

std::optional<std::string> PackageBox::getItemMessageWithItemID(std::int32_t itemId) const {
  const std::optional<itemdetail::DetailRows> rows = itemdetail::itemRows(itemId);
  if (!rows) return std::nullopt;
  const auto& [record, row] = *rows;
  std::string text =
      itemdetail::tableText(row, "name") + packageBoxNameStyle(itemdetail::intOf(row, "quality")) + "^8*";
  text += packageBoxTradeRow(record) + "^20*";
  text += itemdetail::plainRow(gameui::localizedText("cfpage_effect")) +
          itemdetail::plainRow(itemdetail::tableText(row, "info")) + "^20*^20*";
  text += packageBoxSaleRow(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> PackageBox::getFateMessageWithItemID(std::int32_t itemId) const {
  const std::optional<itemdetail::DetailRows> rows = itemdetail::fateRows(itemId);
  if (!rows) return std::nullopt;
  const auto& [record, row] = *rows;
  const std::int32_t fid = itemdetail::intOf(record, "fid");
  const std::int32_t level = itemdetail::intOf(record, "level");
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kPropertyCount);
  const auto& fateLevel = itemdetail::staticRows().fateLevel;

  std::string text =
      gameui::formatText("%@ %d级", {itemdetail::tableText(row, "name"), static_cast<long long>(level)});
  text += packageBoxNameStyle(itemdetail::intOf(row, "quality")) + "^8*";
  text += packageBoxTradeRow(record);
  const std::string effects =
      gameui::propertyValueRows(itemdetail::levelRowOf(fateLevel, fid, level), labels);
  // The experience goal is kept in the row of the next level: a fate of level 4 with 30 points,
  // whose level 5 row says 100, shows 30/100. At the top level there is no such row and the
  // experience line is left out.
  const Value next = itemdetail::levelRowOf(fateLevel, fid, level + 1);
  if (next.is_object()) {
    text += itemdetail::plainRow(
        gameui::formatText("经验: %d/%d", {static_cast<long long>(itemdetail::intOf(record, "exp")),
                                           static_cast<long long>(itemdetail::intOf(next, "exp"))}));
  }
  // The heading is added only when there are effects to list below it.
  if (!effects.empty())
    text += "^5*" + itemdetail::plainRow(gameui::localizedText("cfpage_effect")) + effects;
  const std::string nextEffects = gameui::propertyValueRows(next, labels);
  if (!nextEffects.empty()) {
    text += "^20*" + itemdetail::plainRow(gameui::localizedText("cfpage_next_effect")) + nextEffects;
  }
  if (fid == kFateWithInfo) {
    text += "^5*" + itemdetail::plainRow("描述:") + itemdetail::plainRow(itemdetail::tableText(row, "info"));
  }
  text += "^20*" + packageBoxSaleRow(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> PackageBox::getEquipMessageWithItemID(std::int32_t itemId) const {
  const std::optional<itemdetail::DetailRows> rows = itemdetail::equipmentRows(itemId);
  if (!rows) return std::nullopt;
  const auto& [record, row] = *rows;
  // Equipment takes its name colour from the quality of its set, reached through "sid", where
  // items and fates use their own row.
  const Value set = itemdetail::rowOf(itemdetail::staticRows().equipmentSet, itemdetail::intOf(row, "sid"));
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);
  const std::int32_t part = itemdetail::intOf(row, "part");

  std::string text =
      itemdetail::tableText(row, "name") + packageBoxNameStyle(itemdetail::intOf(set, "quality")) + "^8*";
  text += packageBoxTradeRow(record);
  text += itemdetail::plainRow(
              gameui::formatText("使用等级: %d", {static_cast<long long>(itemdetail::intOf(row, "limit"))})) +
          "^8*";
  text += itemdetail::plainRow(gameui::formatText("装备类型: %@", {gameui::equipmentPartName(part)}));
  text += itemdetail::raisedValueRows(row, labels);
  const std::int32_t level = itemdetail::intOf(record, "level");
  if (level > 0) {
    // Strengthening values are looked up by part and level, so pieces of the same part and level
    // gain the same amounts. A piece at level 0 gets no such rows.
    const Value levelRow = itemdetail::levelRowOf(itemdetail::staticRows().equipmentLevel, part, level);
    for (const gameui::PropertyLabel& label : labels) {
      const double value = platform::doubleValue(platform::get(levelRow, label.key));
      // Properties that this level does not raise are skipped. A value of 12 at level 3 gives a
      // row starting with "3级强化:" and ending in "+12", as the format drops decimals.
      if (!(value > 0)) continue;
      text += gameui::formatText("%d级强化:%@ +%.0f#00ff00#16#0*",
                                 {static_cast<long long>(level), label.name, value});
    }
  }
  text += "^10*";
  // No piece is counted as worn here: the header always reads 0 of 6.
  text += gameui::formatText("套装属性(%d/6)#888888#14#0*", {0LL});
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kPackageBoxSetTiers = {
      {{"effect2", "2件:%@#888888#14#0*"},
       {"effect4", "4件:%@#888888#14#0*"},
       {"effect6", "6件:%@#888888#14#0*"}}};
  // The three tiers are listed for every piece, each in the same grey as the header, with the
  // effect text taken from the set's column of that name.
  for (const auto& [column, format] : kPackageBoxSetTiers) {
    text += gameui::formatText(
        format, {gameui::setEffectText(platform::stringValue(platform::get(set, column)), labels)});
  }
  text += "^5*" + packageBoxSaleRow(row);
  return withButtonRoom(std::move(text));
}
