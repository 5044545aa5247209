/*
 * Runs the top-up window from entry to exit: it lays out the boxes, detail and buy button, loads
 * the packages and turns a buy press into an order for the payment channel. The selected package
 * id links the list to the purchase, with 0 standing for no selection, and a flag holds back
 * further presses until the order's reply. The gain arrives separately as a posted notification,
 * which refreshes the detail and the marks. Entering registers the window for these replies and
 * posts, and leaving withdraws it.
 */
#include "events/ExchangePanel.h"

#include <string>
#include <utility>

#include "app/SNSHelper.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/MessageBox.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Set on entry and cleared on exit or destruction, but only by the window it points to, so an
// older window going away does not wipe the record of a newer one.
ExchangePanel* openExchangePanel = nullptr;

ExchangePanel::Parts& exchangePanelParts() {
  // Created on first use, so setParts works no matter how early in the program's start it is
  // called.
  static ExchangePanel::Parts parts;
  return parts;
}

constexpr _vxColor4B kExchangeBorder{0x53, 0x39, 0x20, 255};

// A pad point of the layout where the window is: on a phone moved by the
// phone's offset, then halved.
CGPoint exchangePoint(float x, float y) {
  if (gameui::onPad()) return CGPoint{x, y};
  const float offsetX = gameui::onTallPhone() ? 150 : 126;
  // The left box's corner (26, 19) becomes (88, 34.5) on a tall phone and (76, 34.5) on another.
  return CGPoint{(x + offsetX) / 2, (y + 50) / 2};
}

// Sizes are halved without the offset, which applies to places alone.
CGSize exchangeSize(float width, float height) {
  return gameui::onPad() ? CGSize{width, height} : CGSize{width / 2, height / 2};
}

}  // namespace

// Replaces the whole set of hooks. An open window looks them up at each use, so it takes the new
// ones from its next call on.
void ExchangePanel::setParts(Parts parts) { exchangePanelParts() = std::move(parts); }

const ExchangePanel::Parts& ExchangePanel::parts() { return exchangePanelParts(); }

ExchangePanel* ExchangePanel::openPanel() { return openExchangePanel; }

ExchangePanel::~ExchangePanel() {
  if (openExchangePanel == this) openExchangePanel = nullptr;
  // Repeats what onExit does, so that destruction too leaves no post or request aimed at this
  // window.
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
}

void ExchangePanel::onEnter() {
  WindowComponent::onEnter();
  if (check_open_the_Platform_page()) {
    removeFromParentAndCleanup(true);
    return;
  }
  openExchangePanel = this;
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // A window that enters again builds its content anew.
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  // An order still waiting when the window was left must not block the new button.
  buying_ = false;

  struct Box {
    float x, y, width, height;
  };
  // The list's box spans x 26 to 360 and the detail's 367 to 847. They are added at order 0, under
  // the detail at 1 and the button at 2.
  for (const Box& each : {Box{26, 19, 334, 491}, Box{367, 19, 480, 491}}) {
    if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, kExchangeBorder)) {
      box->setContentSize(exchangeSize(each.width, each.height));
      box->setPosition(exchangePoint(each.x, each.y));
      addChild(box, 0);
      built_.push_back(box);
    }
  }
  const Parts& hooks = parts();
  // Without a hook the detail becomes null, which also drops the one from an earlier entry.
  exchangeDetail_ = hooks.makeDetail ? hooks.makeDetail(*this) : Ref<VxNode>();
  if (exchangeDetail_) {
    exchangeDetail_->setPosition(exchangePoint(368, 30));
    addChild(exchangeDetail_, 1);
    built_.push_back(exchangeDetail_);
    if (hooks.updateDetail) hooks.updateDetail(*exchangeDetail_);
  }
  buyButton_ =
      VxSimpleButton::spriteWithFile("images/ui/button/bt_buy3_1.png", "images/ui/button/bt_buy3_2.png", this,
                                     VX_SEL(ExchangePanel::onBuyPressed));
  if (buyButton_) {
    buyButton_->setPosition(exchangePoint(607, 55));
    addChild(buyButton_, 2);
    built_.push_back(buyButton_);
  }
  // The frame stands centred on the two boxes.
  const CGPoint low = exchangePoint(26, 19);
  // Converting both corners makes the phone's offset cancel out in the subtraction: 821 by 491 on
  // a pad, 410.5 by 245.5 on a phone.
  const CGPoint high = exchangePoint(367 + 480, 19 + 491);
  centreFrameOn(CGRect{low, CGSize{high.x - low.x, high.y - low.y}});
  goodsList_.clear();
  itemList_.clear();
  // With no selection a buy press before the packages arrive orders nothing and gets its button
  // back at once.
  selectGoodsId_ = 0;
  loadGoods();
  GameConnection::addPost(kConnPost_goodsGive, this, VX_SEL(ExchangePanel::updateGoodsGive));
}

void ExchangePanel::onExit() {
  goodsList_.clear();
  // The cells go now, while the nodes in built_ stay until the next entry removes them.
  for (const Ref<VxNode>& cell : itemList_) cell->removeFromParentAndCleanup(true);
  itemList_.clear();
  if (openExchangePanel == this) openExchangePanel = nullptr;
  GameConnection::removePostTarget(this);
  // Withdraws the requests still open, which is why buying_ has to be reset here by hand: the
  // reply that would have done it is no longer expected.
  GameConnection::freeRequest(this);
  buying_ = false;
  WindowComponent::onExit();
}

void ExchangePanel::loadGoods() {
  GameConnection::request("goodsList", std::string_view{}, this, VX_SEL(ExchangePanel::didLoadGoodList));
}

void ExchangePanel::didLoadGoodList(const platform::Value& reply, const platform::Value&) {
  // A refused reply keeps the packages and the selection as they were.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  goodsList_.clear();
  // An accepted reply replaces the list. Entries that are no objects are left out, and a "d" that
  // is no array gives an empty list, which is still passed to showList.
  const platform::Value& goods = platform::get(reply, "d");
  if (goods.is_array())
    for (const platform::Value& each : goods.as_array())
      if (each.is_object()) goodsList_.push_back(each);
  showList();
}

void ExchangePanel::showList() {
  const Parts& hooks = parts();
  // The hook takes over the selection as well; if it does not call setSelectGoodsId, the id stays
  // as it was.
  if (hooks.showList) {
    hooks.showList(*this);
    return;
  }
  // Without a list of cells the first package is the selection.
  selectGoodsId_ = goodsList_.empty() ? 0 : platform::int64Value(platform::get(goodsList_.front(), "id"));
}

void ExchangePanel::updateListWithStatus() {
  if (parts().updateListWithStatus) parts().updateListWithStatus(*this);
}

void ExchangePanel::onBuyPressed(platform::Object*) { doBuyGoods(); }

void ExchangePanel::doBuyGoods() {
  // A second press before the reply ends here, so one order is sent at a time. The flag is freed
  // in setBuyable, by the reply or by doBuySelect when it finds nothing to order.
  if (buying_) return;
  buying_ = true;
  if (buyButton_) buyButton_->setIsEnabled(false);
  doBuySelect();
}

// Flag and button are released together; the button alone would take presses that doBuyGoods then
// ignores.
void ExchangePanel::setBuyable() {
  buying_ = false;
  if (buyButton_) buyButton_->setIsEnabled(true);
}

void ExchangePanel::doBuySelect() {
  // Points into goodsList_, so it is good only until that list changes. The search does not stop
  // at a match: with duplicate ids the last package is the one ordered.
  const platform::Value* chosen = nullptr;
  for (const platform::Value& each : goodsList_)
    if (platform::int64Value(platform::get(each, "id")) == selectGoodsId_) chosen = &each;
  // Id 0 is refused even if a package carries it, because it means no selection.
  if (chosen == nullptr || selectGoodsId_ == 0) {
    // Nothing to order: the button comes back at once.
    setBuyable();
    return;
  }
  platform::Dict data{{"t", SNSHelper::getHelperType()}, {"gid", platform::get(*chosen, "id")}};
  // The whole package travels with the request and comes back as the reply's second argument, so
  // the order does not depend on goodsList_ still being the same by then.
  GameConnection::request("goodsBuy", data, this, VX_SEL(ExchangePanel::didBuyGoodList),
                          platform::dictValue(*chosen));
}

void ExchangePanel::didBuyGoodList(const platform::Value& reply, const platform::Value& arg) {
  // Done before the result is checked, so that a refused order also gives the button back.
  setBuyable();
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  // Starts from the package and lays the answer over it: a package price of 6 with an answer price
  // of 5 gives an order with 5, and keys missing from the answer keep the package's value.
  platform::Dict order = arg.is_object() ? platform::dictValue(arg) : platform::Dict{};
  const platform::Value& answer = platform::get(reply, "d");
  if (answer.is_object())
    for (const auto& [key, value] : platform::dictValue(answer)) order[key] = value;
  open_the_Platform_page(order);
}

void ExchangePanel::open_the_Platform_page(const platform::Dict& order) {
  // The channel's own screens take over; only the server's push tells the
  // outcome.
  SNSHelper::shared()->purchase(order);
}

void ExchangePanel::didGetReceipt(const platform::Value& receipt) {
  if (!SNSHelper::isMustVerify() || !receipt.is_object()) return;
  // The request's target is the shared SNSHelper and not the window, so closing the window, which
  // frees the requests made for itself, does not withdraw this one.
  GameConnection::request(
      "goodsPay",
      platform::Dict{{"gorder", platform::get(receipt, "gorder")},
                     {"pid", platform::get(receipt, "receipt")}},
      SNSHelper::shared(),
      GameReplyCall("didOverReceipt", [](platform::Object*, const platform::Value& reply,
                                         const platform::Value& arg) { didOverReceipt(reply, arg); }));
}

void ExchangePanel::didOverReceipt(const platform::Value& reply, const platform::Value&) {
  // The helper is told either way: true for an "s" of 1, false for anything else.
  SNSHelper::shared()->purchaseVerify(platform::intValue(platform::get(reply, "s")) == 1);
}

void ExchangePanel::refreshDetail() {
  if (exchangeDetail_ && parts().updateDetail) parts().updateDetail(*exchangeDetail_);
}

void ExchangePanel::updateGoodsGive(const platform::Notification& note) {
  const std::int64_t gained = platform::int64Value(platform::get(note.value, "getCoin"));
  refreshDetail();
  // The push is applied to the player record after this notification: the
  // detail reads it again on the next turn.
  platform::RunLoop::main().post([self = platform::WeakRef<ExchangePanel>(this)] {
    // The weak reference does not keep the window alive; if it is gone by the next turn, nothing
    // is refreshed.
    if (Ref<ExchangePanel> panel = self.lock()) panel->refreshDetail();
  });
  // A notice of what came: its OK alone (the confirmation type would offer
  // a cancel that has nothing to cancel).
  if (gained > 0)
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
      alerts->showError(gameui::localizedFormat("exchange_get_yuanbao", {static_cast<long long>(gained)}),
                        nullptr, {}, nullptr);
  // Runs for a push without a gain too; only the notice depends on the amount.
  updateListWithStatus();
}
