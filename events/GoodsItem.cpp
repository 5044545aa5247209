/*
 * Builds one goods cell from the shop row and carries its purchase through to the server's reply.
 * initWithGoodsId settles price, currency, icon and name, then addButton puts the goods id into
 * the button's tag, which the purchase steps read back. A tap runs from buyTapped, through a
 * confirmation for ingots if needed, to doShopBuy and didShopBuy. The merchant's touch lock is
 * shared through Businessman's static calls, so each step must either free it or hand it on to the
 * next one.
 */
#include "events/GoodsItem.h"

#include <optional>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxSprite.h"
#include "events/Businessman.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/FateIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// A place in the cell: the pad's points, the phone's own.
struct GoodsCellPlace {
  CGPoint pad;
  CGPoint phone;
  CGPoint here() const { return gameui::onPad() ? pad : phone; }
};

constexpr GoodsCellPlace kGoodsSlotAt{{75, 120}, {44.5f, 78}};
// The name and the price between the slot and the button, clear of both.
constexpr GoodsCellPlace kGoodsNameAt{{75, 69}, {41, 47}};
constexpr GoodsCellPlace kGoodsPriceAt{{75, 48}, {41, 30}};
constexpr GoodsCellPlace kGoodsButtonAt{{76, 20}, {45, 12}};

// A quality's colour lifted towards white, so that the goods' thin name
// strokes stand out of the cell's dark wood.
_vxColor3B onGoodsCell(const _vxColor3B& color) { return liftedTowardWhite(color, 55); }

const char* goodsPicture(const char* padPath, const char* phonePath) {
  return gameui::onPad() ? padPath : phonePath;
}

// Sizes in pad points, halved on a phone: there 11 points, as readable as
// the window's other texts.
Ref<gameui::StringSprite> goodsText(const std::string& markup) {
  const bool pad = gameui::onPad();
  // The phone's numbers are doubles of what shows: a width of 176 and a size of 22 come out as 88
  // and 11 points.
  return gameui::StringSprite::create(markup, std::string(GoodsItem::kTextFont),
                                      std::string(GoodsItem::kTextColor), CGSize{pad ? 150.0f : 176.0f, 0},
                                      pad ? 14 : 22, pad ? 18 : 26, true);
}

// The currency's icon, 3 points, then the amount, centred on one line.
Ref<VxNode> goodsPriceLine(std::int32_t currency, std::int32_t amount) {
  Ref<VxNode> line = VxNode::node();
  Ref<VxSprite> coin = VxSprite::spriteWithFile(
      currency == GoodsItem::kIngots ? "images/ui/object-icon/2.png" : "images/ui/object-icon/1.png");
  Ref<gameui::StringSprite> figure = goodsText(fmt::format("{}", amount));
  // The icon as tall as a line of text, so that the price stays clear of
  // the button under it.
  const float iconHeight = gameui::onPad() ? 20 : 12;
  // Only shrinks, never enlarges: an icon 40 high gets a scale of 12 / 40 = 0.3 on a phone, while
  // one 10 high keeps its size.
  if (coin && coin->contentSize().height > iconHeight)
    coin->setScale(iconHeight / coin->contentSize().height);
  // The bounding box counts the scale just set, which the content size does not; the line's width
  // and the figure's place depend on it.
  const CGSize coinSize = coin ? coin->boundingBox().size : CGSize{0, 0};
  const CGSize figureSize = figure ? figure->contentSize() : CGSize{0, 0};
  const float lineHeight = std::max(coinSize.height, figureSize.height);
  // A 12 wide icon and a 30 wide figure make a line of 12 + 3 + 30 = 45, with the figure starting
  // at 15. The size must be exact, since the line is centred on its anchor.
  line->setContentSize(CGSize{coinSize.width + 3 + figureSize.width, lineHeight});
  line->setAnchorPoint(CGPoint{0.5f, 0.5f});
  if (coin) {
    coin->setAnchorPoint(CGPoint{0, 0.5f});
    coin->setPosition(CGPoint{0, lineHeight / 2});
    line->addChild(coin);
  }
  if (figure) {
    figure->setAnchorPoint(CGPoint{0, 0.5f});
    figure->setPosition(CGPoint{coinSize.width + 3, lineHeight / 2});
    line->addChild(figure);
  }
  return line;
}

}  // namespace

Ref<GoodsItem> GoodsItem::create(std::int32_t goodsId, std::int32_t fateId) {
  Ref<GoodsItem> cell = node();
  if (cell) cell->initWithGoodsId(goodsId, fateId);
  return cell;
}

// The connection must not keep a cell that is gone as the receiver of a reply. onExit does the
// same for a cell that leaves the scene but is still held somewhere.
GoodsItem::~GoodsItem() { GameConnection::freeRequest(this); }

void GoodsItem::initWithGoodsId(std::int32_t goodsId, std::int32_t fateId) {
  // Starts from nothing, so that a cell can be filled again with other goods. The button has its
  // own reference in button_ and has to be dropped besides the children.
  removeAllChildrenWithCleanup(true);
  button_ = nullptr;
  goodsId_ = goodsId;
  fateId_ = fateId;
  cost_ = 0;
  type_ = kNoCurrency;
  nameMarkup_.clear();

  if (Ref<VxSprite> background =
          VxSprite::spriteWithFile(goodsPicture("images/ui/panel/p27.png", "images/ui/wback/p27.png"))) {
    background->setAnchorPoint(CGPoint{0, 0});
    addChild(background, -1, kBackgroundTag);
    setContentSize(background->contentSize());
  }
  if (Ref<VxSprite> slot = VxSprite::spriteWithFile("images/ui/panel/itemNull.png")) {
    slot->setPosition(kGoodsSlotAt.here());
    addChild(slot, 0, kSlotTag);
  }

  const Ref<GameDB> db = GameDB::shared();
  platform::Value shopRow;
  if (goodsId_ != 0 && db) {
    shopRow = db->getShopInfo(goodsId_);
    if (shopRow.is_object()) {
      cost_ = platform::intValue(platform::get(shopRow, "coin3"));
      type_ = kIngots;
      // The ingot price comes first: coin3 = 20 costs 20 ingots whatever coin1 says. With coin3 =
      // 0 and coin1 = 500 the cell costs 500 silver.
      if (cost_ < 1) {
        cost_ = platform::intValue(platform::get(shopRow, "coin1"));
        type_ = kSilver;
      }
    }
  }

  // The offer's fate wins over the row's item.
  platform::Value goodsRow;
  Ref<VxNode> icon;
  if (fateId_ != 0) {
    if (db) goodsRow = db->getFateInfo(fateId_);
    icon = gameui::FateIconViewerContent::create(fateId_,
                                                 platform::intValue(platform::get(goodsRow, "quality")));
  } else {
    // An item id below 1 brings neither a row nor an icon, so the cell keeps its bare slot and the
    // name and price are skipped further down.
    const std::int32_t itemId = platform::intValue(platform::get(shopRow, "iid"));
    if (db && itemId >= 1) goodsRow = db->getItemInfo(itemId);
    if (itemId >= 1) icon = gameui::ItemIconViewerContent::create(itemId);
  }
  if (icon) {
    icon->setPosition(kGoodsSlotAt.here());
    addChild(icon, 1, kIconTag);
  }
  if (goodsRow.is_object()) {
    // The name is escaped so that its own characters are not read as markup. The count comes from
    // the shop row even when a fate supplies the name: c = 3 ends the text with "x3".
    nameMarkup_ = fmt::format(
        "|{}{}|x{}", gameui::markupEscape(platform::stringValue(platform::get(goodsRow, "name"))),
        colorHexString(packItemColor(
            onGoodsCell(itemQualityColor(platform::intValue(platform::get(goodsRow, "quality")))))),
        platform::intValue(platform::get(shopRow, "c")));
    if (Ref<gameui::StringSprite> name = goodsText(nameMarkup_)) {
      name->setPosition(kGoodsNameAt.here());
      addChild(name, 1, kNameTag);
    }
    Ref<VxNode> price = goodsPriceLine(type_, cost_);
    price->setPosition(kGoodsPriceAt.here());
    addChild(price, 1, kPriceTag);
  }
  addButton(goodsId_ != 0);
}

void GoodsItem::addButton(bool buyable) {
  if (button_) button_->removeFromParentAndCleanup(true);
  button_ = nullptr;
  const char* normal = buyable
                           ? goodsPicture("images/ui/button/bts_buy_1.png", "images/ui/wback/bts_buy_1.png")
                           : goodsPicture("images/ui/button/bts_buy_3.png", "images/ui/wback/bts_buy_3.png");
  // The bought look uses one picture for both states, so a press on it shows no change.
  const char* selected =
      buyable ? goodsPicture("images/ui/button/bts_buy_2.png", "images/ui/wback/bts_buy_2.png") : normal;
  Ref<VxSimpleButton> button =
      VxSimpleButton::spriteWithFile(normal, selected, this, VX_SEL(GoodsItem::buyTapped));
  if (!button) return;
  if (!gameui::onPad()) {
    button->setScaleX(1.3f);
    button->setScaleY(1.1f);
  }
  button->setPosition(kGoodsButtonAt.here());
  addChild(button, 2, kButtonTag);
  // Must follow addChild, which has just set kButtonTag: buyTapped and doShopBuy take the tag as
  // the goods id, and 0 means there is nothing to buy.
  button->setTag(buyable ? goodsId_ : 0);
  button_ = button;
}

void GoodsItem::onExit() {
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void GoodsItem::buyTapped(platform::Object* /*sender*/) {
  if (Businessman::isButtonTouchLocked()) return;
  // Taken before any check, so a second tap, on this cell or another, stops at the test above.
  // From here on each way out must free the lock or leave that to the request or the confirmation.
  Businessman::setButtonTouch(true);
  if (!button_ || button_->tag() == 0) {
    Businessman::setButtonTouch(false);
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  if (type_ == kSilver) {
    // The exact price is enough: 500 silver buys goods that cost 500.
    if (store.getPlayerMoney() >= cost_) {
      doShopBuy();
    } else {
      gameui::ShowItem::showItemAct(gameui::localizedText("businessman_no_yinbi"));
      Businessman::setButtonTouch(false);
    }
    return;
  }
  if (store.getPlayerIngot() < cost_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("businessman_no_yuanbao"));
    Businessman::setButtonTouch(false);
    return;
  }
  // A set reminder record means the player chose not to be asked again, so the purchase goes out
  // without the alert.
  if (platform::boolValue(store.getPlayerRecord(kRemindKey))) {
    doShopBuy();
    return;
  }
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  // The lock stays held while the alert is open; doShopBuy or doCancelShopBuy takes it over with
  // the player's answer.
  gameui::MessageAlert* alert =
      alerts ? alerts->showMessageWithSettingFormFather(
                   gameui::localizedFormat("businessman_yuanbao_buy", {static_cast<long long>(cost_)}), this,
                   VX_SEL(GoodsItem::doShopBuy), VX_SEL(GoodsItem::doCancelShopBuy), kRemindKey, {}, parent())
             : nullptr;
  // Without a confirmation nothing will free the lock.
  if (!alert) Businessman::setButtonTouch(false);
}

void GoodsItem::doShopBuy() {
  // Tested again because a confirmation may come much later than the tap, when the button may
  // already show the bought look.
  if (!button_ || button_->tag() == 0) {
    Businessman::setButtonTouch(false);
    return;
  }
  // A button tagged 1203 sends "sid::1203". The lock stays held until didShopBuy gets the reply.
  GameConnection::request("shopBuy", fmt::format("sid::{}", button_->tag()), this,
                          VX_SEL(GoodsItem::didShopBuy));
}

void GoodsItem::doCancelShopBuy() { Businessman::setButtonTouch(false); }

void GoodsItem::didShopBuy(const platform::Value& reply, const platform::Value& /*arg*/) {
  // Comes before the reply is looked at, so that a refused purchase frees the lock just as a
  // successful one does.
  Businessman::setButtonTouch(false);
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  if (d.is_null()) return;
  GameConfigure& store = GameConfigure::shared();
  const std::optional<platform::List> received = store.getPackageAddData(d);
  if (received && !received->empty()) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
      alerts->showReceiveItemWithArray(*received);
  }
  // The button has tag 0 before the player state changes, so whatever reacts to the merge already
  // finds the cell bought.
  setDisable();
  store.updatePackage(d);
}

// Puts a button with tag 0 in place of the old one, which stops buyTapped and doShopBuy; goodsId()
// still returns the cell's id.
void GoodsItem::setDisable() { addButton(false); }
