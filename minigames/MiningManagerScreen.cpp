// The mine's own nodes on the mining layer: the back button carrying the
// map's name, the rules button, the price panel, the three currencies, the
// pair of collect buttons with the batch toggle, and after a good "mine"
// reply the ore flying from the vein to the player and the obtained panel.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxJumpTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameMoneyMini.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "minigames/MiningManager.h"
#include "minigames/MiningScrollTouch.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Geometry.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/RuleButton.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/MapScreenParts.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

constexpr const char* kPricePanelImage = "images/ui/panel/p36.png";
constexpr const char* kObtainedImage = "images/ui/panel/obtain.png";
constexpr const char* kToggleImage = "images/ui/button/bt_toggle01.png";
constexpr const char* kTickImage = "images/ui/button/bt_toggle02.png";
constexpr const char* kQualityFrame = "images/ui/common/quality%d.png";
constexpr float kCellStep = 94;
constexpr int kObtainedZ = 10;
constexpr int kButtonZ = 2;
constexpr int kFlightZ = 2;
constexpr int kRulesPriority = -129;
// The node inside the silver button that the tutorial points at.
constexpr int kTipsAnchorTag = 15;

struct MiningButtonRow {
  int tag;
  const char* normal;
  const char* pressed;
  bool silver;
};

constexpr MiningButtonRow kSingleButtons[] = {
    {MiningManager::kSilverButtonTag, "images/ui/button/bt_gether1_1.png",
     "images/ui/button/bt_gether1_2.png", true},
    {MiningManager::kIngotButtonTag, "images/ui/button/bt_gether2_1.png", "images/ui/button/bt_gether2_2.png",
     false}};
constexpr MiningButtonRow kBatchButtons[] = {
    {MiningManager::kBatchSilverButtonTag, "images/ui/button/bt_gether10_1.png",
     "images/ui/button/bt_gether10_2.png", true},
    {MiningManager::kBatchIngotButtonTag, "images/ui/button/bt_gether20_1.png",
     "images/ui/button/bt_gether20_2.png", false}};

// The player's figure with his name above it, in the space of `layer`;
// nothing without a player on a map.
std::optional<CGRect> miningPlayerBox(VxNode& layer) {
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  VxNode* map = player ? player->parent() : nullptr;
  if (!map || !player->visible()) return std::nullopt;
  const CGPoint feet = layer.convertToNodeSpace(map->convertToWorldSpace(player->position()));
  const CGSize figure = player->getRolePlayerSize();
  float top = feet.y + figure.height;
  float half = figure.width / 2;
  if (VxSprite* name = player->nameLabel()) {
    const CGSize size = name->contentSize();
    const CGPoint low = layer.convertToNodeSpace(name->convertToWorldSpace(CGPoint{0, 0}));
    const CGPoint high =
        layer.convertToNodeSpace(name->convertToWorldSpace(CGPoint{size.width, size.height}));
    top = std::max(top, high.y);
    half = std::max({half, feet.x - low.x, high.x - feet.x});
  }
  if (top <= feet.y || half <= 0) return std::nullopt;
  return CGRect{{feet.x - half, feet.y}, {2 * half, top - feet.y}};
}

// Where a box of `size` centred at `at` goes so that it leaves `player` in
// sight: where it is when it does; else below him, left or right of him
// (above him the dig's gains rise), kept on a screen of `win`, whichever
// hides least of him, then whichever moves least.
CGPoint miningClearOfPlayer(CGPoint at, CGSize size, const CGRect& player, CGSize win, float gap) {
  const auto box = [&](CGPoint centre) {
    return CGRect{{centre.x - size.width / 2, centre.y - size.height / 2}, size};
  };
  if (platform::overlapArea(box(at), player) <= 0) return at;
  const auto onScreen = [&](CGPoint centre) {
    return CGPoint{
        std::clamp(centre.x, size.width / 2, std::max(size.width / 2, win.width - size.width / 2)),
        std::clamp(centre.y, size.height / 2, std::max(size.height / 2, win.height - size.height / 2))};
  };
  const CGPoint candidates[] = {onScreen({at.x, player.origin.y - gap - size.height / 2}),
                                onScreen({player.origin.x - gap - size.width / 2, at.y}),
                                onScreen({player.origin.x + player.size.width + gap + size.width / 2, at.y})};
  CGPoint best = at;
  float bestHidden = platform::overlapArea(box(at), player);
  float bestMove = 0;
  for (const CGPoint& c : candidates) {
    const float hidden = platform::overlapArea(box(c), player);
    const float move = std::hypot(c.x - at.x, c.y - at.y);
    if (hidden < bestHidden || (hidden == bestHidden && move < bestMove)) {
      best = c;
      bestHidden = hidden;
      bestMove = move;
    }
  }
  return best;
}

// The name colour of an item quality; other qualities the pale gold.
_vxColor3B miningQualityColour(int quality) {
  switch (quality) {
    case 0:
      return {0xEE, 0xE4, 0xD0};
    case 1:
      return {0x31, 0xB6, 0x52};
    case 2:
      return {0x06, 0x94, 0xD8};
    case 3:
      return {0xEF, 0x04, 0xDE};
    case 4:
      return {0xF7, 0x49, 0x00};
    case 5:
      return {0xF7, 0x00, 0x00};
    default:
      return {0xFE, 0xEC, 0x82};
  }
}

Ref<VxNode> miningItemIcon(std::int32_t itemId) {
  if (itemId >= 1) {
    if (Ref<gameui::ItemIconViewerContent> icon = gameui::ItemIconViewerContent::create(itemId)) return icon;
  }
  return VxSprite::node();
}

// Its shadow falls a point below and right of the letters: two points up,
// as it was, read as a second, ghostly copy of the name on a retina phone.
Ref<VxLabelFX> miningCellLabel(const std::string& text, _vxColor3B colour) {
  Ref<VxLabelFX> label =
      VxLabelFX::labelWithString(text, "Verdana-Bold", 20, CGSize{1, -1}, 0.2f, _vxColor4B{0, 0, 0, 128},
                                 _vxColor4B{colour.r, colour.g, colour.b, 255});
  return label;
}

// Where a box of `size` centred at `at` goes so that the HUD's open chat
// strip at the lower left leaves it whole: where it is when the strip is
// clear of it; else the nearest of right of the strip, above it and above
// `player`, on a screen of `win` and clear of the function bar's button, of
// `player` and of the layer's own controls. It stays where it is when no
// place is clear.
CGPoint miningClearOfChat(VxNode& layer, CGPoint at, CGSize size, const std::optional<CGRect>& player,
                          CGSize win, float gap) {
  const auto box = [&](CGPoint centre) {
    return CGRect{{centre.x - size.width / 2, centre.y - size.height / 2}, size};
  };
  const CGRect strip = miningHudPartBox(&layer, GameUI::kChatTag);
  if (strip.size.width <= 0 || platform::overlapArea(box(at), strip) <= 0) return at;
  // The function bar's buttons (its experience bar runs along the foot of
  // the screen, under every place).
  GameUI* hud = GameUI::existing();
  VxNode* bar = hud ? hud->getChildByTag(GameUI::kMainMenuTag) : nullptr;
  const CGRect functions =
      miningShownBox(&layer, bar ? bar->getChildByTag(MainMenu::kButtonLayerTag) : nullptr);
  // The layer's own controls (its buttons, batch toggle, price and money)
  // stay in sight too; the bar's parts are gone by the time the panel shows.
  std::vector<CGRect> controls;
  if (VxArray* children = layer.children()) {
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      if (!child || child->tag() == MiningManager::kObtainedTag ||
          child->tag() == MiningScrollTouch::kInfoTag || child->tag() == MiningScrollTouch::kCounterTag ||
          child->tag() == MiningScrollTouch::kBarTag || child->tag() == MiningScrollTouch::kCatcherTag)
        continue;
      const CGRect shown = miningShownBox(&layer, child);
      if (shown.size.width > 0) controls.push_back(shown);
    }
  }
  // Right of the strip, above it, or (where the player stands above the
  // strip, as on a narrow phone) above the player.
  std::vector<CGPoint> places{{strip.origin.x + strip.size.width + gap + size.width / 2, at.y},
                              {at.x, strip.origin.y + strip.size.height + gap + size.height / 2}};
  if (player) places.push_back({at.x, player->origin.y + player->size.height + gap + size.height / 2});
  std::optional<CGPoint> best;
  for (const CGPoint& place : places) {
    const CGRect there = box(place);
    if (there.origin.x < 0 || there.origin.y < 0 || there.origin.x + there.size.width > win.width ||
        there.origin.y + there.size.height > win.height)
      continue;
    if (platform::overlapArea(there, strip) > 0 || platform::overlapArea(there, functions) > 0) continue;
    if (player && platform::overlapArea(there, *player) > 0) continue;
    if (std::any_of(controls.begin(), controls.end(),
                    [&](const CGRect& control) { return platform::overlapArea(there, control) > 0; }))
      continue;
    const auto distance = [&](const CGPoint& p) { return std::hypot(p.x - at.x, p.y - at.y); };
    if (!best || distance(place) < distance(*best)) best = place;
  }
  return best.value_or(at);
}

}  // namespace

void MiningManager::onEnter() {
  VxLayer::onEnter();
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();

  // Back button: pressing enlarges the picture in place.
  removeChildByTag(kBackTag, true);
  back_ = nullptr;
  MapManager* maps = MapManager::existing();
  if (gameworld::MapBackFaces faces = gameworld::mapBackFaces(maps ? maps->getMapName() : std::string());
      faces.pictured) {
    // The looks are centred in the button's size: the grown box's.
    back_ = VxSimpleButton::node();
    back_->setContentSize(faces.normal->contentSize());
    back_->setNormalSprite(faces.normal);
    back_->setSelectSprite(faces.selected);
  }
  if (back_) {
    back_->setTarget(this);
    back_->setCall(VX_SEL(MiningManager::doExit));
    back_->setAnchorPoint(CGPoint{1, 1});
    back_->setPosition(CGPoint{win.width, win.height});
    if (!pad) back_->setScale(gameworld::mapBackScale());
    addChild(back_, 0, kBackTag);
  }

  removeChildByTag(kMenuTag, true);
  menu_ = VxMenu::node();
  if (menu_) {
    menu_->setPosition(CGPoint{0, 0});
    menu_->setIgnoreAnchorPointForPosition(true);
    addChild(menu_, 0, kMenuTag);
  }

  showFunction();
  showPlayerInfo();

  removeChildByTag(kRulesTag, true);
  if (Ref<gameui::RuleButton> rules = gameui::RuleButton::node()) {
    rules->setType(kRuleType);
    rules->setPriority(kRulesPriority);
    // Its look is centred on its place: on the phone low enough to show whole.
    rules->setPosition(pad ? CGPoint{win.width - 270, win.height - 30}
                           : CGPoint{win.width - 135, win.height - 16});
    addChild(rules, 0, kRulesTag);
  }

  removeChildByTag(kPricePanelTag, true);
  removeChildByTag(kPriceTextTag, true);
  CGPoint pricePoint =
      pad ? CGPoint{win.width - 105, win.height - 100} : CGPoint{win.width - 52.5f, win.height - 50};
  if (Ref<VxSprite> panel = VxSprite::spriteWithFile(kPricePanelImage)) {
    if (!pad) {
      panel->setScale(1.25f);
      pricePoint = CGPoint{pricePoint.x - 10, pricePoint.y - 5};
    }
    // Below the back button, whose round arrow hangs under the map's name:
    // the panel would cover it there.
    if (back_) {
      const float top = pricePoint.y + panel->contentSize().height * panel->scale() / 2;
      const float clear = back_->boundingBox().origin.y - (pad ? 4.0f : 2.0f);
      if (top > clear) pricePoint.y -= top - clear;
    }
    panel->setPosition(pricePoint);
    addChild(panel, 0, kPricePanelTag);
  }
  const std::string price =
      gameui::localizedFormat("mining_pick", {static_cast<long long>(cost_), static_cast<long long>(ingot_)});
  if (Ref<gameui::StringSprite> text =
          pad ? gameui::StringSprite::create(price, std::string("Verdana-Bold"), std::string("#EEE4D0"),
                                             CGSize{192, 0}, 14, 18, true)
              : gameui::StringSprite::create(price, std::string("Verdana-Bold"), std::string("#EEE4D0"),
                                             CGSize{240, 0}, 18, 24, true)) {
    text->setPosition(pricePoint);
    addChild(text, 1, kPriceTextTag);
  }

  // The bar's configuration is read here too, each time the layer enters.
  configureBar();
  startCollect_ = false;
  removeObtain();
  GameConnection::addPost(kConnPost_updatePackage, this, VX_SEL(MiningManager::onPackageUpdated));
  isCanExit_ = true;
}

void MiningManager::onExit() {
  unscheduleAllSelectors();
  stopBar();
  stones_.clear();
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  requestOut_ = false;
  VxLayer::onExit();
}

void MiningManager::onPackageUpdated(const platform::Notification&) { showPlayerInfo(); }

void MiningManager::showPlayerInfo() {
  auto* money = dynamic_cast<GameMoneyMini*>(getChildByTag(kMoneyPanelTag));
  if (!money) {
    Ref<GameMoneyMini> panel = GameMoneyMini::node();
    if (!panel) return;
    panel->setAnchorPoint(CGPoint{0, 1});
    panel->setPosition(CGPoint{0, gameui::windowSize().height});
    addChild(panel, 0, kMoneyPanelTag);
    money = panel.get();
  }
  money->updateAll();
}

void MiningManager::showFunction() {
  if (checkOpenBatch()) {
    showButton(isBatch_);
    showCollectButtons(isBatch_ ? 10 : 1);
    return;
  }
  showCollectButtons(1);
}

void MiningManager::showButton(bool batch) {
  if (!menu_ || !checkOpenBatch()) return;
  menu_->removeChildByTag(kBatchToggleTag, true);
  const bool pad = gameui::onPad();
  Ref<VxSprite> unticked = VxSprite::spriteWithFile(kToggleImage);
  Ref<VxSprite> ticked = VxSprite::spriteWithFile(kToggleImage);
  if (!unticked || !ticked) return;
  if (Ref<VxSprite> tick = VxSprite::spriteWithFile(kTickImage)) {
    const CGSize box = ticked->contentSize();
    tick->setPosition(CGPoint{box.width / 2, box.height / 2});
    ticked->addChild(tick);
  }
  for (VxSprite* box : {unticked.get(), ticked.get()}) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(gameui::localizedText("mining_batch"), "Verdana-Bold",
                                                        pad ? 15.0f : 7.5f);
    if (!label) continue;
    // Dark brown: the toggle stands on the mine's sand and grass.
    label->setColor(_vxColor3B{70, 40, 15});
    const CGSize boxSize = box->contentSize();
    const CGSize labelSize = label->contentSize();
    // A gap after the box: the tick is drawn to the picture's edge and
    // touched the first letter.
    const float gap = pad ? 4.0f : 2.0f;
    label->setPosition(CGPoint{boxSize.width + gap + labelSize.width / 2, boxSize.height / 2});
    box->addChild(label);
    box->setContentSize(
        CGSize{boxSize.width + gap + labelSize.width, std::max(boxSize.height, labelSize.height)});
  }
  Ref<VxMenuItemToggle> toggle =
      VxMenuItemToggle::itemWithTarget(this, VX_SEL(MiningManager::setBatchType),
                                       {VxMenuItemSprite::itemWithNormalSprite(unticked, nullptr),
                                        VxMenuItemSprite::itemWithNormalSprite(ticked, nullptr)});
  if (!toggle) return;
  const CGSize win = gameui::windowSize();
  toggle->setPosition(CGPoint{win.width / 2, win.height - (pad ? 140.0f : 70.0f)});
  toggle->setSelectedIndex(batch ? 1 : 0);
  menu_->addChild(toggle, 0, kBatchToggleTag);
}

void MiningManager::showCollectButtons(int pair) {
  if (pair != 1 && pair != 10) return;
  for (int tag : {kSilverButtonTag, kIngotButtonTag, kBatchSilverButtonTag, kBatchIngotButtonTag}) {
    removeChildByTag(tag, true);
  }
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  const float y = win.height - (pad ? 75.0f : 37.0f);
  const float gap = pad ? 10.0f : 5.0f;
  const MiningButtonRow* rows = pair == 1 ? kSingleButtons : kBatchButtons;
  const VxSimpleButton::Call calls[2][2] = {
      {VX_SEL(MiningManager::doCollectWithCoin), VX_SEL(MiningManager::doCollectWithIngot)},
      {VX_SEL(MiningManager::doBatchCollectWithCoin), VX_SEL(MiningManager::doBatchCollectWithIngot)}};
  for (int i = 0; i < 2; ++i) {
    const MiningButtonRow& row = rows[i];
    Ref<VxSimpleButton> button =
        VxSimpleButton::spriteWithFile(row.normal, row.pressed, this, calls[pair == 1 ? 0 : 1][i]);
    if (!button) continue;
    button->setAnchorPoint(row.silver ? CGPoint{1, 0.5f} : CGPoint{0, 0.5f});
    button->setPosition(CGPoint{win.width / 2 + (row.silver ? -gap : gap), y});
    addChild(button, kButtonZ, row.tag);
    if (!row.silver) continue;
    Ref<VxNode> anchor = VxNode::node();
    anchor->setPosition(pad ? CGPoint{40, 50} : CGPoint{20, 25});
    button->addChild(anchor, 0, kTipsAnchorTag);
    if (pair == 1) {
      scheduleOnce(VX_SEL(MiningManager::showTips), 0.5f);
    } else if (Intro* intro = Intro::existing()) {
      intro->runIntroInTager(anchor.get(), kTutorialStep);
    }
  }
}

void MiningManager::showTips(float) {
  VxNode* button = getChildByTag(kSilverButtonTag);
  VxNode* anchor = button ? button->getChildByTag(kTipsAnchorTag) : nullptr;
  if (!anchor) return;
  if (Intro* intro = Intro::existing()) intro->runIntroInTager(anchor, kTutorialStep);
}

void MiningManager::setBatchType(platform::Object* sender) {
  auto* toggle = dynamic_cast<VxMenuItemToggle*>(sender);
  if (!gameui::Window::checkPlayerCanRun() || !toggle) {
    // The tap is undone: the toggle shows the stored choice again.
    showButton(platform::boolValue(GameConfigure::shared().getPlayerRecord(kBatchRecord)));
    return;
  }
  const std::uint32_t state = toggle->selectedIndex();
  if (state > 1) return;
  isBatch_ = state == 1;
  GameConfigure::shared().recordPlayerSetting(kBatchRecord, platform::Value(isBatch_));
  showButton(isBatch_);
  showCollectButtons(isBatch_ ? 10 : 1);
}

void MiningManager::showFlyStone(float) {
  if (flightIndex_ >= stones_.size()) {
    unschedule(VX_SEL(MiningManager::showFlyStone));
    showObtain();
    return;
  }
  const std::int32_t itemId = stones_[flightIndex_];
  ++flightIndex_;
  if (!GameLayer::isShowing()) return;
  VxNode* content = GameLayer::shared()->content();
  if (!content) return;
  Ref<VxNode> icon = miningItemIcon(itemId);
  icon->setScale(0);
  CGPoint from;
  if (stoneCenter(from)) icon->setPosition(from);
  CGPoint to = icon->position();
  if (RoleManager* roles = RoleManager::existing()) {
    if (const RolePlayer* player = roles->player()) to = player->position();
  }
  content->addChild(icon, kFlightZ);
  icon->runAction(
      VxSequence::actions(VxSpawn::actions(VxSequence::actions(VxScaleTo::actionWithDuration(0.2f, 1.2f),
                                                               VxScaleTo::actionWithDuration(0.2f, 0.0f)),
                                           VxJumpTo::actionWithDuration(0.4f, to, 160, 1)),
                          VxCallFuncN::actionWithTarget(this, VX_SEL(MiningManager::clearStone))));
}

void MiningManager::clearStone(VxNode* icon) {
  if (icon) icon->removeFromParentAndCleanup(true);
}

void MiningManager::showObtain() {
  removeObtain();
  Ref<VxSprite> panel = VxSprite::spriteWithFile(kObtainedImage);
  if (!panel) {
    updateCollect();
    return;
  }
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  panel->setAnchorPoint(CGPoint{0.5f, 0.5f});
  // Below the screen's middle, unless the player stands there: the panel
  // leaves his figure in sight.
  CGPoint at{win.width / 2, win.height / 2 - (pad ? 150.0f : 75.0f)};
  const float gap = pad ? 8.0f : 4.0f;
  const std::optional<CGRect> player = miningPlayerBox(*this);
  if (player) at = miningClearOfPlayer(at, panel->contentSize(), *player, win, gap);
  at = miningClearOfChat(*this, at, panel->contentSize(), player, win, gap);
  panel->setPosition(at);
  std::map<std::int32_t, std::int64_t> counts;
  for (std::int32_t id : stones_) ++counts[id];
  const CGSize size = panel->contentSize();
  float x = (size.width - (kCellStep * static_cast<float>(counts.size()) - 10)) / 2;
  Ref<GameDB> db = GameDB::shared();
  for (const auto& [id, count] : counts) {
    const int quality = db ? platform::intValue(platform::get(db->getItemInfo(id), "quality")) : 0;
    if (Ref<VxNode> cell = stoneSprite(id, count, quality)) {
      cell->setAnchorPoint(CGPoint{0, 0.5f});
      cell->setPosition(CGPoint{x, size.height / 2 + 16});
      panel->addChild(cell);
    }
    x += kCellStep;
  }
  addChild(panel, kObtainedZ, kObtainedTag);
  panel->runAction(
      VxSequence::actions(VxDelayTime::actionWithDuration(static_cast<float>(kObtainedShown)),
                          VxCallFunc::actionWithTarget(this, VX_SEL(MiningManager::obtainShown))));
}

void MiningManager::obtainShown() {
  removeObtain();
  updateCollect();
}

Ref<VxNode> MiningManager::stoneSprite(std::int32_t itemId, std::int64_t count, int quality) const {
  // A quality without a frame of its own takes the plain one.
  Ref<VxSprite> frame =
      VxSprite::spriteWithFile(gameui::formatText(kQualityFrame, {static_cast<long long>(quality)}));
  if (!frame) frame = VxSprite::spriteWithFile(gameui::formatText(kQualityFrame, {0LL}));
  if (!frame) frame = VxSprite::node();
  const CGSize size = frame->contentSize();
  Ref<VxNode> icon = miningItemIcon(itemId);
  icon->setAnchorPoint(CGPoint{0.5f, 0.5f});
  icon->setPosition(CGPoint{size.width / 2, size.height / 2});
  frame->addChild(icon);
  const CGSize iconSize = icon->contentSize();
  if (Ref<VxLabelFX> label =
          miningCellLabel(gameui::formatText("%d", {static_cast<long long>(count)}), {255, 255, 0})) {
    label->setPosition(CGPoint{(size.width + iconSize.width) / 2, (size.height + iconSize.height) / 2});
    frame->addChild(label, 1);
  }
  Ref<GameDB> db = GameDB::shared();
  const platform::Value row = db && itemId >= 1 ? db->getItemInfo(itemId) : platform::Value();
  if (row.is_object()) {
    if (Ref<VxLabelFX> name = miningCellLabel(platform::stringValue(platform::get(row, "name")),
                                              miningQualityColour(quality))) {
      name->setPosition(CGPoint{size.width / 2, -16});
      frame->addChild(name, 1);
    }
  }
  return frame;
}

void MiningManager::removeObtain() { removeChildByTag(kObtainedTag, true); }
