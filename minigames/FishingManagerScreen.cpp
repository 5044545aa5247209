// The fishing layer's own nodes: the NPC buttons on the map, the back button
// carrying the map's name, the rules button and the catch box.

#include <optional>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxSprite.h"
#include "hud/WaitRewardRow.h"
#include "minigames/FishingManager.h"
#include "net/GameConnection.h"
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

using platform::Value;

constexpr float kFishingFaceGrowth = 1.1f;
constexpr std::int32_t kFishingButtonPriority = -1;

float fishingSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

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
