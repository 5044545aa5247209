#include "items/PackageBox.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "items/CharacterPanelLink.h"
#include "items/PackagePanel.h"
#include "items/cardDictionary.h"
#include "ui/RichTextLayout.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"

using platform::Value;

namespace {

constexpr std::int32_t kPackageBoxTopFateLevel = 10;
constexpr std::int32_t kPackageBoxFragmentType = 3;

// The inset of the text and the buttons, and what the box adds to the text's
// size in each direction.
float packageBoxInset() { return gameui::onPad() ? 10.0f : 5.0f; }
float packageBoxMargin() { return gameui::onPad() ? 20.0f : 10.0f; }
CGSize packageBoxStartSize() { return gameui::onPad() ? CGSize{200, 300} : CGSize{100, 150}; }

std::int32_t packageBoxInt(const Value& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

// A text of the static rows, made safe for the markup.
std::string packageBoxTableText(const Value& row, std::string_view key) {
  return gameui::markupEscape(platform::stringValue(platform::get(row, key)));
}

// "#colour#20#0*": the name's colour and size.
std::string packageBoxNameStyle(std::int32_t quality) {
  return "#" + PackageBox::qualityColorHex(quality) + "#20#0*";
}

std::string packageBoxPlainRow(std::string_view text) {
  return gameui::formatText("%@#eeeeee#16#0*", {std::string(text)});
}

std::string packageBoxTradeRow(const Value& record) {
  return packageBoxInt(record, "isTrade") == 1 ? "可以交易#eeeeee#16#0*" : "不可交易#eeeeee#16#0*";
}

std::string packageBoxSaleRow(const Value& row) {
  return gameui::formatText("可出售: %d银币#ffff00#16#0*",
                            {static_cast<long long>(packageBoxInt(row, "price"))});
}

const GameConfigure::StaticRows& packageBoxRows() { return GameConfigure::shared().staticRows(); }

Value packageBoxRow(const std::function<Value(std::int64_t)>& table, std::int64_t id) {
  return table ? table(id) : Value();
}

Value packageBoxLevelRow(const std::function<Value(std::int64_t, std::int64_t)>& table, std::int64_t group,
                         std::int64_t level) {
  return table ? table(group, level) : Value();
}

Ref<VxMenuItemImage> packageBoxButton(const std::string& base, PackageBox* box) {
  return VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", box,
                                              VX_SEL(PackageBox::tapped));
}

}  // namespace

void PackageBox::onEnter() {
  VxLayerColor::onEnter();
  setContentSize(packageBoxStartSize());
  const float m = packageBoxInset();
  // A box that enters again keeps its one text area.
  if (!messageBox_) {
    messageBox_ = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{0, 0, 0, 0}, _vxColor4B{0, 0, 0, 0});
    if (messageBox_) {
      messageBox_->setPosition(CGPoint{m, m});
      addChild(messageBox_);
    }
  }
  makeButtons();
  setTouchEnabled(true);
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
    const CGSize size = button.contentSize();
    button.setPosition(CGPoint{m + size.width / 2, m + size.height / 2});
  };
  if (Ref<VxMenuItemImage> synthesize = packageBoxButton(kSynthesizeImage, this)) {
    placeAtInset(*synthesize);
    menu_->addChild(synthesize, 1, kSynthesizeTag);
  }
  Ref<VxMenuItemImage> sell = packageBoxButton(kSellImage, this);
  if (CharacterPanelLink::shared()) {
    float wearX = m;
    if (Ref<VxMenuItemImage> wear = packageBoxButton(kWearImage, this)) {
      placeAtInset(*wear);
      wearX = wear->position().x;
      menu_->addChild(wear, 1, kWearTag);
    }
    if (sell) {
      const CGSize size = sell->contentSize();
      sell->setPosition(CGPoint{wearX + m + size.width / 2, m + size.height / 2});
    }
  } else if (sell) {
    sell->setAnchorPoint(CGPoint{0.5f, 0.5f});
    sell->setPosition(CGPoint{10, m + sell->contentSize().height / 2});
  }
  if (sell) menu_->addChild(sell, 1, kSellTag);
}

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
    VxNode* first = button(cardItemSysType_ == kItemSystemTypeEquipment ? kWearTag : kSynthesizeTag);
    if (first) first->setPosition(CGPoint{width / 4, first->position().y});
    if (sell) sell->setPosition(CGPoint{3 * width / 4, sell->position().y});
  } else if (sell) {
    sell->setPosition(CGPoint{width / 2, sell->position().y});
  }
}

void PackageBox::setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count) {
  std::optional<std::string> text;
  bool showSell = false;
  bool showWear = false;
  bool showSynthesize = false;
  switch (itemSysType) {
    case kItemSystemTypeEquipment:
      text = getEquipMessageWithItemID(itemId);
      showSell = showWear = true;
      break;
    case kItemSystemTypeFate:
      text = getFateMessageWithItemID(itemId);
      showSell = true;
      break;
    case kItemSystemTypeItem: {
      text = getItemMessageWithItemID(itemId);
      showSell = true;
      const Value record = GameConfigure::shared().getPlayerItemInfoById(itemId);
      const Value row = packageBoxRow(packageBoxRows().item, packageBoxInt(record, "iid"));
      showSynthesize = record.is_object() && packageBoxInt(row, "type") == kPackageBoxFragmentType;
      break;
    }
    default:
      break;
  }
  if (messageBox_) messageBox_->message(text);
  cardItemID_ = itemId;
  cardItemSysType_ = itemSysType;
  cardCount_ = count;

  if (messageBox_) {
    const CGSize size = messageBox_->contentSize();
    const float margin = packageBoxMargin();
    setContentSize(CGSize{size.width + margin, size.height + margin});
  }
  const std::pair<int, bool> shown[] = {
      {kSellTag, showSell}, {kWearTag, showWear}, {kSynthesizeTag, showSynthesize}};
  for (const auto& [tag, visible] : shown) {
    if (VxNode* item = button(tag)) item->setVisible(visible);
  }
  const bool twoButtons = (showWear && button(kWearTag)) || (showSynthesize && button(kSynthesizeTag));
  centreButtons(twoButtons);
  if (!isShowButton_) hideButtons();
}

void PackageBox::tapped(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  const Ref<PackageBox> self(this);
  Ref<platform::Object> owner = target();
  auto* panel = dynamic_cast<PackagePanel*>(owner.get());
  switch (item->tag()) {
    case kWearTag:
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
  const std::int32_t count = record.is_object() ? packageBoxInt(record, "count") : cardCount;
  return platform::Dict{{"id", itemId}, {"iid", packageBoxInt(record, "iid")}, {"count", count}};
}

void PackageBox::removeAfterTouch() {
  // Inside a touch the box goes when the touch is lifted, once.
  if (!inTouch_) removeFromParentAndCleanup(true);
}

void PackageBox::draw() {
  VxLayerColor::draw();
  const CGSize size = contentSize();
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{size.width, size.height}, _vxColor4F{0, 0, 0, 180.0f / 255});
  vxPrimSetColorB(204, 125, 14, 168);
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

std::string PackageBox::qualityColorHex(std::int32_t quality) {
  const auto& setting = packageBoxRows().setting;
  const std::string colors = setting ? platform::stringValue(setting("qcolors")) : std::string();
  return gameui::markupQualityColorHex(colors, quality).value_or(std::string());
}

std::string PackageBox::withButtonRoom(std::string text) const {
  if (isShowButton_) text += "^30*";
  return text;
}

std::optional<std::string> PackageBox::getItemMessageWithItemID(std::int32_t itemId) const {
  const Value record = GameConfigure::shared().getPlayerItemInfoById(itemId);
  if (!record.is_object()) return std::nullopt;
  const Value row = packageBoxRow(packageBoxRows().item, packageBoxInt(record, "iid"));
  if (!row.is_object()) return std::nullopt;
  std::string text =
      packageBoxTableText(row, "name") + packageBoxNameStyle(packageBoxInt(row, "quality")) + "^8*";
  text += packageBoxTradeRow(record) + "^20*";
  text += packageBoxPlainRow("效果:") + packageBoxPlainRow(packageBoxTableText(row, "info")) + "^20*^20*";
  text += packageBoxSaleRow(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> PackageBox::getFateMessageWithItemID(std::int32_t itemId) const {
  const Value record = GameConfigure::shared().getPlayerFateInfoById(itemId);
  if (!record.is_object()) return std::nullopt;
  const std::int32_t fid = packageBoxInt(record, "fid");
  const std::int32_t level = packageBoxInt(record, "level");
  if (level < 1 || level > kPackageBoxTopFateLevel) return std::nullopt;
  const Value row = packageBoxRow(packageBoxRows().fate, fid);
  if (!row.is_object()) return std::nullopt;
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kPropertyCount);
  const auto& fateLevel = packageBoxRows().fateLevel;

  std::string text =
      gameui::formatText("%@ %d级", {packageBoxTableText(row, "name"), static_cast<long long>(level)});
  text += packageBoxNameStyle(packageBoxInt(row, "quality")) + "^8*";
  text += packageBoxTradeRow(record);
  const std::string effects = gameui::propertyValueRows(packageBoxLevelRow(fateLevel, fid, level), labels);
  const Value next = packageBoxLevelRow(fateLevel, fid, level + 1);
  if (next.is_object()) {
    text += packageBoxPlainRow(
        gameui::formatText("经验: %d/%d", {static_cast<long long>(packageBoxInt(record, "exp")),
                                           static_cast<long long>(packageBoxInt(next, "exp"))}));
  }
  if (!effects.empty()) text += "^5*" + packageBoxPlainRow("效果:") + effects;
  const std::string nextEffects = gameui::propertyValueRows(next, labels);
  if (!nextEffects.empty()) text += "^20*" + packageBoxPlainRow("下一级效果:") + nextEffects;
  if (fid == kFateWithInfo) {
    text += "^5*" + packageBoxPlainRow("描述:") + packageBoxPlainRow(packageBoxTableText(row, "info"));
  }
  text += "^20*" + packageBoxSaleRow(row);
  return withButtonRoom(std::move(text));
}

std::optional<std::string> PackageBox::getEquipMessageWithItemID(std::int32_t itemId) const {
  const Value record = GameConfigure::shared().getPlayerEquipInfoById(itemId);
  if (!record.is_object()) return std::nullopt;
  const Value row = packageBoxRow(packageBoxRows().equipment, packageBoxInt(record, "eid"));
  if (!row.is_object()) return std::nullopt;
  const Value set = packageBoxRow(packageBoxRows().equipmentSet, packageBoxInt(row, "sid"));
  const std::vector<gameui::PropertyLabel> labels = gameui::propertyLabels(gameui::kEquipmentPropertyCount);
  const std::int32_t part = packageBoxInt(row, "part");

  std::string text =
      packageBoxTableText(row, "name") + packageBoxNameStyle(packageBoxInt(set, "quality")) + "^8*";
  text += packageBoxTradeRow(record);
  text += packageBoxPlainRow(
              gameui::formatText("使用等级: %d", {static_cast<long long>(packageBoxInt(row, "limit"))})) +
          "^8*";
  text += packageBoxPlainRow(gameui::formatText("装备类型: %@", {gameui::equipmentPartName(part)}));
  for (const gameui::PropertyLabel& label : labels) {
    const double value = platform::doubleValue(platform::get(row, label.key));
    if (!(value > 0)) continue;
    text += gameui::formatText("%@ #eeeeee#16#0", {label.name}) +
            gameui::formatText("|+%.0f#00ee00#16#0*", {value});
  }
  const std::int32_t level = packageBoxInt(record, "level");
  if (level > 0) {
    const Value levelRow = packageBoxLevelRow(packageBoxRows().equipmentLevel, part, level);
    for (const gameui::PropertyLabel& label : labels) {
      const double value = platform::doubleValue(platform::get(levelRow, label.key));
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
  for (const auto& [column, format] : kPackageBoxSetTiers) {
    text += gameui::formatText(
        format, {gameui::setEffectText(platform::stringValue(platform::get(set, column)), labels)});
  }
  text += "^5*" + packageBoxSaleRow(row);
  return withButtonRoom(std::move(text));
}

void PackageBox::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

bool PackageBox::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  isMenuTouch_ = false;
  inTouch_ = true;
  if (!touch) return true;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  const CGSize size = contentSize();
  const bool inside = p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
  if (inside && menu_ && menu_->vxTouchBegan(touch, event)) isMenuTouch_ = true;
  return true;
}

void PackageBox::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && menu_) menu_->vxTouchMoved(touch, event);
}

void PackageBox::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  const Ref<PackageBox> self(this);  // a button may let go of the box
  const bool menuTouch = std::exchange(isMenuTouch_, false);
  if (menuTouch && menu_) menu_->vxTouchEnded(touch, event);
  inTouch_ = false;
  removeFromParentAndCleanup(true);
}

void PackageBox::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  // The touch is over all the same: the menu lets its item go and the box closes.
  const Ref<PackageBox> self(this);
  const bool menuTouch = std::exchange(isMenuTouch_, false);
  if (menuTouch && menu_) menu_->vxTouchCancelled(touch, event);
  inTouch_ = false;
  removeFromParentAndCleanup(true);
}
