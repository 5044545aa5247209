#pragma once
// One goods cell of the merchant's window: the shop row's item (or the fate
// the offer names for it) with its name in the quality's colour and count,
// its price with the currency's icon, and a buy button whose tag is the
// goods id. A cell without goods shows the bought look and no price.
//
// A press is ignored while the merchant's purchase lock is held; otherwise
// it takes the lock and checks the funds (silver buys at once, ingots ask
// first unless the player chose not to be asked: "no.remind.shop.gold").
// Every path that ends without a reply on its way frees the lock again, and
// so does every "shopBuy" reply. A successful reply shows what came, turns
// the cell to the bought look and merges the reply's "d" into the player
// state; a refused one shows the server's error text and the cell stays
// buyable. A cell that goes before its reply leaves it to the link's applier
// of replies without a receiver.

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"

class VxSimpleButton;

class GoodsItem : public VxLayer {
 public:
  static constexpr int kBackgroundTag = 101;
  static constexpr int kSlotTag = 102;
  static constexpr int kIconTag = 103;
  static constexpr int kNameTag = 104;
  static constexpr int kPriceTag = 105;
  static constexpr int kButtonTag = 106;
  // Currencies (`type`): none for a cell without a shop row.
  static constexpr std::int32_t kNoCurrency = 0;
  static constexpr std::int32_t kSilver = 1;
  static constexpr std::int32_t kIngots = 2;
  static constexpr const char* kRemindKey = "no.remind.shop.gold";
  static constexpr const char* kTextFont = "Verdana-Bold";
  static constexpr const char* kTextColor = "#EBE2D0";

  static Ref<GoodsItem> node() { return makeNode<GoodsItem>(); }
  // A cell of goods id (0: none) whose offer names fate id (0: the shop
  // row's item).
  static Ref<GoodsItem> create(std::int32_t goodsId, std::int32_t fateId = 0);
  ~GoodsItem() override;

  void initWithGoodsId(std::int32_t goodsId, std::int32_t fateId);
  // Lets go of a purchase on its way (its reply goes to the applier).
  void onExit() override;

  void buyTapped(platform::Object* sender);
  // Sends "shopBuy" for the button's goods; without a button only frees the
  // lock.
  void doShopBuy();
  // The confirmation was declined: frees the lock.
  void doCancelShopBuy();
  void didShopBuy(const platform::Value& reply, const platform::Value& arg);
  // Forgets the buy button and shows the bought look (tag 0).
  void setDisable();

  std::int32_t goodsId() const { return goodsId_; }
  std::int32_t fateId() const { return fateId_; }
  std::int32_t cost() const { return cost_; }
  std::int32_t type() const { return type_; }
  VxSimpleButton* button() const { return button_.get(); }
  // The name line's markup ("" when neither row exists).
  const std::string& nameMarkup() const { return nameMarkup_; }

 private:
  void addButton(bool buyable);

  std::int32_t goodsId_ = 0;
  std::int32_t fateId_ = 0;
  std::int32_t cost_ = 0;
  std::int32_t type_ = kNoCurrency;
  std::string nameMarkup_;
  Ref<VxSimpleButton> button_;
};
