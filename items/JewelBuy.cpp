#include "items/JewelBuy.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "items/JewelBuyItem.h"
#include "items/JewelBuyItemDisable.h"
#include "items/JewelBuyLayer.h"
#include "items/jewelShopState.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/MessageBox.h"
#include "ui/ShowItem.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Layout in pad points (a phone shows it at half the size).
constexpr float kJewelShopCellPitchX = 155;
constexpr float kJewelShopCellPitchY = 171;
constexpr float kJewelShopCellLeft = 15;
constexpr float kJewelShopCellHeight = 166;
constexpr float kJewelShopRowGap = 5;
constexpr float kJewelShopContentMargin = 10;
constexpr float kJewelShopViewWidth = 800;
// Two rows of cells and their margins, no more: a view of 360 showed the top
// of a third row under the second.
constexpr float kJewelShopViewHeight = 2 * kJewelShopCellHeight + kJewelShopRowGap + kJewelShopContentMargin;
// The box's corner and size in the layout, and how far in from the window's
// edges the pad's frame leaves room: its band and trim end 30 points in, and the
// box keeps 4 more from them.
constexpr CGPoint kJewelShopBoxAt{26, 19};
constexpr CGSize kJewelShopBoxSize{820, 418};
constexpr float kJewelShopPadFieldInset = 34;

platform::Value jewelShopSetting(const GameRecord& config, const char* key) {
  return config ? platform::get(*config, key) : platform::Value();
}

// The panel's column of cells. Cells scrolled out of the panel's view are
// hidden (a locked cell's button would otherwise claim touches below the
// panel): the column shows only those in view wherever it is moved (a drag,
// a coast, a jump to either end) and when its cells are made.
class CellColumn : public VxNode {
 public:
  static Ref<CellColumn> node() { return makeNode<CellColumn>(); }

  void setView(VxNode* panel) { panel_ = panel; }

  void setPosition(const CGPoint& position) override {
    VxNode::setPosition(position);
    showCellsInView();
  }

  void showCellsInView() {
    Ref<VxNode> panel = panel_.lock();
    VxArray* cells = children();
    if (!panel || !cells) return;
    // Compared in the panel's space, whose view runs from (0, 0) to its size.
    const CGSize view = panel->contentSize();
    for (std::uint32_t i = 0; i < cells->count(); ++i) {
      auto* cell = static_cast<VxNode*>(cells->objectAtIndex(i));
      const CGSize size = cell->contentSize();
      const CGPoint low = panel->convertToNodeSpace(cell->convertToWorldSpace(CGPoint{0, 0}));
      const CGPoint high =
          panel->convertToNodeSpace(cell->convertToWorldSpace(CGPoint{size.width, size.height}));
      cell->setVisible(high.x > 0 && high.y > 0 && low.x < view.width && low.y < view.height);
    }
  }

 private:
  platform::WeakRef<VxNode> panel_;
};

}  // namespace

JewelBuy::JewelBuy() = default;

JewelBuy::~JewelBuy() { GameConnection::freeRequest(this); }

bool JewelBuy::init() {
  if (!WindowComponent::init()) return false;
  const Ref<GameDB> db = GameDB::shared();
  const GameRecord config = db ? db->getGlobalConfig() : nullptr;
  windowMaxCount_ = jewelShopCellCount(jewelShopSetting(config, "gemShopMaxIndex"));
  windowDefaultCount_ = platform::intValue(jewelShopSetting(config, "gemShopDefaultIndex"));
  unlockCostDict_ = jewelShopUnlockCosts(platform::stringValue(jewelShopSetting(config, "gemShopIndexCost")));
  refreshCostArray_ =
      jewelShopResetTiers(platform::stringValue(jewelShopSetting(config, "gemShopResetCost")));
  jewelIdArray_.clear();
  return true;
}

void JewelBuy::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // A window that enters again builds its content anew.
  removeAllBuilt();
  // The box stands centred in the window: on a pad inside the frame's band
  // (the pad's frame is much taller than the box, which at the layout's own
  // place left a wide empty band above the grid); on a phone, at half the
  // size, a little below the middle (under the caption).
  const CGPoint boxMiddle{kJewelShopBoxAt.x + kJewelShopBoxSize.width / 2,
                          kJewelShopBoxAt.y + kJewelShopBoxSize.height / 2};
  layoutOrigin_ = CGPoint{contentSize().width / 2 - jewelShopPoints(boxMiddle.x),
                          contentSize().height / 2 - jewelShopPoints(boxMiddle.y)};
  if (gameui::onPad()) {
    layoutOrigin_.x = std::max(layoutOrigin_.x, kJewelShopPadFieldInset - kJewelShopBoxAt.x);
    layoutOrigin_.y = std::max(layoutOrigin_.y, kJewelShopPadFieldInset - kJewelShopBoxAt.y);
  } else {
    layoutOrigin_.y -= 8;
  }

  if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{83, 57, 32, 255})) {
    box->setContentSize(
        CGSize{jewelShopPoints(kJewelShopBoxSize.width), jewelShopPoints(kJewelShopBoxSize.height)});
    box->setPosition(layoutPoint(kJewelShopBoxAt.x, kJewelShopBoxAt.y));
    addBuilt(box, 0, -1);
  }

  const std::int32_t rows = jewelShopRows(windowMaxCount_);
  const float height = static_cast<float>(rows) * kJewelShopCellHeight + kJewelShopContentMargin +
                       static_cast<float>(rows - 1) * kJewelShopRowGap;
  Ref<CellColumn> column = CellColumn::node();
  content_ = column;
  content_->setContentSize(CGSize{jewelShopPoints(kJewelShopViewWidth), jewelShopPoints(height)});
  panel_ = VxPanel::panelWithContent(
      content_, CGSize{jewelShopPoints(kJewelShopViewWidth), jewelShopPoints(kJewelShopViewHeight)});
  if (panel_) {
    column->setView(panel_.get());
    panel_->setPosition(layoutPoint(36, 75));
    addBuilt(panel_, 0, kPanelTag);
    panel_->showScrollBar(kScrollBarImage);
    panel_->updateContentToTop();
  }
  setJewelShopPanel(panel_.get());

  // Each button shows what it does: the refresh for ingots, the merchant's
  // shop, the jewel window.
  const struct {
    float x;
    const char* image;
    const char* selected;
    VxSimpleButton::Call call;
  } buttons[] = {{118, kButtonImage, kButtonSelectedImage, VX_SEL(JewelBuy::refreshTapped)},
                 {610, kMerchantImage, kMerchantSelectedImage, VX_SEL(JewelBuy::doOpenBusinessman)},
                 {754, kInlayImage, kInlaySelectedImage, VX_SEL(JewelBuy::doOpenJewelMake)}};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    const auto& each = buttons[i];
    buttons_[i] = VxSimpleButton::spriteWithFile(each.image, each.selected, this, each.call);
    if (buttons_[i]) {
      buttons_[i]->setPosition(layoutPoint(each.x, 45));
      addBuilt(buttons_[i], 0, -1);
    }
  }

  const float fontSize = jewelShopPoints(16);
  refreshTitleLabel_ =
      VxLabelTTF::labelWithString(gameui::localizedText("jewel_buy_refresh_time"), "Verdana-Bold", fontSize);
  if (refreshTitleLabel_) {
    refreshTitleLabel_->setColor(_vxColor3B{238, 228, 207});
    refreshTitleLabel_->setAnchorPoint(CGPoint{0, 0.5f});
    refreshTitleLabel_->setPosition(layoutPoint(200, 45));
    addBuilt(refreshTitleLabel_, 0, -1);
  }
  refreshTimeLabel_ = VxLabelTTF::labelWithString("20:22", "Verdana-Bold", fontSize);
  if (refreshTimeLabel_) {
    refreshTimeLabel_->setColor(_vxColor3B{254, 243, 114});
    refreshTimeLabel_->setAnchorPoint(CGPoint{0, 0.5f});
    addBuilt(refreshTimeLabel_, 0, -1);
  }
  placeRefreshTime();
  addBuilt(JewelBuyLayer::node(), 0, -1);

  loadDataByServer();
  GameConnection::addPost(kConnPost_JewelBuy_updatePanel, this, VX_SEL(JewelBuy::unlockItem));
}

void JewelBuy::onExit() {
  if (jewelShopPanel() == panel_.get()) setJewelShopPanel(nullptr);
  GameConnection::removePostTarget(this);
  // Replies on their way go to the applier of replies without a receiver.
  GameConnection::freeRequest(this);
  loadPending_ = unlockPending_ = refreshPending_ = false;
  stopCountDown();
  WindowComponent::onExit();
}

void JewelBuy::placeRefreshTime() {
  if (!refreshTimeLabel_) return;
  float x = layoutPoint(200, 45).x;
  if (refreshTitleLabel_) x += refreshTitleLabel_->contentSize().width * refreshTitleLabel_->scaleX();
  refreshTimeLabel_->setPosition(CGPoint{x + jewelShopPoints(12), layoutPoint(0, 45).y});
}

CGPoint JewelBuy::layoutPoint(float x, float y) const {
  return CGPoint{layoutOrigin_.x + jewelShopPoints(x), layoutOrigin_.y + jewelShopPoints(y)};
}

void JewelBuy::addBuilt(const Ref<VxNode>& node, int z, int tag) {
  if (!node) return;
  if (tag >= 0) {
    addChild(node, z, tag);
  } else {
    addChild(node, z);
  }
  built_.push_back(node);
}

void JewelBuy::removeAllBuilt() {
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  buttons_ = {};
}

std::int64_t JewelBuy::getRefreshCost(std::int64_t n) const {
  return jewelShopRefreshCost(refreshCostArray_, n);
}

// ---- The offer ----

void JewelBuy::loadDataByServer() {
  if (loadPending_) return;
  loadPending_ = true;
  GameConnection::request("gemShop", platform::Dict{}, this, VX_SEL(JewelBuy::didGemShop));
}

bool JewelBuy::applyOffer(const platform::Value& reply, bool mergeData) {
  const platform::Value& d = platform::get(reply, "d");
  if (platform::intValue(platform::get(reply, "s")) != 1 || !d.is_object()) return false;
  refreshCount_ = platform::intValue(platform::get(d, "rc"));
  // A negative "t" counts as 0; one second more than the server's count.
  const std::int64_t seconds = std::max<std::int64_t>(platform::int64Value(platform::get(d, "t")), 0);
  countDown_ = static_cast<std::int32_t>(
      std::min<std::int64_t>(seconds + 1, std::numeric_limits<std::int32_t>::max()));
  startCountDown();
  jewelIdArray_.clear();
  for (const platform::Value& sid : platform::listValue(platform::get(d, "sids"))) {
    jewelIdArray_.push_back(platform::intValue(sid));
  }
  if (mergeData) GameConfigure::shared().updatePackage(platform::get(d, "data"));
  updatePanel();
  return true;
}

void JewelBuy::didGemShop(const platform::Value& reply, const platform::Value& /*arg*/) {
  loadPending_ = false;
  applyOffer(reply, false);
}

void JewelBuy::updatePanel() {
  if (!content_) return;
  content_->removeAllChildrenWithCleanup(true);
  for (std::int32_t i = 0; i < windowMaxCount_; ++i) {
    Ref<VxNode> cell;
    if (static_cast<std::size_t>(i) + 1 > jewelIdArray_.size()) {
      cell = JewelBuyItemDisable::node();
    } else if (Ref<JewelBuyItem> item = JewelBuyItem::node()) {
      // A sid of 0 is a bought cell: it keeps its id 0.
      if (const std::int32_t sid = jewelIdArray_[static_cast<std::size_t>(i)]; sid != 0)
        item->setJewelShopId(sid);
      cell = item;
    }
    if (!cell) continue;
    cell->setPosition(getItemPoint(i));
    content_->addChild(cell);
  }
  if (auto* column = dynamic_cast<CellColumn*>(content_.get())) column->showCellsInView();
}

CGPoint JewelBuy::getItemPoint(std::int32_t index) const {
  if (!panel_ || !content_) return CGPoint{0, 0};
  const float h = content_->contentSize().height;
  const float column = static_cast<float>(index % 5);
  const float row = static_cast<float>(index / 5);
  return CGPoint{jewelShopPoints(column * kJewelShopCellPitchX + kJewelShopCellLeft),
                 h - jewelShopPoints(kJewelShopCellPitchY + row * kJewelShopCellPitchY)};
}

// ---- Unlocking ----

std::int64_t JewelBuy::nextUnlockCost() const {
  const std::int64_t ordinal = static_cast<std::int64_t>(jewelIdArray_.size()) - windowDefaultCount_ + 1;
  const auto found = unlockCostDict_.find(ordinal);
  return found == unlockCostDict_.end() ? 0 : found->second;
}

void JewelBuy::unlockItem(const platform::Notification& /*note*/) {
  const std::int64_t cost = nextUnlockCost();
  GameConfigure& store = GameConfigure::shared();
  if (store.getPlayerIngot() < cost) {
    gameui::ShowItem::showItemAct(gameui::localizedText("jewel_buy_yuanbao_not_enough"));
    return;
  }
  if (platform::boolValue(store.getPlayerRecord(kUnlockRemindKey))) {
    doUnlockItem();
    return;
  }
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessageWithSetting(
        gameui::localizedFormat("jewel_buy_unlock_item", {static_cast<long long>(cost)}), this,
        VX_SEL(JewelBuy::doUnlockItem), kUnlockRemindKey);
  }
}

void JewelBuy::doUnlockItem() {
  if (unlockPending_) return;
  unlockPending_ = true;
  GameConnection::request("gemShopAdd", platform::Dict{}, this, VX_SEL(JewelBuy::didUnlockItem));
}

void JewelBuy::didUnlockItem(const platform::Value& reply, const platform::Value& /*arg*/) {
  unlockPending_ = false;
  applyOffer(reply, true);
}

// ---- Refreshing ----

void JewelBuy::refreshTapped(platform::Object* /*sender*/) {
  const std::int64_t price = getRefreshCost(static_cast<std::int64_t>(refreshCount_) + 1);
  GameConfigure& store = GameConfigure::shared();
  if (store.getPlayerIngot() < price) {
    gameui::ShowItem::showItemAct(gameui::localizedText("jewel_buy_yuanbao_not_enough"));
    return;
  }
  if (platform::boolValue(store.getPlayerRecord(kRefreshRemindKey))) {
    doRefresh();
    return;
  }
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessageWithSetting(
        gameui::localizedFormat("jewel_buy_refresh_tips", {static_cast<long long>(price)}), this,
        VX_SEL(JewelBuy::doRefresh), kRefreshRemindKey);
  }
}

void JewelBuy::doRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  GameConnection::request("gemShopReset", platform::Dict{}, this, VX_SEL(JewelBuy::didRefresh));
}

void JewelBuy::didRefresh(const platform::Value& reply, const platform::Value& /*arg*/) {
  refreshPending_ = false;
  applyOffer(reply, true);
}

void JewelBuy::doOpenBusinessman(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kBusinessmanWindow);
}

void JewelBuy::doOpenJewelMake(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kJewelWindow);
}

// ---- The countdown ----

void JewelBuy::startCountDown() {
  if (refreshTimeLabel_) refreshTimeLabel_->setString(jewelShopCountDownText(countDown_));
  if (countingDown_) return;
  countingDown_ = true;
  schedule(VX_SEL(JewelBuy::doCountDown), 1.0f);
}

void JewelBuy::stopCountDown() {
  unschedule(VX_SEL(JewelBuy::doCountDown));
  countingDown_ = false;
}

void JewelBuy::doCountDown(float /*dt*/) {
  if (countDown_ > 0) --countDown_;
  if (refreshTimeLabel_) refreshTimeLabel_->setString(jewelShopCountDownText(countDown_));
  if (countDown_ > 0) return;
  stopCountDown();
  loadDataByServer();
}
