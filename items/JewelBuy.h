#pragma once
// The jewel shop (window type 39): a scrolling grid of cells that the server
// fills with offered jewels ("gemShop"), a refresh button that renews the
// offer early for ingots ("gemShopReset", at a tiered price that rises with
// each refresh), locked cells that unlock one at a time for ingots
// ("gemShopAdd"), a countdown to the server's own renewal, a button to the
// merchant shop (window type 20) and one to the jewel window (type 35).
//
// The four settings ("gemShopMaxIndex", "gemShopDefaultIndex",
// "gemShopIndexCost", "gemShopResetCost") are read once, when the window is
// made (items/jewelShopSettings.h). Every successful reply that carries a
// "d" replaces the offer: its refresh count, its cells and the countdown
// (its "t" + 1 seconds, a negative "t" counting as 0); replies of
// "gemShopReset" and "gemShopAdd" also merge their "data" into the player
// state. Failed replies change nothing and show nothing. One request of each
// kind waits at a time; leaving the scene lets go of those on their way, and
// the link's applier of replies without a receiver merges their "data".

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/VxNode.h"
#include "items/jewelShopSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/WindowComponent.h"

class VxLabelTTF;
class VxNode;
class VxPanel;
class VxSimpleButton;

class JewelBuy : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 39;
  static constexpr int kPanelTag = 20000;
  static constexpr std::int32_t kTouchPriority = -1;
  // The merchant shop.
  static constexpr int kBusinessmanWindow = 20;
  // The jewel window, where jewels are inlaid.
  static constexpr int kJewelWindow = 35;
  static constexpr const char* kButtonImage = "images/ui/button/bt_gold_refresh_1.png";
  static constexpr const char* kButtonSelectedImage = "images/ui/button/bt_gold_refresh_2.png";
  static constexpr const char* kMerchantImage = "images/ui/button/bt_jewel_merchant_1.png";
  static constexpr const char* kMerchantSelectedImage = "images/ui/button/bt_jewel_merchant_2.png";
  static constexpr const char* kInlayImage = "images/ui/button/bt_jewel_inlay_1.png";
  static constexpr const char* kInlaySelectedImage = "images/ui/button/bt_jewel_inlay_2.png";
  static constexpr const char* kScrollBarImage = "images/ui/common/scroll3.png";
  static constexpr const char* kUnlockRemindKey = "no.remind.gem.shop.unlock";
  static constexpr const char* kRefreshRemindKey = "no.remind.gem.shop.refresh";

  static Ref<JewelBuy> node() { return makeNode<JewelBuy>(); }
  JewelBuy();
  ~JewelBuy() override;

  // Reads the four settings.
  bool init() override;
  // Builds the window, asks for the offer and listens for taps on locked
  // cells ("ConnPost_JewelBuy_updatePanel").
  void onEnter() override;
  void onExit() override;

  // The price of refresh number n.
  std::int64_t getRefreshCost(std::int64_t n) const;
  // "gemShop".
  void loadDataByServer();
  void didGemShop(const platform::Value& reply, const platform::Value& arg);
  // A locked cell was tapped: unlocking the next cell, after the price check
  // and the confirmation.
  void unlockItem(const platform::Notification& note);
  void doUnlockItem();
  void didUnlockItem(const platform::Value& reply, const platform::Value& arg);
  // The refresh button: the price check and the confirmation.
  void refreshTapped(platform::Object* sender);
  void doRefresh();
  void didRefresh(const platform::Value& reply, const platform::Value& arg);
  void doOpenBusinessman(platform::Object* sender);
  // The third button: the jewel window in this window's place.
  void doOpenJewelMake(platform::Object* sender);
  // Shows the countdown and ticks it every second (one timer).
  void startCountDown();
  void doCountDown(float dt);
  // The lower-left corner of cell `index` in the panel's content; (0, 0)
  // without a panel or content.
  CGPoint getItemPoint(std::int32_t index) const;
  // Rebuilds the cells from the last offer.
  void updatePanel();

  // ---- State, for tests.
  std::int32_t refreshCount() const { return refreshCount_; }
  std::int32_t countDown() const { return countDown_; }
  bool isCountingDown() const { return countingDown_; }
  std::int32_t windowMaxCount() const { return windowMaxCount_; }
  std::int32_t windowDefaultCount() const { return windowDefaultCount_; }
  const std::map<std::int64_t, std::int64_t>& unlockCostDict() const { return unlockCostDict_; }
  const std::vector<JewelShopResetTier>& refreshCostArray() const { return refreshCostArray_; }
  const std::vector<std::int32_t>& jewelIdArray() const { return jewelIdArray_; }
  VxLabelTTF* refreshTimeLabel() const { return refreshTimeLabel_.get(); }
  VxPanel* panel() const { return panel_.get(); }
  // The refresh, merchant-shop and jewel-window buttons, in that order (null
  // where a picture did not load).
  VxSimpleButton* button(std::size_t index) const {
    return index < buttons_.size() ? buttons_[index].get() : nullptr;
  }
  VxNode* panelContent() const { return content_.get(); }
  // The ingot cost of the next cell to unlock (0 when the table has none).
  std::int64_t nextUnlockCost() const;

 private:
  // The offer of a successful reply with a "d"; false for any other reply.
  bool applyOffer(const platform::Value& reply, bool mergeData);
  void stopCountDown();
  // The window's own content, made at each entry (tag -1: none).
  void addBuilt(const Ref<VxNode>& node, int z, int tag);
  void removeAllBuilt();
  // A point of the layout (pad points) in the window on this device.
  CGPoint layoutPoint(float x, float y) const;
  void placeRefreshTime();

  std::int32_t refreshCount_ = 0;
  std::int32_t countDown_ = 0;
  std::int32_t windowMaxCount_ = 0;
  std::int32_t windowDefaultCount_ = 0;
  std::map<std::int64_t, std::int64_t> unlockCostDict_;
  std::vector<JewelShopResetTier> refreshCostArray_;
  std::vector<std::int32_t> jewelIdArray_;
  Ref<VxLabelTTF> refreshTitleLabel_;
  Ref<VxLabelTTF> refreshTimeLabel_;
  Ref<VxPanel> panel_;
  Ref<VxNode> content_;
  std::array<Ref<VxSimpleButton>, 3> buttons_;
  std::vector<Ref<VxNode>> built_;
  CGPoint layoutOrigin_{0, 0};
  bool countingDown_ = false;
  // A request of that kind waits for its reply.
  bool loadPending_ = false;
  bool unlockPending_ = false;
  bool refreshPending_ = false;
};
