#include "items/JewelBuyItem.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "items/ItemTray.h"
#include "items/jewelShopState.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/JewlIconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Where the parts of a cell go, in pad points from its lower-left corner.
// From the bottom: the buy button, the price with a smaller currency icon
// above it, the name's strip above the price, and the frame with its jewel
// standing on the strip, so that the name covers none of the picture.
constexpr CGPoint kJewelCellFrameAt{75, 123};
constexpr float kJewelCellFrameScale = 0.95f;
constexpr CGPoint kJewelCellNameAt{75, 73};
constexpr CGPoint kJewelCellPriceAt{75, 49};
constexpr float kJewelCellMoneyIconScale = 0.75f;
constexpr CGPoint kJewelCellBuyAt{76, 20};
constexpr CGPoint kJewelCellGlyphAt{33, 157};
constexpr CGPoint kJewelCellDigitsAt{48, 157};
// A phone's cell has the same height for larger letters: the frame and the
// jewel smaller and higher, the name's strip under the frame, and the price
// between the name and the buy button.
constexpr CGPoint kJewelCellPhoneFrameAt{75, 128};
constexpr float kJewelCellPhoneFrameScale = 0.8f;
constexpr CGPoint kJewelCellPhoneNameAt{75, 78};
constexpr CGPoint kJewelCellPhonePriceAt{75, 49};
constexpr float kJewelCellPhoneMoneyIconScale = 0.75f;
// The phone's buy button is a point taller (its word larger): its middle
// lower, so that its top stays clear of the price and its icon.
constexpr CGPoint kJewelCellPhoneBuyAt{76, 18.8f};
// How far the name's letters stand out from their strip: its quality's
// colour lifted toward white until they do.
constexpr double kJewelCellNameContrast = 7.0;

CGPoint jewelCellPoint(CGPoint padPoint) {
  return CGPoint{jewelShopPoints(padPoint.x), jewelShopPoints(padPoint.y)};
}

// Sizes in pad points (a phone's text is drawn at half of them): a phone's
// letters are larger than a pad's half, so that they stay readable in a
// window shrunk onto the screen.
Ref<gameui::StringSprite> jewelCellText(const std::string& markup) {
  const bool pad = gameui::onPad();
  const int fontSize = pad ? JewelBuyItem::kPadTextSize : JewelBuyItem::kPhoneTextSize;
  const int rowHeight = pad ? 20 : 24;
  return gameui::StringSprite::create(markup, std::string(JewelBuyItem::kTextFont),
                                      std::string(JewelBuyItem::kTextColor), CGSize{150, 0}, fontSize,
                                      rowHeight, true);
}

}  // namespace

JewelBuyItem::~JewelBuyItem() { GameConnection::freeRequest(this); }

void JewelBuyItem::onEnter() {
  VxLayer::onEnter();
  // A cell that enters again keeps one background.
  removeChildByTag(kBackgroundTag, true);
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    background->setAnchorPoint(CGPoint{0, 0});
    addChild(background, -1, kBackgroundTag);
    setContentSize(background->contentSize());
  }
  if (jewelShopId_ >= 1) {
    updateItem();
  } else {
    setDoneBuy();
  }
}

void JewelBuyItem::onExit() {
  GameConnection::freeRequest(this);
  if (jewelShopPendingBuy() == this) setJewelShopPendingBuy(nullptr);
  VxLayer::onExit();
}

void JewelBuyItem::setJewelShopId(std::int32_t jewelShopId) {
  jewelShopId_ = jewelShopId;
  const Ref<GameDB> db = GameDB::shared();
  if (jewelShopId > 0 && db) {
    const platform::Value row = db->getJewelShopInfo(jewelShopId);
    if (row.is_object()) {
      gid_ = platform::intValue(platform::get(row, "gid"));
      level_ = platform::intValue(platform::get(row, "lv"));
      cost_ = platform::intValue(platform::get(row, "coin3"));
      moneyType_ = kIngots;
      if (cost_ < 1) {
        cost_ = platform::intValue(platform::get(row, "coin1"));
        moneyType_ = kSilver;
      }
      const platform::Value jewel = db->getJewelInfo(gid_);
      name_ = platform::stringValue(platform::get(jewel, "name"));
      quality_ = platform::intValue(platform::get(jewel, "quality"));
    }
  }
  updateItem();
}

std::string JewelBuyItem::nameMarkup(const std::string& name, std::int32_t quality) {
  return fmt::format("|{}{}|", gameui::markupEscape(name), itemQualityHexString(quality));
}

std::string JewelBuyItem::moneyIcon(std::int32_t moneyType) {
  const std::int32_t icon = moneyType >= 1 && moneyType <= 6 ? moneyType : 1;
  return fmt::format("images/ui/object-icon/{}.png", icon);
}

void JewelBuyItem::removeLooks() {
  for (int tag = kFrameTag; tag <= kLevelDigitsTag; ++tag) removeChildByTag(tag, true);
}

void JewelBuyItem::updateItem() {
  if (!parent() || jewelShopId_ < 1) return;
  removeLooks();
  const bool pad = gameui::onPad();
  const CGPoint frameAt = jewelCellPoint(pad ? kJewelCellFrameAt : kJewelCellPhoneFrameAt);
  if (Ref<VxSprite> frame =
          VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}.png", quality_))) {
    frame->setPosition(frameAt);
    frame->setScale(pad ? kJewelCellFrameScale : kJewelCellPhoneFrameScale);
    addChild(frame, 0, kFrameTag);
  }
  if (Ref<gameui::JewlIconViewerContent> icon = gameui::JewlIconViewerContent::create(gid_)) {
    icon->setPosition(frameAt);
    icon->setScale(pad ? kJewelCellFrameScale : kJewelCellPhoneFrameScale);
    addChild(icon, 0, kIconTag);
  }
  // The name in its quality's colour, lifted where it is dark, on a dark
  // strip, so that the deep blues, purples and reds read on the cell's brown.
  const _vxColor3B stripColor{kNameStripColor.r, kNameStripColor.g, kNameStripColor.b};
  const _vxColor3B nameColor =
      liftedToContrast(itemQualityColor(quality_), stripColor, kJewelCellNameContrast);
  const std::string drawnName =
      fmt::format("|{}{}|", gameui::markupEscape(name_), colorHexString(packItemColor(nameColor)));
  if (Ref<gameui::StringSprite> name = jewelCellText(drawnName)) {
    const CGSize size = name->contentSize();
    const float margin = jewelShopPoints(6);
    if (Ref<VxLayerColor> strip =
            VxLayerColor::layerWithColor(kNameStripColor, size.width + 2 * margin, size.height)) {
      strip->setPosition(CGPoint{-margin, 0});
      name->addChild(strip, -1, kNameStripTag);
    }
    name->setPosition(jewelCellPoint(pad ? kJewelCellNameAt : kJewelCellPhoneNameAt));
    addChild(name, 0, kNameTag);
  }

  // The price: the currency's icon on the left, the amount on the right.
  Ref<VxNode> price = VxNode::node();
  if (price) {
    Ref<VxSprite> icon = VxSprite::spriteWithFile(moneyIcon(moneyType_));
    const float iconScale = pad ? kJewelCellMoneyIconScale : kJewelCellPhoneMoneyIconScale;
    if (icon) icon->setScale(iconScale);
    const CGSize iconSize =
        icon ? CGSize{icon->contentSize().width * iconScale, icon->contentSize().height * iconScale}
             : CGSize{0, 0};
    const float h = iconSize.height;
    if (icon) {
      icon->setAnchorPoint(CGPoint{0, 0.5f});
      icon->setPosition(CGPoint{0, h / 2});
      price->addChild(icon);
    }
    Ref<gameui::StringSprite> amount = jewelCellText(std::to_string(cost_));
    const float amountWidth = amount ? amount->contentSize().width : 0;
    const float width = amountWidth + 3 + iconSize.width;
    if (amount) {
      amount->setAnchorPoint(CGPoint{1, 0.5f});
      amount->setPosition(CGPoint{width, h / 2});
      price->addChild(amount);
    }
    price->setContentSize(CGSize{width, h});
    price->setAnchorPoint(CGPoint{0.5f, 0.5f});
    price->setPosition(jewelCellPoint(pad ? kJewelCellPriceAt : kJewelCellPhonePriceAt));
    addChild(price, 0, kPriceTag);
  }

  if (Ref<VxSimpleButton> buy = VxSimpleButton::spriteWithFile(
          kBuyImage, kBuySelectedImage, this, VX_SEL(JewelBuyItem::buyTapped), kTouchPriority)) {
    buy->setPosition(jewelCellPoint(gameui::onPad() ? kJewelCellBuyAt : kJewelCellPhoneBuyAt));
    addChild(buy, 0, kBuyTag);
  }
  if (level_ >= 0) addLevel();
}

void JewelBuyItem::addLevel() {
  // The glyph is the strip's cell after the digits, in the device's cell
  // size (the strip of a phone is half as wide in points).
  const float w = gameui::onPad() ? 15.0f : 7.5f;
  if (Ref<VxSprite> glyph = VxSprite::spriteWithFile(kLevelStrip, CGRect{{10 * w, 0}, {w, w * 25 / 15}})) {
    glyph->setAnchorPoint(CGPoint{0, 1});
    glyph->setPosition(jewelCellPoint(kJewelCellGlyphAt));
    addChild(glyph, 0, kLevelGlyphTag);
  }
  if (Ref<VxNode> digits = digitStripNumber(kLevelStrip, level_)) {
    digits->setAnchorPoint(CGPoint{0, 1});
    digits->setPosition(jewelCellPoint(kJewelCellDigitsAt));
    addChild(digits, 0, kLevelDigitsTag);
  }
}

void JewelBuyItem::setDoneBuy() {
  removeLooks();
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kBoughtFrameImage)) {
    // Where an offered cell's frame stands, in line with its neighbours.
    const bool pad = gameui::onPad();
    frame->setPosition(jewelCellPoint(pad ? kJewelCellFrameAt : kJewelCellPhoneFrameAt));
    frame->setScale(pad ? kJewelCellFrameScale : kJewelCellPhoneFrameScale);
    addChild(frame, 0, kFrameTag);
  }
  if (Ref<VxSimpleButton> bought = VxSimpleButton::spriteWithFile(kBoughtImage, kBoughtImage)) {
    bought->setPosition(jewelCellPoint(gameui::onPad() ? kJewelCellBuyAt : kJewelCellPhoneBuyAt));
    addChild(bought, 0, kBuyTag);
  }
}

void JewelBuyItem::buyTapped(platform::Object* /*sender*/) {
  if (!jewelShopTouchInPanel()) return;
  GameConfigure& store = GameConfigure::shared();
  if (moneyType_ == kSilver) {
    if (store.getPlayerMoney() >= cost_) {
      doShopBuy();
    } else {
      gameui::ShowItem::showItemAct(gameui::localizedText("jewel_buy_yinbi_not_enough"));
    }
    return;
  }
  if (store.getPlayerIngot() < cost_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("jewel_buy_yuanbao_not_enough"));
    return;
  }
  if (platform::boolValue(store.getPlayerRecord("no.remind.gem.shop.gold"))) {
    doShopBuy();
    return;
  }
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessageWithSetting(
        gameui::localizedFormat("jewel_buy_yuanbao_buy", {static_cast<long long>(cost_)}), this,
        VX_SEL(JewelBuyItem::doShopBuy), "no.remind.gem.shop.gold");
  }
}

void JewelBuyItem::doShopBuy() {
  if (jewelShopId_ < 1 || jewelShopPendingBuy()) return;
  setJewelShopPendingBuy(this);
  GameConnection::request("gemShopBuy", fmt::format("sid::{}", jewelShopId_), this,
                          VX_SEL(JewelBuyItem::didShopBuy));
}

void JewelBuyItem::didShopBuy(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (jewelShopPendingBuy() == this) setJewelShopPendingBuy(nullptr);
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  if (d.is_null()) return;
  const platform::Value& data = platform::get(d, "data");
  GameConfigure& store = GameConfigure::shared();
  const std::optional<platform::List> received =
      store.getPackageAddData(data, GameConfigure::kRewardAll, true);
  if (received && !received->empty()) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
      alerts->showReceiveItemWithArray(*received);
  }
  setDoneBuy();
  store.updatePackage(data);
}
