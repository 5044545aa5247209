#include "hud/GameUIRoleHead.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/GameConfigure.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "ui/GameHooks.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

using gameui::GameMoney;

namespace {

// Pad value, phone value.
float headSized(float padValue, float phoneValue) { return gameui::onPad() ? padValue : phoneValue; }

bool headOnChapter() { return GameConfigure::shared().isPlayerOnChapter(); }

// The labels' look: Verdana bold, a golden shadow one point down-right and a
// dark brown fill.
constexpr _vxColor4B kHeadShadowColor{203, 127, 7, 255};
constexpr _vxColor4B kHeadFillColor{49, 18, 7, 255};
constexpr float kHeadShadowBlur = 0.2f;

}  // namespace

Ref<VxLabelFX> GameUIRoleHead::makeHeadLabel(const std::string& text, float fontSize) {
  return VxLabelFX::labelWithString(text, "Verdana-Bold", fontSize, CGSize{1, -1}, kHeadShadowBlur,
                                    kHeadShadowColor, kHeadFillColor);
}

void GameUIRoleHead::onEnter() {
  VxLayerColor::onEnter();
  if (!built_) build();
  // Each entry starts with the column folded in.
  if (peiJiangMenu_) {
    peiJiangMenu_->stopAllActions();
    peiJiangMenu_->setPosition(CGPoint{headSized(-30, -15), headSized(-80, -40)});
  }
  bt_uncoiledDir_ = -1;
  if (roleHeadUIMenu_) {
    if (VxNode* toggle = roleHeadUIMenu_->getChildByTag(kToggleItemTag)) toggle->setScaleX(-1);
  }
  updateAll();
  if (!observing_) {
    GameConnection::addPost(kConnPost_updatePlayerInfo, this, VX_SEL(GameUIRoleHead::updatePackage));
    GameConnection::addPost(kConnPost_updatePackage, this, VX_SEL(GameUIRoleHead::updatePackage));
    GameConnection::addPost(kConnPost_updateRolelist, this, VX_SEL(GameUIRoleHead::updatePackage));
    observing_ = true;
  }
  updateStatus(MapManager::shared()->mapType());
}

void GameUIRoleHead::onExit() {
  if (observing_) {
    GameConnection::removePostTarget(this);
    observing_ = false;
  }
  VxLayerColor::onExit();
}

void GameUIRoleHead::build() {
  built_ = true;
  const bool pad = gameui::onPad();
  Ref<VxSprite> bar = VxSprite::spriteWithFile(kBarImage);
  if (bar) {
    bar->setAnchorPoint(CGPoint{0, 0});
    bar->setPosition(CGPoint{0, 0});
    addChild(bar, 0);
    barHeight_ = bar->contentSize().height;
    setContentSize(CGSize{bar->contentSize().width + (pad ? 20 : 10), barHeight_});
  } else {
    setContentSize(CGSize{0, 0});
  }
  const float h = barHeight_;

  roleHeadUIMenu_ = MyMenu::node();
  roleHeadUIMenu_->setPosition(CGPoint{0, 0});
  addChild(roleHeadUIMenu_, 1);

  // The portrait frame, and the portrait item over it (its look is the frame
  // until updateRoleHead gives it the portrait).
  float frameW = 0;
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kFrameImage)) {
    frameW = frame->contentSize().width;
    frame->setPosition(CGPoint{frameW / 2, h / 2});
    addChild(frame, 0, kFrameTag);
  }
  if (Ref<VxSprite> look = VxSprite::spriteWithFile(kFrameImage)) {
    Ref<VxMenuItemSprite> portrait =
        VxMenuItemSprite::itemWithNormalSprite(look, nullptr, this, VX_SEL(GameUIRoleHead::menuCallbackBack));
    portrait->setPosition(CGPoint{frameW / 2, h / 2});
    roleHeadUIMenu_->addChild(portrait, 0, kPortraitItemTag);
  }

  // The arrow of the hero column and the toggle over it.
  if (Ref<VxSimpleButton> arrow = VxSimpleButton::spriteWithFile(kArrowImage, kArrowImage)) {
    arrow->setTarget(this);
    arrow->setCall(VX_SEL(GameUIRoleHead::menuCallbackBack));
    arrow->setPriority(MyMenu::kTouchPriority);
    // Under the bar's left end, its whole width on the screen (the part
    // stands at the screen's left edge).
    const CGSize size = arrow->contentSize();
    arrow->setPosition(CGPoint{size.width / 2, -size.height / 2});
    addChild(arrow, 0, kArrowTag);
    if (Ref<VxSprite> look = VxSprite::spriteWithFile(kToggleImage)) {
      Ref<VxMenuItemSprite> toggle = VxMenuItemSprite::itemWithNormalSprite(
          look, nullptr, this, VX_SEL(GameUIRoleHead::menuCallbackBack));
      toggle->setPosition(arrow->position());
      roleHeadUIMenu_->addChild(toggle, 1, kToggleItemTag);
    }
  }

  peiJiangMenu_ = MyMenu::node();
  peiJiangMenu_->setPosition(CGPoint{headSized(-30, -15), headSized(-80, -40)});
  addChild(peiJiangMenu_, 1);
  updateTeamMember(otherTeamMembers());

  // On the pad the level plate sits flush with the screen's left edge: a level
  // number half under an open window's frame reads wrong (see updateLevel).
  if (Ref<VxSprite> plate = VxSprite::spriteWithFile(kLevelPlateImage)) {
    plate->setPosition(CGPoint{frameW / 2 + (pad ? 0 : 2.5f), plate->contentSize().height / 2});
    addChild(plate, 1, kLevelPlateTag);
  }

  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  const GameCoins coins = gameCoinsFromPlayer(player);
  Ref<GameMoney> coin2 = GameMoney::gameMoneyWithType(2, coins.coin2);
  Ref<GameMoney> coin3 = GameMoney::gameMoneyWithType(3, coins.coin3);
  Ref<GameMoney> coin1 = GameMoney::gameMoneyWithType(1, coins.coin1);
  const float left = frameW + (pad ? 10 : 5);
  const float coin2Height = coin2 ? coin2->contentSize().height : 0;
  if (coin2) {
    coin2->setAnchorPoint(CGPoint{0, 0.5f});
    coin2->setPosition(CGPoint{left, h / 2 - coin2Height / 2 + (pad ? 8 : 4)});
    addChild(coin2, 1, kCoin2Tag);
  }
  if (coin3) {
    coin3->setAnchorPoint(CGPoint{0, 0.5f});
    addChild(coin3, 1, kCoin3Tag);
    placeSecondIngot();
  }
  if (coin1) {
    coin1->setAnchorPoint(CGPoint{0, 0.5f});
    coin1->setPosition(CGPoint{left, h / 2 - coin2Height / 2 - coin1->contentSize().height});
    addChild(coin1, 1, kCoin1Tag);
    // The silver row hangs under the bar: a tab of the bar's look holds it,
    // right-aligned with the bar and tucked under it.
    if (Ref<VxSprite> tab = VxSprite::spriteWithFile(kCoinTabImage)) {
      tab->setAnchorPoint(CGPoint{1, 0.5f});
      tab->setPosition(
          CGPoint{bar ? bar->contentSize().width : left + tab->contentSize().width, coin1->position().y});
      addChild(tab, -1, kCoinTabTag);
    }
  }
}

float GameUIRoleHead::frameWidth() const {
  VxNode* frame = getChildByTag(kFrameTag);
  return frame ? frame->contentSize().width : 0;
}

// ---- The top-up button.

std::string GameUIRoleHead::getChargePath() {
  if (GameConfigure::shared().checkPlayerIsFirstRecharge()) return kFirstChargePath;
  return gameui::onPad() ? kPadDepositPath : kPhoneDepositPath;
}

void GameUIRoleHead::updateStatus(std::int32_t mapType) {
  (void)mapType;
  if (!roleHeadUIMenu_) return;
  while (roleHeadUIMenu_->getChildByTag(kChargeItemTag))
    roleHeadUIMenu_->removeChildByTag(kChargeItemTag, true);
  if (headOnChapter()) return;
  const std::string base = getChargePath();
  Ref<VxSprite> normal = VxSprite::spriteWithFile(base + "_1.png");
  Ref<VxSprite> selected = VxSprite::spriteWithFile(base + "_2.png");
  if (!normal) return;
  Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
      normal, selected, this, VX_SEL(GameUIRoleHead::menuCallbackBack));
  item->setAnchorPoint(CGPoint{0, 1});
  item->setPosition(CGPoint{contentSize().width, barHeight_ - headSized(10, 5)});
  roleHeadUIMenu_->addChild(item, 0, kChargeItemTag);
}

// ---- The player record.

void GameUIRoleHead::updatePackage(const platform::Notification& notification) {
  (void)notification;
  updateAll();
}

void GameUIRoleHead::updateAll() {
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  updateRoleHead(platform::intValue(platform::get(player, "rid")));
  updateVIP(platform::intValue(platform::get(player, "vip")));
  updateRoleName(platform::stringValue(platform::get(player, "name")));
  updateLevel(platform::intValue(platform::get(player, "level")));
  updateMoneyWithYuanBao01(gameCoinsFromPlayer(player));
  updateTeamMember(otherTeamMembers());
}

void GameUIRoleHead::updateRoleHead(std::int32_t rid) {
  const float h = barHeight_;
  while (getChildByTag(kFrameTag)) removeChildByTag(kFrameTag, true);
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kFrameImage)) {
    frame->setPosition(CGPoint{frame->contentSize().width / 2, h / 2});
    addChild(frame, 0, kFrameTag);
  }
  if (!roleHeadUIMenu_) return;
  auto* item = dynamic_cast<VxMenuItemSprite*>(roleHeadUIMenu_->getChildByTag(kPortraitItemTag));
  if (!item) return;
  Ref<gameui::RoleIconViewerContent> icon = gameui::RoleIconViewerContent::create(rid, 1);
  if (!icon) return;
  // The item keeps the frame's size, so the whole frame stays tappable.
  const CGSize size = item->contentSize();
  item->setNormalImage(icon);
  item->setContentSize(size);
  placePortrait(icon.get(), size);
}

void GameUIRoleHead::placePortrait(gameui::RoleIconViewerContent* icon, CGSize frame) {
  // The loader stands its picture on its own origin (centred on it, bottom
  // at it), not on its anchor point: placed by the anchor alone, the mirrored
  // picture stood half the loader's width right of the frame. The picture,
  // mirrored and no larger than the frame, is centred on the frame.
  const CGSize picture = icon->icon() ? icon->icon()->contentSize() : icon->contentSize();
  float k = 1;
  if (picture.width > 0 && picture.height > 0 && frame.width > 0 && frame.height > 0) {
    k = std::min({1.0f, frame.width / picture.width, frame.height / picture.height});
  }
  icon->setScaleX(-k);
  icon->setScaleY(k);
  icon->setAnchorPoint(CGPoint{0.5f, 0});
  // With the x-scale -k, the loader's origin lies k times the anchor's x
  // right of the position.
  const float anchorX = icon->contentSize().width / 2;
  icon->setPosition(CGPoint{frame.width / 2 - k * anchorX, (frame.height - k * picture.height) / 2});
}

void GameUIRoleHead::updateRoleName(const std::string& name) {
  if (VxLabelFX* label = nameLabel()) {
    label->setString(name);
    return;
  }
  Ref<VxLabelFX> label = makeHeadLabel(name, headSized(18, 20));
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  label->setPosition(CGPoint{headSized(130, 65), barHeight_ * 3 / 4});
  addChild(label, 3, kNameLabelTag);
}

void GameUIRoleHead::updateLevel(std::int32_t level) {
  const std::string text = fmt::format("Lv{}", std::min(level, kShownLevelCap));
  if (VxLabelFX* label = levelLabel()) {
    label->setString(text);
    return;
  }
  Ref<VxLabelFX> label = makeHeadLabel(text, 16);
  if (!label) return;
  if (VxNode* plate = getChildByTag(kLevelPlateTag)) {
    label->setPosition(plate->position());
    if (gameui::onPad()) {
      // The text starts at a fixed place on the plate, so that a short level
      // ends clear of the full-size windows' frames (x 62) and the widest
      // windows (frame from x 32) hide it whole.
      label->setAnchorPoint(CGPoint{0, 0.5f});
      label->setPosition(
          CGPoint{plate->position().x - plate->contentSize().width / 2 + 32, plate->position().y});
    }
  }
  addChild(label, 3, kLevelLabelTag);
}

void GameUIRoleHead::updateVIP(std::int32_t vip) {
  const std::string text = fmt::format("VIP{}", vip);
  VxLabelFX* label = vipLabel();
  if (label) {
    label->setString(text);
  } else if (Ref<VxLabelFX> made = makeHeadLabel(text, headSized(12, 14))) {
    made->setAnchorPoint(CGPoint{1, 0.5f});
    // On a phone the mark ends near the plate's right end, so that the friends
    // windows (frame from x 117) hide it whole rather than cut it.
    made->setPosition(CGPoint{headSized(270, 143), barHeight_ * 3 / 4});
    addChild(made, 3, kVipLabelTag);
    label = made.get();
  }
  if (label) label->setVisible(vip >= 1);
}

void GameUIRoleHead::updateMoneyWithYuanBao01(const GameCoins& coins) {
  if (GameMoney* display = moneyDisplay(kCoin2Tag)) display->setMoneyValue(coins.coin2);
  if (GameMoney* display = moneyDisplay(kCoin3Tag)) display->setMoneyValue(coins.coin3);
  if (GameMoney* display = moneyDisplay(kCoin1Tag)) display->setMoneyValue(coins.coin1);
  placeSecondIngot();
}

void GameUIRoleHead::placeSecondIngot() {
  GameMoney* coin3 = moneyDisplay(kCoin3Tag);
  GameMoney* coin2 = moneyDisplay(kCoin2Tag);
  if (!coin3 || !coin2) return;
  // Half the pad's gap on the phone, as the row's other spacings: the full one
  // pushed the amount onto the bar's right end.
  const float gap = gameui::onPad() ? 10 : 5;
  coin3->setPosition(CGPoint{coin2->position().x + coin2->contentSize().width + gap, coin2->position().y});
}

// ---- The hero column.

std::vector<std::int32_t> GameUIRoleHead::otherTeamMembers() {
  const GameConfigure& data = GameConfigure::shared();
  std::vector<std::int32_t> ids = data.getFightTeamMember().value_or(std::vector<std::int32_t>{});
  const std::int32_t own = data.getPlayerRole();
  std::erase(ids, own);
  return ids;
}

void GameUIRoleHead::updateTeamMember(const std::vector<std::int32_t>& roleIds) {
  if (!peiJiangMenu_) return;
  peiJiangMenu_->removeAllChildrenWithCleanup(true);
  const std::int32_t own = GameConfigure::shared().getPlayerRole();
  const float x = headSized(-30, -15);
  float y = 0;
  int k = 0;
  for (const std::int32_t id : roleIds) {
    if (id == own) continue;
    Ref<gameui::RoleIconViewerContent> icon = gameui::RoleIconViewerContent::create(id, 3);
    if (!icon) continue;
    Ref<VxMenuItemSprite> item =
        VxMenuItemSprite::itemWithNormalSprite(icon, nullptr, this, VX_SEL(GameUIRoleHead::menuCallbackBack));
    item->setAnchorPoint(CGPoint{0, 0.5f});
    item->setPosition(CGPoint{x, y});
    peiJiangMenu_->addChild(item, 0, kFirstHeroTag + k);
    y -= icon->contentSize().height - 3;
    ++k;
  }
}

void GameUIRoleHead::moveUncoil() {
  if (!peiJiangMenu_) return;
  peiJiangMenu_->stopAllActions();
  const float x = bt_uncoiledDir_ == -1 ? headSized(30, 15) : headSized(-30, -15);
  peiJiangMenu_->runAction(
      VxSequence::actions(VxMoveTo::actionWithDuration(kUncoilTime, CGPoint{x, peiJiangMenu_->position().y}),
                          VxCallFunc::actionWithTarget(this, VX_SEL(GameUIRoleHead::uncoilBackCall))));
}

void GameUIRoleHead::uncoilBackCall() {
  bt_uncoiledDir_ = -bt_uncoiledDir_;
  if (!roleHeadUIMenu_) return;
  if (VxNode* toggle = roleHeadUIMenu_->getChildByTag(kToggleItemTag)) {
    toggle->setScaleX(static_cast<float>(bt_uncoiledDir_));
  }
}

// ---- Taps.

void GameUIRoleHead::openPlayerPanel(std::int32_t roleId) {
  gameworld::callHook(gameworld::worldHooks().setPlayerPanelShowRole, roleId);
  gameui::Window::shared()->showWindow(kPlayerPanelWindow);
}

void GameUIRoleHead::menuCallbackBack(platform::Object* sender) {
  gameui::gameHooks().playClick();
  gameui::Window* windows = gameui::Window::existing();
  if (windows && windows->isHasWindow()) return;
  if (!visible()) return;
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node) return;
  const int tag = node->tag();
  if (tag == kArrowTag || tag == kToggleItemTag) {
    if (!headOnChapter()) moveUncoil();
  } else if (tag == kPortraitItemTag) {
    // Role 0 is the player's own hero.
    if (!headOnChapter()) openPlayerPanel(0);
  } else if (tag == kChargeItemTag) {
    if (!headOnChapter()) {
      const bool first = GameConfigure::shared().checkPlayerIsFirstRecharge();
      gameui::Window::shared()->showWindow(first ? kFirstChargeWindow : kExchangeWindow);
    }
  } else if (tag >= kFirstHeroTag && tag <= kLastHeroTag) {
    moveUncoil();
    const std::vector<std::int32_t> others = otherTeamMembers();
    const auto index = static_cast<std::size_t>(tag - kFirstHeroTag);
    if (index < others.size() && !headOnChapter()) openPlayerPanel(others[index]);
  }
}

// ---- Read-back.

GameMoney* GameUIRoleHead::moneyDisplay(int tag) const {
  return dynamic_cast<GameMoney*>(getChildByTag(tag));
}

GameCoins GameUIRoleHead::coins() const {
  auto shown = [this](int tag) {
    GameMoney* display = moneyDisplay(tag);
    return display ? display->moneyValue() : 0;
  };
  return GameCoins{shown(kCoin1Tag), shown(kCoin2Tag), shown(kCoin3Tag)};
}

VxLabelFX* GameUIRoleHead::levelLabel() const {
  return dynamic_cast<VxLabelFX*>(getChildByTag(kLevelLabelTag));
}

VxLabelFX* GameUIRoleHead::nameLabel() const {
  return dynamic_cast<VxLabelFX*>(getChildByTag(kNameLabelTag));
}

VxLabelFX* GameUIRoleHead::vipLabel() const { return dynamic_cast<VxLabelFX*>(getChildByTag(kVipLabelTag)); }

std::vector<VxMenuItemSprite*> GameUIRoleHead::heroItems() const {
  std::vector<VxMenuItemSprite*> found;
  if (!peiJiangMenu_ || !peiJiangMenu_->children()) return found;
  VxArray* children = peiJiangMenu_->children();
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    if (auto* item = dynamic_cast<VxMenuItemSprite*>(children->objectAtIndex(i))) found.push_back(item);
  }
  return found;
}
