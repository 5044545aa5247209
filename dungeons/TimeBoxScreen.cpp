// What the chapter challenge draws: the top menu, the arrows and the reset
// badge, the enemies and the gate on the map, the chest and its reward
// panel, the enemy and ranking panels, and the effects.

#include <fmt/format.h>

#include <algorithm>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/TimeBox.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "hud/GameMoneyMini.h"
#include "hud/GameUI.h"
#include "hud/WaitRewardRow.h"
#include "ui/MessageBox.h"
#include "ui/RichTextLayout.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// The enemy's and the ranking's panels: opaque, since the map's cobbles and
// sand behind a see-through one muddied their texts.
constexpr _vxColor4B kTimeBoxPanelGround{20, 20, 20, 255};

constexpr const char* kTimeBoxTopBackgroundImage = "images/ui/timebox/button_bg.png";
constexpr const char* kTimeBoxBackImage = "images/ui/button/bt_back.png";
constexpr const char* kTimeBoxResetImage = "images/ui/timebox/bt_reset.png";
constexpr const char* kTimeBoxBoughtResetImage = "images/ui/timebox/bt_reset2.png";
constexpr const char* kTimeBoxKillImage = "images/ui/timebox/bt_skill.png";
constexpr const char* kTimeBoxGreyKillImage = "images/ui/timebox/bt_skill2.png";
constexpr const char* kTimeBoxArrowImage = "images/ui/timebox/bt_change_chapter.png";
constexpr const char* kTimeBoxChapterNameImage = "images/ui/timebox/cn_str{}.png";
constexpr const char* kTimeBoxBadgeImage = "images/ui/timebox/freetime_bg.png";
constexpr const char* kTimeBoxClosedChestImage = "images/ui/timebox/box_close.png";
constexpr const char* kTimeBoxRewardPanelImage = "images/ui/timebox/packup_bg_.png";
constexpr const char* kTimeBoxCollectImage = "images/ui/timebox/bt_packup.png";
constexpr const char* kTimeBoxStarImage = "images/ui/timebox/star.png";
constexpr const char* kTimeBoxSelectedStarImage = "images/ui/timebox/star_select.png";
constexpr const char* kTimeBoxFireFrames = "images/ui/intro/fire/%d.png";
constexpr const char* kTimeBoxAppearFolder = "images/effects/npc-effect/3/";
constexpr const char* kTimeBoxJumpFrames = "images/effects/npc-effect/4/%d.png";
constexpr const char* kTimeBoxChestOpenFrames1 = "images/animations/boxopen/1/%d.png";
constexpr const char* kTimeBoxChestOpenFrames2 = "images/animations/boxopen/2/%d.png";
constexpr const char* kTimeBoxDieDownFolder = "images/fight/eff/die_d/";
constexpr const char* kTimeBoxDieUpFolder = "images/fight/eff/die_u/";
constexpr const char* kTimeBoxFrameName = "%d.png";

constexpr int kTimeBoxMenuPriority = -57;
constexpr int kTimeBoxBoxMenuPriority = -58;
constexpr int kTimeBoxChestPriority = -1;
constexpr int kTimeBoxEffectZ = 9999;
constexpr float kTimeBoxFaceGrowth = 1.1f;
constexpr float kTimeBoxEffectFrameDelay = 0.1f;
constexpr int kTimeBoxTopZ = 2147483647;
// The room over the chest's tile that the gate with its name takes on a
// phone (twice on a pad) at its tallest: the statue that stands in for a
// figure until its frames have come, with the name over it. The view keeps
// it whether the frames have come or not, so it does not move when they do.
constexpr float kTimeBoxGateHeadroom = 100;
// The chapter arrows' name picture over their fire ring.
constexpr int kTimeBoxChapterFireZ = 1;
constexpr int kTimeBoxChapterNameZ = 2;
// The plate under the chapter's name along the top.
constexpr _vxColor4B kTimeBoxNamePlate{40, 26, 16, 255};
// Rows of the ranking panel: as many as its height holds.
constexpr std::size_t kTimeBoxRankRows = 3;

// pad ? b : a, the Part's way of giving both devices' sizes.
float timeBoxSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

// A menu item's look: the picture inset by 5 % in a box 1.1 times its size;
// pressed, the picture itself grown by a tenth, so a pressed button grows in
// place. `tall` makes the box twice as tall, the picture in its lower half.
Ref<VxMenuItemSprite> timeBoxItem(const std::string& file, platform::Object* target,
                                  const VxMenuItem::Action& call, bool tall = false, bool mirrored = false) {
  // A picture not downloaded yet leaves an empty face: the item still works.
  Ref<VxSprite> picture = VxSprite::spriteWithFile(file);
  Ref<VxSprite> pressed = VxSprite::spriteWithFile(file);
  const CGSize size = picture ? picture->contentSize() : CGSize{};
  Ref<VxNode> normal = VxNode::node();
  const CGSize box{size.width * kTimeBoxFaceGrowth, size.height * kTimeBoxFaceGrowth};
  normal->setContentSize(CGSize{box.width, tall ? box.height * 2 : box.height});
  Ref<VxNode> selected = VxNode::node();
  selected->setContentSize(normal->contentSize());
  if (picture && pressed) {
    picture->setFlipX(mirrored);
    picture->setPosition(CGPoint{box.width / 2, box.height / 2});
    normal->addChild(picture);
    pressed->setFlipX(mirrored);
    pressed->setScale(kTimeBoxFaceGrowth);
    pressed->setPosition(CGPoint{box.width / 2, box.height / 2});
    selected->addChild(pressed);
  }
  Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(normal, selected, target, call);
  if (item && tall) item->setAnchorPoint(CGPoint{0.5f, 0.25f});
  return item;
}

// Plays frames once at 0.1 s per frame at a point of `parent`, then leaves it.
void timeBoxPlayOnce(VxNode* parent, const std::string& folder, const CGPoint& point) {
  if (!parent) return;
  const gameui::AnimationPlayer::Frames frames =
      AnimationViewer::loadFileByFileFullPath(folder, kTimeBoxFrameName);
  if (frames.empty()) return;
  Ref<AnimationViewer> viewer = AnimationViewer::node();
  if (!viewer) return;
  viewer->setAnchorPoint(CGPoint{0.5f, 0.5f});
  viewer->setPosition(point);
  parent->addChild(viewer, kTimeBoxEffectZ);
  const platform::WeakRef<AnimationViewer> weak(viewer.get());
  viewer->playAnimation(frames, kTimeBoxEffectFrameDelay, VxCallBlock::actionWithBlock([weak] {
                          if (Ref<AnimationViewer> done = weak.lock()) done->removeFromParentAndCleanup(true);
                        }));
}

// A rich-text row's labels stand on their centres: the distance from the
// row's origin to its left edge, in the row's parent.
float timeBoxRowLead(const VxNode* row) {
  const VxArray* children = row ? row->children() : nullptr;
  if (!children || children->count() == 0) return 0;
  const auto* first = dynamic_cast<const VxNode*>(children->objectAtIndex(0));
  if (!first) return 0;
  return (first->contentSize().width * first->anchorPoint().x - first->position().x) * row->scale();
}

}  // namespace

// ---- Map places.

Ref<VxSimpleButton> TimeBox::chestButton(const char* image) {
  Ref<VxSimpleButton> chest = VxSimpleButton::spriteWithFile(image, image);
  if (chest) return chest;
  // Not downloaded yet: an empty button of the chest's size still opens.
  chest = VxSimpleButton::node();
  chest->setContentSize(CGSize{timeBoxSize(40, 80), timeBoxSize(40, 80)});
  return chest;
}

VxNode* TimeBox::mapContent() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  return layer ? layer->content() : nullptr;
}

void TimeBox::getTheMapPoint() {
  point6_.clear();
  MapManager* maps = MapManager::existing();
  const auto first = [maps](const std::string& name) -> std::optional<CGRect> {
    if (!maps) return std::nullopt;
    const std::vector<CGRect> rects = maps->getFunctionRect(std::string(kMapGroup), name);
    if (rects.empty()) return std::nullopt;
    return rects.front();
  };
  point6_.push_back(first(kChestObject));
  for (int slot = 1; slot <= kEnemySlots; ++slot)
    point6_.push_back(first(fmt::format(kEnemyObjectFormat, slot)));
  m_ = point6_.front();
}

CGPoint TimeBox::areaCentre(const CGRect& area) {
  CGPoint centre{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2};
  if (!gameui::onPad()) centre = CGPoint{centre.x / 2, centre.y / 2};
  return centre;
}

CGPoint TimeBox::tilePointOf(const CGRect& area) {
  const CGPoint centre = areaCentre(area);
  MapManager* maps = MapManager::existing();
  return maps ? maps->getTileToPosition(maps->getPositionToTile(centre)) : centre;
}

CGPoint TimeBox::chestTilePoint() const { return m_ ? tilePointOf(*m_) : CGPoint{}; }

// ---- The top menu.

void TimeBox::buildTopMenu() {
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();
  const float top = win.height - timeBoxSize(17.5f, 35);

  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kTimeBoxTopBackgroundImage)) {
    // The strip behind the buttons, along the top right.
    background->setAnchorPoint(CGPoint{1, 1});
    background->setPosition(CGPoint{win.width, win.height});
    addChild(background);
  }
  menu_ = VxMenu::node();
  menu_->setIgnoreAnchorPointForPosition(true);
  menu_->setPosition(CGPoint{0, 0});
  menu_->setHandlerPriority(kTimeBoxMenuPriority);
  addChild(menu_);

  const VxMenuItem::Action tap = VX_SEL(TimeBox::menuCallbackBack);
  const CGPoint backPoint{win.width - timeBoxSize(26, 52), top};
  if (Ref<VxMenuItemSprite> back = timeBoxItem(kTimeBoxBackImage, this, tap, !pad)) {
    back->setPosition(backPoint);
    menu_->addChild(back, 0, kBackTag);
  }
  if (Ref<VxMenuItemSprite> kill = timeBoxItem(kTimeBoxKillImage, this, tap)) {
    kill->setPosition(CGPoint{win.width - timeBoxSize(157.5f, 315), top});
    menu_->addChild(kill, 0, kKillTag);
  }
  Ref<VxSprite> grey = VxSprite::spriteWithFile(kTimeBoxGreyKillImage);
  if (!grey) grey = VxSprite::node();
  grey->setPosition(CGPoint{win.width - timeBoxSize(157.5f, 315), top});
  grey->setVisible(false);
  addChild(grey, 0, kGreyKillTag);
  if (Ref<VxMenuItemSprite> left = timeBoxItem(kTimeBoxArrowImage, this, tap, false, true)) {
    left->setPosition(CGPoint{left->contentSize().width / 2, win.height - timeBoxSize(100, 200)});
    left->setVisible(false);
    menu_->addChild(left, 0, kLeftArrowTag);
  }
  if (Ref<VxMenuItemSprite> right = timeBoxItem(kTimeBoxArrowImage, this, tap)) {
    right->setPosition(
        CGPoint{win.width - right->contentSize().width / 2, win.height - timeBoxSize(100, 200)});
    right->setVisible(false);
    menu_->addChild(right, 0, kRightArrowTag);
  }

  ruleButton_ = gameui::RuleButton::node();
  if (ruleButton_) {
    ruleButton_->setType(1);
    ruleButton_->setPriority(kTimeBoxMenuPriority);
    ruleButton_->setPosition(CGPoint{backPoint.x - timeBoxSize(40, 80), backPoint.y});
    addChild(ruleButton_);
  }

  moneyBox_ = GameMoneyMini::node();
  if (moneyBox_) {
    moneyBox_->setAnchorPoint(CGPoint{0, 1});
    moneyBox_->setPosition(CGPoint{0, win.height});
    addChild(moneyBox_);
  }

  // The chapter's name along the top, beside the money box (drawArrows
  // sets it off by its plate's width): the gate stands in the middle of the
  // window, under the top's centre.
  Ref<VxNode> title = VxNode::node();
  title->setPosition(CGPoint{win.width / 2, top});
  addChild(title, 0, kChapterNameTag);
  drawResetButton();
}

void TimeBox::drawArrows() {
  if (!menu_) return;
  auto* left = menu_->getChildByTag(kLeftArrowTag);
  auto* right = menu_->getChildByTag(kRightArrowTag);
  for (VxNode* arrow : {left, right}) {
    if (!arrow) continue;
    arrow->removeChildByTag(kLeftFireTag, true);
    arrow->removeChildByTag(kRightFireTag, true);
  }
  if (cityNameLeft_) cityNameLeft_->removeFromParentAndCleanup(true);
  if (cityNameRight_) cityNameRight_->removeFromParentAndCleanup(true);
  cityNameLeft_ = nullptr;
  cityNameRight_ = nullptr;

  // Only the left arrow's picture is mirrored; the chapter's name on it is
  // text and reads the right way round on both. The fire rings the name
  // from under it: over it, its flames covered the name's first and last
  // letters.
  const auto dress = [](VxNode* arrow, const std::string& nameImage, int fireTag) -> Ref<VxNode> {
    const CGSize size = arrow->contentSize();
    const CGPoint centre{size.width / 2, size.height / 2};
    Ref<VxSprite> name = VxSprite::spriteWithFile(nameImage);
    if (name) {
      name->setPosition(centre);
      arrow->addChild(name, kTimeBoxChapterNameZ);
    }
    Ref<AnimationViewer> fire = AnimationViewer::node();
    if (fire) {
      fire->setPosition(centre);
      arrow->addChild(fire, kTimeBoxChapterFireZ, fireTag);
      fire->showAnimationByPathForever(kTimeBoxFireFrames);
    }
    return name;
  };
  const bool leftShown = currenChapter_ > kFirstChapter;
  if (left) {
    left->setVisible(leftShown);
    if (leftShown)
      cityNameLeft_ = dress(left, fmt::format(kTimeBoxChapterNameImage, currenChapter_ - 2), kLeftFireTag);
  }
  const bool rightShown = currenChapter_ < kLastChapter && currenChapter_ + 1 <= currenMaxChapter_;
  if (right) {
    right->setVisible(rightShown);
    if (rightShown)
      cityNameRight_ = dress(right, fmt::format(kTimeBoxChapterNameImage, currenChapter_), kRightFireTag);
  }

  // The chapter's name along the top.
  if (VxNode* title = getChildByTag(kChapterNameTag)) {
    title->removeAllChildrenWithCleanup(true);
    Ref<GameDB> db = GameDB::shared();
    const std::string name =
        db ? platform::stringValue(platform::get(db->getChapterInfo(currenChapter_), "name")) : std::string();
    if (!name.empty()) {
      // Pale gold ringed by a tight dark shadow: it reads on the grey flags
      // and the sand alike (a wide soft shadow only smudged the letters).
      // On a dark plate of its own: over the pale flags alone the gold read
      // poorly, most of all on a phone, where no gate stands behind it.
      Ref<VxLabelFX> label = VxLabelFX::labelWithString(
          name, "Verdana-Bold", 16, CGSize{1, -1}, 0.5f, _vxColor4B{0, 0, 0, 255}, _vxColor4B{255, 222, 140, 255});
      if (label) {
        const CGSize text = label->contentSize();
        const CGSize margin{timeBoxSize(6, 10), timeBoxSize(2, 3)};
        const CGSize plateSize{text.width + 2 * margin.width, text.height + 2 * margin.height};
        if (Ref<VxLayerColor> plate =
                VxLayerColor::layerWithColor(kTimeBoxNamePlate, plateSize.width, plateSize.height)) {
          plate->setPosition(CGPoint{-plateSize.width / 2, -plateSize.height / 2});
          title->addChild(plate, -1, kChapterNamePlateTag);
        }
        title->addChild(label);
        const float moneyRight = moneyBox_ ? moneyBox_->contentSize().width : 0;
        title->setPosition(
            CGPoint{moneyRight + timeBoxSize(4, 8) + plateSize.width / 2, title->position().y});
      }
    }
  }
}

void TimeBox::drawResetButton() {
  if (!menu_) return;
  const CGSize win = gameui::windowSize();
  menu_->removeChildByTag(kResetTag, true);
  const bool bought = freeResetTime_ == 0 && resetTime_ >= 1;
  Ref<VxMenuItemSprite> reset = timeBoxItem(bought ? kTimeBoxBoughtResetImage : kTimeBoxResetImage, this,
                                            VX_SEL(TimeBox::menuCallbackBack));
  if (!reset) return;
  reset->setPosition(CGPoint{win.width - timeBoxSize(111.5f, 223), win.height - timeBoxSize(17.5f, 35)});
  menu_->addChild(reset, 0, kResetTag);
  const std::int32_t count = freeResetTime_ >= 1 ? freeResetTime_ : resetTime_ >= 1 ? resetTime_ : 0;
  if (Ref<VxSprite> badge = VxSprite::spriteWithFile(kTimeBoxBadgeImage)) {
    const CGSize size = reset->contentSize();
    const float inset = timeBoxSize(5, 10);
    // Inside the button's top edge, so that a button along the screen's top
    // keeps its badge on the screen.
    const CGSize badgeSize = badge->contentSize();
    badge->setPosition(
        CGPoint{size.width - inset, std::min(size.height - inset, size.height - badgeSize.height / 2)});
    // The badge's picture is as many pixels on both devices: its number
    // grows with it on the pad, where 9 points left a speck.
    Ref<VxLabelTTF> label =
        VxLabelTTF::labelWithString(fmt::format("{}", count), "Verdana-Bold", timeBoxSize(9, 18));
    if (label) {
      label->setPosition(CGPoint{badge->contentSize().width / 2, badge->contentSize().height / 2});
      badge->addChild(label);
    }
    reset->addChild(badge, 3, kResetBadgeTag);
  }
}

std::int32_t TimeBox::resetBadgeCount() const {
  return freeResetTime_ >= 1 ? freeResetTime_ : resetTime_ >= 1 ? resetTime_ : 0;
}

void TimeBox::hideTopMenu(int flag) {
  if (GameUI* hud = GameUI::existing()) {
    hud->partialRenewal(2, false);
    hud->partialRenewal(3, false);
  }
  const bool shown = flag != 1;
  if (menu_) menu_->setVisible(shown);
  if (VxNode* node = getChildByTag(kTopExtraTag)) node->setVisible(shown);
  if (VxNode* node = getChildByTag(kChapterNameTag)) node->setVisible(shown);
  if (ruleButton_) ruleButton_->setVisible(shown);
}

void TimeBox::removePanels() {
  removeChildByTag(kRankPanelTag, true);
  removeChildByTag(kEnemyPanelTag, true);
}

// ---- Enemies and the gate.

void TimeBox::placeEnemies() {
  NPCManager* npcs = NPCManager::shared();
  MapManager* maps = MapManager::existing();
  VxNode* content = mapContent();
  for (std::size_t k = 0; k < boss_npc_.size(); ++k) {
    const Value& entry = boss_npc_[k];
    if (platform::stringValue(platform::get(entry, "isLives")) != "1") continue;
    // A map without this slot's object places nothing there.
    if (k + 1 >= point6_.size() || !point6_[k + 1]) continue;
    const CGRect area = *point6_[k + 1];
    const std::int32_t npcId = platform::intValue(platform::get(entry, "mid"));
    if (npcs && maps && npcId > 0) {
      npcs->addNPCById(npcId, maps->getPositionToTile(areaCentre(area)), k % 2 == 0 ? 1 : -1, this,
                       VX_SEL(TimeBox::eventClickNPC), kEnemyTagBase + static_cast<int>(k));
    }
    if (isPlaySendEf_ && content) {
      const CGPoint centre = areaCentre(area);
      timeBoxPlayOnce(content, kTimeBoxAppearFolder, CGPoint{centre.x, centre.y + timeBoxSize(85, 170)});
    }
  }
  if (menu_) {
    if (VxNode* kill = menu_->getChildByTag(kKillTag)) kill->setVisible(hasBoss_);
  }
  if (VxNode* grey = getChildByTag(kGreyKillTag)) grey->setVisible(!hasBoss_);
}

void TimeBox::placeGate(bool shown) {
  NPCManager* npcs = NPCManager::shared();
  MapManager* maps = MapManager::existing();
  if (!npcs || !maps || !m_) return;
  GameNPC* gate = npcs->getNPCById(kGateNpc);
  if (!gate) {
    gate = npcs->addNPCById(kGateNpc, maps->getPositionToTile(areaCentre(*m_)), 1, this,
                            VX_SEL(TimeBox::eventClickNPC), kGateTag);
    if (gate) {
      Ref<VxNode> pointer = VxNode::node();
      pointer->setPosition(gameui::onPad() ? CGPoint{-50, 50} : CGPoint{-35, 25});
      gate->addChild(pointer, kTimeBoxTopZ);
      if (Intro* intro = Intro::existing()) intro->runIntroInTager(pointer.get(), kGateIntroStep);
    }
  }
  if (gate) gate->setVisible(shown);
}

void TimeBox::showChestArea() {
  // The gate and the chest stand above the player's start: the camera,
  // centred on him and clamped to the map's lower edge, left the gate's
  // roof and name past the window's top (on a phone the whole gate). A floor
  // under the view keeps the gate's figure with its name inside the window
  // while the own player keeps room over its lower edge; the camera follows
  // him from there, so his first step makes no jump.
  if (!m_ || !GameLayer::isShowing()) return;
  const float bottom = chestTilePoint().y + gateHeadroom() - gameui::windowSize().height;
  GameLayer::shared()->setViewFloor(GameLayer::ViewFloor{bottom, timeBoxSize(40, 80)});
}

float TimeBox::gateHeadroom() {
  // A figure taller than the statue takes its own height.
  float top = timeBoxSize(kTimeBoxGateHeadroom, 2 * kTimeBoxGateHeadroom);
  NPCManager* npcs = NPCManager::shared();
  if (GameNPC* gate = npcs ? npcs->getNPCById(kGateNpc) : nullptr) {
    top = std::max(top, gate->baseSize().height);
    if (VxNode* name = gate->getChildByTag(GameNPC::kNameTag)) {
      top = std::max(top, name->position().y +
                              name->contentSize().height * name->scaleY() * (1 - name->anchorPoint().y));
    }
  }
  return top + timeBoxSize(4, 8);
}

// ---- Effects.

void TimeBox::jumpEffect(const CGPoint& point) {
  VxNode* content = mapContent();
  Ref<AnimationViewer> jump = AnimationViewer::node();
  if (!content || !jump) return;
  jump->setPosition(CGPoint{point.x, point.y + timeBoxSize(190, 380)});
  content->addChild(jump, boxzOrder_);
  jump->showAnimationByPathOne(kTimeBoxJumpFrames);
}

void TimeBox::playDieAct() {
  VxNode* content = mapContent();
  if (!content) return;
  for (std::size_t k = 0; k < boss_npc_.size(); ++k) {
    if (platform::stringValue(platform::get(boss_npc_[k], "isLives")) != "1") continue;
    if (k + 1 >= point6_.size() || !point6_[k + 1]) continue;
    const CGPoint centre = areaCentre(*point6_[k + 1]);
    timeBoxPlayOnce(content, kTimeBoxDieDownFolder, centre);
    timeBoxPlayOnce(content, kTimeBoxDieUpFolder, CGPoint{centre.x, centre.y + timeBoxSize(75, 150)});
  }
}

// ---- The chest.

void TimeBox::creatbox(const List& items, bool isMove) {
  VxNode* content = mapContent();
  chestItems_ = items;
  isOpenedGetItem_ = true;
  isPlaySendEf_ = false;
  if (!content || !m_) return;
  const CGPoint tile = chestTilePoint();
  const CGPoint point{tile.x - timeBoxSize(5, 10), tile.y + timeBoxSize(15, 30)};
  // One chest at a time: a later reply replaces the one shown.
  content->removeChildByTag(kChestTag, true);
  currenBox_ = chestButton(kTimeBoxClosedChestImage);
  currenBox_->setTarget(this);
  currenBox_->setCall(VX_SEL(TimeBox::openbox));
  currenBox_->setPriority(kTimeBoxChestPriority);
  content->addChild(currenBox_, kChestZ, kChestTag);
  if (isMove) {
    currenBox_->setPosition(CGPoint{point.x, point.y + timeBoxSize(400, 800)});
    currenBox_->runAction(
        VxSequence::actions(VxMoveTo::actionWithDuration(1.0f, point),
                            VxCallFunc::actionWithTarget(this, VX_SEL(TimeBox::boxActionDone))));
  } else {
    currenBox_->setPosition(point);
  }
  if (!content->getChildByTag(kChestAnimationTag1)) prepareChestAnimations(point);
}

void TimeBox::prepareChestAnimations(const CGPoint& point) {
  VxNode* content = mapContent();
  if (!content) return;
  const std::pair<const char*, std::pair<int, int>> animations[] = {
      {kTimeBoxChestOpenFrames1, {10, kChestAnimationTag1}},
      {kTimeBoxChestOpenFrames2, {-1, kChestAnimationTag2}}};
  for (const auto& [frames, place] : animations) {
    Ref<AnimationViewer> viewer = AnimationViewer::node();
    if (!viewer) continue;
    viewer->setScale(0.7f);
    viewer->setPosition(point);
    viewer->setVisible(false);
    content->addChild(viewer, place.first, place.second);
    viewer->showAnimationByPathForever(frames);
  }
}

void TimeBox::showChestAnimations(bool shown) {
  VxNode* content = mapContent();
  if (!content) return;
  for (int tag : {kChestAnimationTag1, kChestAnimationTag2}) {
    if (VxNode* viewer = content->getChildByTag(tag)) viewer->setVisible(shown);
  }
}

void TimeBox::boxActionDone() {
  if (GameEffects* effects = GameEffects::share()) effects->showEffects(1, nullptr, {});
}

void TimeBox::creatItemList(const List& items) {
  isOpenedGetItem_ = true;
  removeChildByTag(kRewardPanelTag, true);
  Ref<VxSprite> background = VxSprite::spriteWithFile(kTimeBoxRewardPanelImage);
  if (!background) {
    // Not downloaded yet: a bare panel of the picture's size still collects.
    background = VxSprite::node();
    background->setContentSize(CGSize{timeBoxSize(160, 320), timeBoxSize(100, 200)});
  }
  const CGSize win = gameui::windowSize();
  background->setPosition(CGPoint{win.width / 2, win.height / 2});
  addChild(background, -1, kRewardPanelTag);
  const CGSize size = background->contentSize();

  boxmenu_ = VxMenu::node();
  boxmenu_->setIgnoreAnchorPointForPosition(true);
  boxmenu_->setPosition(CGPoint{size.width / 2, size.height / 2});
  boxmenu_->setHandlerPriority(kTimeBoxBoxMenuPriority);
  background->addChild(boxmenu_);
  if (Ref<VxMenuItemSprite> collect = timeBoxItem(kTimeBoxCollectImage, this, VX_SEL(TimeBox::packupbox))) {
    collect->setPosition(CGPoint{0, -timeBoxSize(25, 50)});
    boxmenu_->addChild(collect, -1, kCollectTag);
  }

  // An id that reads as no number is skipped.
  List rewards;
  for (const Value& item : items) {
    const Value& idValue = platform::get(item, "i");
    if (idValue.is_number() || (idValue.is_string() && !idValue.as_string().empty() &&
                                platform::intValueOfText(idValue.as_string()) != 0)) {
      rewards.push_back(item);
    }
  }
  Ref<VxNode> row =
      gamehud::makeWaitRewardRow(rewards, timeBoxSize(50, 100), timeBoxSize(10, 20), timeBoxSize(20, 40), 9)
          .row;
  row->setPosition(CGPoint{size.width / 2, size.height / 1.5f});
  background->addChild(row);
}

// ---- Panels.

std::string TimeBox::enemyName(std::size_t k) const {
  if (k >= boss_npc_.size()) return {};
  Ref<GameDB> db = GameDB::shared();
  if (!db) return {};
  return platform::stringValue(
      platform::get(db->getNpcInfo(platform::intValue(platform::get(boss_npc_[k], "mid"))), "name"));
}

void TimeBox::showRewardTips(std::int32_t rewardId) {
  removeChildByTag(kEnemyPanelTag, true);
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  const float scale = timeBoxSize(0.5f, 1);
  Ref<VxLayerColor> panel =
      VxLayerColor::layerWithColor(kTimeBoxPanelGround, timeBoxSize(175, 350), timeBoxSize(31.5f, 63));
  if (!panel) return;
  CGPoint at = pad ? CGPoint{600, 500} : CGPoint{300, 185};
  if (!pad && win.width >= 568) at = CGPoint{344, 185};
  // Clear of the ranking panel below the top buttons.
  const float rankBottom = win.height - timeBoxSize(45, 90) - timeBoxSize(75, 150);
  at.y = std::min(at.y, rankBottom - panel->contentSize().height - timeBoxSize(5, 10));
  panel->setPosition(at);
  addChild(panel, -1, kEnemyPanelTag);
  const CGSize size = panel->contentSize();

  const std::size_t k =
      currenOtherNPCid_ >= 0 ? static_cast<std::size_t>(currenOtherNPCid_) : boss_npc_.size();
  Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(enemyName(k), "Verdana-Bold", 16);
  float nameRight = timeBoxSize(5, 10);
  const float base = size.height - timeBoxSize(5, 10) - (name ? name->contentSize().height * scale : 0);
  if (name) {
    name->setAnchorPoint(CGPoint{0, 0});
    name->setScale(scale);
    name->setPosition(CGPoint{timeBoxSize(5, 10), base});
    panel->addChild(name);
    nameRight += name->contentSize().width * scale;
  }
  const std::int32_t level =
      k < boss_npc_.size() ? platform::intValue(platform::get(boss_npc_[k], "level")) : 0;
  for (int star = 0; star < 5; ++star) {
    const CGPoint point{nameRight + timeBoxSize(10, 20) + timeBoxSize(15, 30) * static_cast<float>(star),
                        base + timeBoxSize(5, 10)};
    if (Ref<VxSprite> empty = VxSprite::spriteWithFile(kTimeBoxStarImage)) {
      empty->setPosition(point);
      panel->addChild(empty);
    }
    if (star < level) {
      if (Ref<VxSprite> chosen = VxSprite::spriteWithFile(kTimeBoxSelectedStarImage)) {
        chosen->setPosition(point);
        panel->addChild(chosen, 1);
      }
    }
  }

  Ref<GameDB> db = GameDB::shared();
  const std::string info =
      db ? platform::stringValue(platform::get(db->getRewardInfo(rewardId), "info")) : "";
  const float lineY = timeBoxSize(6, 12);
  if (Ref<VxNode> drop = gameui::MessageBox::create(gameui::localizedText("time_box_drop"), nullptr, {})) {
    drop->setScale(scale);
    drop->setPosition(CGPoint{timeBoxSize(5, 10) + timeBoxRowLead(drop.get()), lineY});
    panel->addChild(drop);
  }
  if (Ref<VxNode> reward = gameui::MessageBox::create(
          fmt::format("{}#ffffff#16#0", gameui::markupEscape(info)), nullptr, {})) {
    reward->setScale(scale);
    reward->setPosition(
        CGPoint{timeBoxSize(5, 10) + timeBoxSize(40, 80) + timeBoxRowLead(reward.get()), lineY});
    panel->addChild(reward);
  }
}

void TimeBox::showRankPanel(const List& ranks) {
  removeChildByTag(kRankPanelTag, true);
  const CGSize win = gameui::windowSize();
  const float scale = timeBoxSize(0.5f, 1);
  const CGSize size{timeBoxSize(110, 220), timeBoxSize(75, 150)};
  Ref<VxLayerColor> panel = VxLayerColor::layerWithColor(kTimeBoxPanelGround, size.width, size.height);
  if (!panel) return;
  // Below the strip of the top buttons, 50 [100] from the right edge.
  panel->setPosition(
      CGPoint{win.width - timeBoxSize(50, 100) - size.width, win.height - timeBoxSize(45, 90) - size.height});
  addChild(panel, -1, kRankPanelTag);

  const std::size_t k =
      currenOtherNPCid_ >= 0 ? static_cast<std::size_t>(currenOtherNPCid_) : boss_npc_.size();
  if (Ref<VxLabelTTF> title = VxLabelTTF::labelWithString(enemyName(k), "Verdana-Bold", 18)) {
    title->setColor(_vxColor3B{66, 124, 177});
    title->setScale(scale);
    title->setAnchorPoint(CGPoint{0.5f, 1});
    title->setPosition(CGPoint{size.width / 2, size.height - timeBoxSize(2, 4)});
    panel->addChild(title);
  }

  std::vector<const Value*> rows;
  for (const Value& rank : ranks) {
    if (rank.is_object()) rows.push_back(&rank);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Value* a, const Value* b) {
    return platform::intValue(platform::get(*a, "rank")) < platform::intValue(platform::get(*b, "rank"));
  });
  if (rows.size() > kTimeBoxRankRows) rows.resize(kTimeBoxRankRows);
  const VxMenuItem::Action open = VX_SEL(TimeBox::rankopenfight);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const Value& rank = *rows[r];
    const float y = size.height - (timeBoxSize(30, 60) + timeBoxSize(15, 20) * static_cast<float>(r));
    const std::string lines[] = {
        gameui::localizedFormat("time_box_rank",
                                {static_cast<long long>(platform::intValue(platform::get(rank, "rank")))}),
        fmt::format("{}#ffeb7b#16#2|",
                    gameui::markupEscape(platform::stringValue(platform::get(rank, "name")))),
        gameui::localizedFormat("time_box_fight_list",
                                {static_cast<long long>(platform::intValue(platform::get(rank, "fid")))})};
    // The place, the name and, against the right edge, the record's link.
    float x = timeBoxSize(8, 16);
    for (std::size_t column = 0; column < 3; ++column) {
      Ref<VxNode> box = gameui::MessageBox::create(lines[column], this, open);
      if (!box) continue;
      box->setScale(scale);
      const float width = box->contentSize().width * scale;
      const float left = column == 2 ? size.width - timeBoxSize(5, 10) - width : x;
      box->setPosition(CGPoint{left + timeBoxRowLead(box.get()), y});
      panel->addChild(box);
      x += timeBoxSize(30, 60);
    }
  }
}
