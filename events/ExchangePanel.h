#pragma once
// The top-up window (window type 26): ingot packages bought through the
// channel's payment, the package list on the left and the VIP detail on the
// right with the buy button under it.
//
// A purchase: "goodsList" gives the packages ({"id", "coin", "freeCoin",
// "name"}); the buy press sends one "goodsBuy" {"t": the channel type, "gid"}
// for the selected package (the button stays off until its reply, and comes
// back at once when no package matches); an accepted order is the package
// with the reply's "d" added (the reply's values win), handed to
// SNSHelper::purchase, which passes its "gorder" and "price" to the channel
// SDK. Ingots come only from the server's later "goodsGive" push: while the
// window is open, "ConnPost_goodsGive" with a gain refreshes the detail,
// announces the gain and clears the first-purchase marks; the detail is
// refreshed once more on the next turn, when the player record holds the
// push. A push without a gain shows nothing. The receipt check ("goodsPay")
// runs only where SNSHelper::isMustVerify answers YES, which it does not.
//
// The VIP detail and the package list are built by their own classes,
// reached through ExchangePanel::Parts; without them the window selects the
// first package of the list and shows no detail.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class ExchangePanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 26;
  static constexpr std::int32_t kTouchPriority = -1;

  // What the VIP detail and the package list do for the window. Each may be
  // empty.
  struct Parts {
    // The VIP detail node, placed at the detail's corner.
    std::function<Ref<VxNode>(ExchangePanel& panel)> makeDetail;
    // Refreshes the detail from the player record.
    std::function<void(VxNode& detail)> updateDetail;
    // Lays out the cells of panel.goodsList() and selects one
    // (panel.setSelectGoodsId).
    std::function<void(ExchangePanel& panel)> showList;
    // Refreshes the cells' first-purchase marks.
    std::function<void(ExchangePanel& panel)> updateListWithStatus;
  };
  static void setParts(Parts parts);
  static const Parts& parts();

  static Ref<ExchangePanel> node() { return makeNode<ExchangePanel>(); }
  ~ExchangePanel() override;

  // The top-up window now open, or null.
  static ExchangePanel* openPanel();
  // Whether the channel shows a top-up page of its own instead: never.
  static bool check_open_the_Platform_page() { return false; }

  // Builds the boxes, the detail and the buy button, sends "goodsList" and
  // observes "ConnPost_goodsGive".
  void onEnter() override;
  // Drops the lists, the open-window record, the observers and the requests.
  void onExit() override;

  void loadGoods();
  void didLoadGoodList(const platform::Value& reply, const platform::Value& arg);
  void showList();
  void updateListWithStatus();

  // The buy press: the button goes off, then doBuySelect.
  void doBuyGoods();
  // One "goodsBuy" for the selected package; none (and the button back on)
  // when no package has that id.
  void doBuySelect();
  void didBuyGoodList(const platform::Value& reply, const platform::Value& arg);
  // Starts the channel's payment for the order.
  void open_the_Platform_page(const platform::Dict& order);
  // The receipt check, only where the channel asks for one.
  static void didGetReceipt(const platform::Value& receipt);
  static void didOverReceipt(const platform::Value& reply, const platform::Value& arg);
  void updateGoodsGive(const platform::Notification& note);

  std::int64_t selectGoodsId() const { return selectGoodsId_; }
  void setSelectGoodsId(std::int64_t id) { selectGoodsId_ = id; }
  const platform::List& goodsList() const { return goodsList_; }
  VxSimpleButton* buyButton() const { return buyButton_.get(); }
  VxNode* exchangeDetail() const { return exchangeDetail_.get(); }
  // The package cells, kept by the list.
  std::vector<Ref<VxNode>>& itemList() { return itemList_; }

 private:
  void onBuyPressed(platform::Object* sender);
  void setBuyable();
  void refreshDetail();

  Ref<VxSimpleButton> buyButton_;
  Ref<VxNode> exchangeDetail_;
  std::vector<Ref<VxNode>> built_;
  std::vector<Ref<VxNode>> itemList_;
  platform::List goodsList_;
  std::int64_t selectGoodsId_ = 0;
  bool buying_ = false;
};
