#pragma once
// One cell of the jewel shop's grid offering a jewel: its frame, icon, name
// in the quality's colour on a dark strip, price with the currency's icon,
// level and buy button. A silver price buys at once; an ingot price asks first (unless
// the player chose not to be asked: "no.remind.gem.shop.gold"). Short funds
// show a toast and send nothing. A successful "gemShopBuy" shows what came,
// turns the cell to the bought look (grey frame, inactive button) and merges
// the reply's "data" into the player state; a refused one shows the server's
// error text. One purchase waits at a time in the whole shop; a cell that
// goes before its reply leaves the reply to the link's applier of replies
// without a receiver.

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Value.h"

class JewelBuyItem : public VxLayer {
 public:
  static constexpr int kBackgroundTag = 10000;
  static constexpr int kFrameTag = 10001;
  static constexpr int kIconTag = 10002;
  static constexpr int kNameTag = 10003;
  static constexpr int kPriceTag = 10004;
  static constexpr int kBuyTag = 10005;
  static constexpr int kLevelGlyphTag = 10006;
  static constexpr int kLevelDigitsTag = 10007;
  // The dark strip under the name, a child of the name.
  static constexpr int kNameStripTag = 10008;
  static constexpr _vxColor4B kNameStripColor{20, 12, 5, 255};
  // Currencies (`moneyType`).
  static constexpr std::int32_t kSilver = 1;
  static constexpr std::int32_t kIngots = 2;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr const char* kBackgroundImage = "images/ui/panel/p27.png";
  static constexpr const char* kBuyImage = "images/ui/button/bts_buy_1.png";
  static constexpr const char* kBuySelectedImage = "images/ui/button/bts_buy_2.png";
  static constexpr const char* kBoughtImage = "images/ui/button/bts_buy_3.png";
  static constexpr const char* kBoughtFrameImage = "images/ui/common/quality0.png";
  static constexpr const char* kLevelStrip = "images/ui/num/num-1.png";
  static constexpr const char* kTextFont = "Verdana-Bold";
  static constexpr const char* kTextColor = "#EBE2D0";
  // The name's and the price's font sizes in pad points (a phone draws half):
  // a phone's 11 points stay above 9 in a window drawn at 0.85; a pad's 16
  // read beside the buy button's letters.
  static constexpr int kPadTextSize = 16;
  static constexpr int kPhoneTextSize = 22;

  static Ref<JewelBuyItem> node() { return makeNode<JewelBuyItem>(); }
  ~JewelBuyItem() override;

  // Background, content size, then the offered or the bought look.
  void onEnter() override;
  // Lets go of a purchase on its way (its reply goes to the applier).
  void onExit() override;

  // The shop row: level, price and currency from "gem_shop", name and
  // quality from "gem"; then updateItem.
  void setJewelShopId(std::int32_t jewelShopId);
  std::int32_t jewelShopId() const { return jewelShopId_; }
  // Draws the offered look (in a parent, for a row id of at least 1).
  void updateItem();
  // The buy button: only for a touch that began inside the shop's panel.
  void buyTapped(platform::Object* sender);
  // Sends "gemShopBuy" for the row (unless a purchase waits).
  void doShopBuy();
  void didShopBuy(const platform::Value& reply, const platform::Value& arg);
  // The bought look.
  void setDoneBuy();

  std::int32_t level() const { return level_; }
  std::int32_t cost() const { return cost_; }
  std::int32_t moneyType() const { return moneyType_; }
  std::int32_t gid() const { return gid_; }
  const std::string& name() const { return name_; }
  std::int32_t quality() const { return quality_; }

  // The name's markup: one segment of the escaped name in the quality's
  // colour.
  static std::string nameMarkup(const std::string& name, std::int32_t quality);
  // The currency icon of a money type.
  static std::string moneyIcon(std::int32_t moneyType);

 private:
  void removeLooks();
  void addLevel();

  std::int32_t jewelShopId_ = 0;
  std::int32_t level_ = 0;
  std::int32_t cost_ = 0;
  std::int32_t moneyType_ = 0;
  std::int32_t gid_ = 0;
  std::string name_;
  std::int32_t quality_ = 0;
};
