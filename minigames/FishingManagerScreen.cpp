// The fishing layer's own nodes: the NPC buttons on the map, the back button
// carrying the map's name, the rules button and the catch box.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItem.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameUI.h"
#include "hud/WaitRewardRow.h"
#include "minigames/FishAction.h"
#include "minigames/FishingManager.h"
#include "net/GameConnection.h"
#include "platform/foundation/AffineTransform.h"
#include "platform/foundation/Geometry.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/MapManager.h"
#include "world/MapScreenParts.h"
#include "world/NPCManager.h"

namespace {

// Whether a box keeps `gap` points off every box of `clear`: the box widened
// by the gap on every side overlaps none of them.
bool fishingKeepsClear(const CGRect& box, const std::vector<CGRect>& clear, float gap) {
  const CGRect widened{CGPoint{box.origin.x - gap, box.origin.y - gap},
                       CGSize{box.size.width + 2 * gap, box.size.height + 2 * gap}};
  return std::none_of(clear.begin(), clear.end(),
                      [&](const CGRect& r) { return platform::rectsOverlap(widened, r); });
}

}  // namespace

CGPoint fishingClearMiddle(CGSize size, CGSize box, const std::vector<CGRect>& clear, float gap, float step) {
  const CGPoint middle{size.width / 2, size.height / 2};
  const auto freeAt = [&](CGPoint at) {
    return fishingKeepsClear(CGRect{CGPoint{at.x - box.width / 2, at.y - box.height / 2}, box}, clear, gap);
  };
  if (freeAt(middle) || step <= 0) return middle;
  std::optional<CGPoint> best;
  float nearest = 0;
  const int across = static_cast<int>(std::floor((size.width - box.width) / 2 / step));
  const int up = static_cast<int>(std::floor((size.height - box.height) / 2 / step));
  for (int i = -across; i <= across; ++i) {
    for (int j = -up; j <= up; ++j) {
      const CGPoint at{middle.x + static_cast<float>(i) * step, middle.y + static_cast<float>(j) * step};
      const float away = std::hypot(at.x - middle.x, at.y - middle.y);
      if (best && away >= nearest) continue;
      if (!freeAt(at)) continue;
      best = at;
      nearest = away;
    }
  }
  return best.value_or(middle);
}

CGPoint fishingClearNear(CGSize size, CGRect box, const std::vector<CGRect>& clear, float gap, float step) {
  const float w = box.size.width, h = box.size.height;
  const auto inWindow = [&](CGPoint at) {
    return CGPoint{std::clamp(at.x, 0.0f, std::max(0.0f, size.width - w)),
                   std::clamp(at.y, 0.0f, std::max(0.0f, size.height - h))};
  };
  const auto freeAt = [&](CGPoint at) {
    if (at.x < 0 || at.y < 0 || at.x + w > size.width || at.y + h > size.height) return false;
    return fishingKeepsClear(CGRect{at, box.size}, clear, gap);
  };
  const CGPoint wanted = box.origin;
  if (freeAt(wanted)) return wanted;
  const CGPoint fallback = inWindow(wanted);
  if (step <= 0) return fallback;
  // Rings of the grid around the wanted corner, the nearest first: the
  // first ring holding a free place holds the nearest one, or one within a
  // step of it.
  const int rings = static_cast<int>(std::ceil(std::max(size.width, size.height) / step)) + 1;
  for (int ring = 1; ring <= rings; ++ring) {
    std::optional<CGPoint> best;
    float nearest = 0;
    for (int i = -ring; i <= ring; ++i) {
      for (int j = -ring; j <= ring; ++j) {
        if (std::abs(i) != ring && std::abs(j) != ring) continue;
        const CGPoint at{wanted.x + static_cast<float>(i) * step, wanted.y + static_cast<float>(j) * step};
        const float away = std::hypot(at.x - wanted.x, at.y - wanted.y);
        if (best && away >= nearest) continue;
        if (!freeAt(at)) continue;
        best = at;
        nearest = away;
      }
    }
    if (best) return *best;
  }
  return fallback;
}

namespace {

using platform::Value;

constexpr float kFishingFaceGrowth = 1.1f;
constexpr std::int32_t kFishingButtonPriority = -1;

float fishingSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

// The catch box keeps this many points off what it must not cover, and
// looks for its place on a grid of this many points.
float fishingBoxGap() { return gameui::onPad() ? 8.0f : 4.0f; }
float fishingBoxStep() { return gameui::onPad() ? 4.0f : 2.0f; }

CGRect fishingUnion(const std::optional<CGRect>& a, const CGRect& b) {
  return a ? platform::rectUnion(*a, b) : b;
}

// What a node draws, in window points: the boxes of its shown pictures and
// colour layers, one box around them all; nothing when it draws nothing.
std::optional<CGRect> fishingDrawnBox(VxNode* node) {
  if (!node || !node->visible()) return std::nullopt;
  std::optional<CGRect> box;
  const CGSize size = node->contentSize();
  auto* sprite = dynamic_cast<VxSprite*>(node);
  const bool draws = (sprite && sprite->texture()) || dynamic_cast<VxLayerColor*>(node);
  if (draws && size.width > 0 && size.height > 0)
    box = platform::affineApply(CGRect{CGPointZero, size}, node->nodeToWorldTransform());
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
    if (const std::optional<CGRect> inner =
            fishingDrawnBox(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
      box = fishingUnion(box, *inner);
  }
  return box;
}

VxNode* fishingMapContent() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  return layer ? layer->content() : nullptr;
}

// A menu item's faces: normal, the picture in the middle of a box 1.1 times
// its size; pressed, the picture grown by a tenth, so pressing enlarges the
// button in place. A picture not downloaded yet leaves empty faces.
std::pair<Ref<VxNode>, Ref<VxNode>> fishingFaces(const char* file) {
  Ref<VxSprite> picture = VxSprite::spriteWithFile(file);
  Ref<VxSprite> pressed = VxSprite::spriteWithFile(file);
  const CGSize size = picture ? picture->contentSize() : CGSize{};
  const CGSize box{size.width * kFishingFaceGrowth, size.height * kFishingFaceGrowth};
  Ref<VxNode> normal = VxNode::node();
  normal->setContentSize(box);
  Ref<VxNode> selected = VxNode::node();
  selected->setContentSize(box);
  if (picture && pressed) {
    picture->setPosition(CGPoint{box.width / 2, box.height / 2});
    normal->addChild(picture);
    pressed->setScale(kFishingFaceGrowth);
    pressed->setPosition(CGPoint{box.width / 2, box.height / 2});
    selected->addChild(pressed);
  }
  return {normal, selected};
}

}  // namespace

// ---- The NPC buttons.

void FishingManager::showButton() {
  removeButton();
  VxNode* content = fishingMapContent();
  NPCManager* npcs = NPCManager::shared();
  if (!content || !npcs) return;
  struct NpcButton {
    std::int32_t npc;
    const char* image;
    const char* pressed;
    platform::Selector<platform::Object*> call;
    int tag;
  };
  const NpcButton buttons[] = {
      {kBeginNpc, kBeginImage, kBeginPressedImage, VX_SEL(FishingManager::doFishing), kBeginButtonTag},
      {kConvertNpc, kConvertImage, kConvertPressedImage, VX_SEL(FishingManager::doConvert),
       kConvertButtonTag}};
  for (const NpcButton& wanted : buttons) {
    GameNPC* npc = npcs->getNPCById(wanted.npc);
    if (!npc) continue;
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(wanted.image, wanted.pressed, this,
                                                                wanted.call, kFishingButtonPriority);
    if (!button) {
      // Not downloaded yet: an empty button of the picture's size still works.
      button = VxSimpleButton::node();
      button->setContentSize(CGSize{fishingSize(60, 120), fishingSize(30, 60)});
      button->setTarget(this);
      button->setCall(wanted.call);
      button->setPriority(kFishingButtonPriority);
    }
    button->setAnchorPoint(CGPoint{0.5f, 0});
    const CGPoint at = npc->position();
    button->setPosition(CGPoint{at.x, at.y + static_cast<float>(npc->getNpcHeight())});
    content->addChild(button, kButtonZ, wanted.tag);
  }
  placeButtons();
}

namespace {

constexpr std::pair<int, std::int32_t> kFishingButtons[] = {
    {FishingManager::kBeginButtonTag, FishingManager::kBeginNpc},
    {FishingManager::kConvertButtonTag, FishingManager::kConvertNpc}};

// What an NPC button must not lie under, in window points: the HUD's
// controls (the fishing layer's among them) and the pictures the HUD draws
// over the map (its panels, its bars, the catch box); a backdrop of the
// whole view is none.
void fishingHudBoxes(VxNode* node, CGSize win, std::vector<CGRect>& clear) {
  if (!node->visible()) return;
  const CGSize size = node->contentSize();
  const CGRect box = platform::affineApply(CGRect{CGPointZero, size}, node->nodeToWorldTransform());
  auto* sprite = dynamic_cast<VxSprite*>(node);
  auto* colour = dynamic_cast<VxLayerColor*>(node);
  const bool control = dynamic_cast<VxSimpleButton*>(node) || dynamic_cast<VxMenuItem*>(node);
  const bool picture = ((sprite && sprite->texture() && sprite->displayedOpacity() >= 128) ||
                        (colour && colour->displayedOpacity() >= 128)) &&
                       box.size.width * box.size.height < 0.9f * win.width * win.height;
  if ((control || picture) && size.width > 0 && size.height > 0) clear.push_back(box);
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
    fishingHudBoxes(static_cast<VxNode*>(node->children()->objectAtIndex(i)), win, clear);
}

}  // namespace

std::optional<FishingManager::ButtonsPlacement> FishingManager::buttonsPlacement() const {
  VxNode* content = fishingMapContent();
  NPCManager* npcs = NPCManager::shared();
  if (!content || !npcs) return std::nullopt;
  ButtonsPlacement placement{content->nodeToWorldTransform(), gameui::windowSize(), {}, {}};
  for (const auto& [tag, npcId] : kFishingButtons) {
    GameNPC* npc = npcs->getNPCById(npcId);
    if (!npc) {
      placement.npcs.emplace_back();
      continue;
    }
    const CGPoint at = npc->position();
    placement.npcs.emplace_back(NpcMark{at, CGPoint{at.x, at.y + static_cast<float>(npc->getNpcHeight())}});
  }
  if (GameUI* hud = GameUI::existing(); hud && hud->visible())
    fishingHudBoxes(hud, placement.window, placement.clear);
  return placement;
}

void FishingManager::placeButtons() {
  if (const std::optional<ButtonsPlacement> placement = buttonsPlacement()) placeButtons(*placement);
}

void FishingManager::placeButtons(const ButtonsPlacement& placement) {
  buttonsPlacedFor_ = placement;
  VxNode* content = fishingMapContent();
  if (!content) return;
  const CGSize win = placement.window;
  for (std::size_t i = 0; i < std::size(kFishingButtons) && i < placement.npcs.size(); ++i) {
    VxNode* button = content->getChildByTag(kFishingButtons[i].first);
    if (!button || !placement.npcs[i]) continue;
    const CGPoint over = placement.npcs[i]->over;
    button->setPosition(over);
    // The button shows while its NPC stands in view; over an NPC out of
    // view it would show cut at the screen's edge.
    const CGPoint foot = content->convertToWorldSpace(placement.npcs[i]->foot);
    const bool inView = foot.x >= 0 && foot.y >= 0 && foot.x <= win.width && foot.y <= win.height;
    button->setVisible(inView);
    if (!inView) continue;
    const CGRect box =
        platform::affineApply(CGRect{CGPointZero, button->contentSize()}, button->nodeToWorldTransform());
    const CGPoint corner = fishingClearNear(win, box, placement.clear, fishingBoxGap(), fishingBoxStep());
    if (corner.x == box.origin.x && corner.y == box.origin.y) continue;
    const CGPoint anchor = content->convertToWorldSpace(over);
    button->setPosition(content->convertToNodeSpace(
        CGPoint{anchor.x + corner.x - box.origin.x, anchor.y + corner.y - box.origin.y}));
  }
}

void FishingManager::update(float /*dt*/) {
  std::optional<ButtonsPlacement> placement = buttonsPlacement();
  if (!placement || placement == buttonsPlacedFor_) return;
  placeButtons(*placement);
}

void FishingManager::removeButton() {
  VxNode* content = fishingMapContent();
  if (!content) return;
  content->removeChildByTag(kBeginButtonTag, true);
  content->removeChildByTag(kConvertButtonTag, true);
}

// ---- The back button, in the screen's top right corner.

void FishingManager::showBack() {
  if (!menu_) return;
  menu_->removeChildByTag(kBackItemTag, true);
  MapManager* maps = MapManager::existing();
  // A picture not downloaded yet leaves a button without looks that still works.
  const gameworld::MapBackFaces faces = gameworld::mapBackFaces(maps ? maps->getMapName() : std::string());
  if (Ref<VxMenuItem> item = gameworld::mapBackMenuItem(faces, this, VX_SEL(FishingManager::doExit)))
    menu_->addChild(item, 0, kBackItemTag);
}

// ---- The catch box.

void FishingManager::showFishObtain() {
  removeChildByTag(kBoxTag, true);
  boxmenu_ = nullptr;
  const platform::List rewards = gamehud::waitRewardItems(kWaitType);
  const std::optional<platform::List> waiting =
      GameConfigure::shared().getPlayerWaitItemListByType(kWaitType);
  if (!waiting || waiting->empty()) return;
  creatItemList(rewards);
}

void FishingManager::creatItemList(const platform::List& rewards) {
  removeChildByTag(kBoxTag, true);
  Ref<VxSprite> box = VxSprite::spriteWithFile(kBoxImage);
  if (!box) {
    // Not downloaded yet: a bare box of the picture's size still collects.
    box = VxSprite::node();
    box->setContentSize(CGSize{fishingSize(220, 440), fishingSize(120, 240)});
  }
  const CGSize win = gameui::windowSize();
  box->setPosition(CGPoint{win.width / 2, win.height / 2});
  addChild(box, -1, kBoxTag);
  const CGSize size = box->contentSize();
  placeCatchBox();

  boxmenu_ = VxMenu::node();
  boxmenu_->setIgnoreAnchorPointForPosition(true);
  boxmenu_->setPosition(CGPoint{size.width / 2, size.height / 2});
  boxmenu_->setHandlerPriority(kBoxMenuPriority);
  box->addChild(boxmenu_);
  auto [normal, selected] = fishingFaces(kPackupImage);
  if (Ref<VxMenuItemImage> packup =
          VxMenuItemImage::itemWithNormalSprite(normal, selected, this, VX_SEL(FishingManager::packupbox))) {
    packup->setPosition(CGPoint{0, -fishingSize(25, 50)});
    boxmenu_->addChild(packup, -1, kBoxButtonTag);
  }

  gamehud::WaitRewardRow made = gamehud::makeWaitRewardRow(rewards, fishingSize(50, 100), fishingSize(10, 20),
                                                           fishingSize(20, 40), kBoxIconTag);
  made.row->setPosition(CGPoint{size.width / 2, size.height / 1.5f});
  box->addChild(made.row);
}

void FishingManager::placeCatchBox() {
  VxNode* box = getChildByTag(kBoxTag);
  if (!box) return;
  std::vector<CGRect> clear;
  const CGRect angler = FishAction::anglerBox();
  if (angler.size.width > 0 && angler.size.height > 0) clear.push_back(angler);
  if (VxNode* content = fishingMapContent()) {
    for (int tag : {kBeginButtonTag, kConvertButtonTag}) {
      if (const std::optional<CGRect> button = fishingDrawnBox(content->getChildByTag(tag)))
        clear.push_back(*button);
    }
  }
  if (GameUI* hud = GameUI::existing()) {
    for (int tag : {GameUI::kMainMenuTag, GameUI::kUpperRightMenuTag, GameUI::kChatTag, GameUI::kRoleHeadTag,
                    GameUI::kMailListTag}) {
      if (const std::optional<CGRect> part = fishingDrawnBox(hud->getChildByTag(tag))) clear.push_back(*part);
    }
  }
  // This layer's own back and rules buttons.
  for (std::uint32_t i = 0; children() && i < children()->count(); ++i) {
    auto* child = static_cast<VxNode*>(children()->objectAtIndex(i));
    if (child == box) continue;
    if (const std::optional<CGRect> part = fishingDrawnBox(child)) clear.push_back(*part);
  }
  box->setPosition(
      fishingClearMiddle(gameui::windowSize(), box->contentSize(), clear, fishingBoxGap(), fishingBoxStep()));
}

void FishingManager::packupbox(platform::Object*) {
  gameui::Window* windows = gameui::Window::existing();
  if (windows && windows->isHasWindow()) return;
  GameConnection::request("waitFetch", "type::3", this, VX_SEL(FishingManager::packupBoxSuss));
}

void FishingManager::packupBoxSuss(const Value& reply, const Value&) {
  const Ref<FishingManager> keep(this);
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  const Value& data = platform::get(reply, "d");
  // The gains are read against the record before it takes them.
  if (const std::optional<platform::List> gains = store.getPackageAddData(data)) {
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
      alerts->showReceiveItemWithArray(*gains);
  }
  store.updatePackage(data);
  removeChildByTag(kBoxTag, true);
  boxmenu_ = nullptr;
}

std::string FishingManager::rewardImageFor(std::int64_t id) { return gamehud::waitRewardPicture(id); }
