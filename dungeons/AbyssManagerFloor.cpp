// The abyss floor on the map: the guards or the boss as touchable figures
// (placed straight away or through the arrival effect), the walk to a figure
// and its battle, the doors, and the chest with its opening animations. The
// places are the centres of the named objects of the logic map's group
// "object", in the map's iPad points, halved on the phone.

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/AbyssManager.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Strings.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/MapManager.h"
#include "world/MapScreenParts.h"
#include "world/NPCManager.h"
#include "world/NpcEffects.h"
#include "world/RoleManager.h"

namespace {

constexpr const char* kObjectGroup = "object";
constexpr const char* kBattleBackground = "fabyss";
constexpr const char* kBoxOpenFrames1 = "images/animations/boxopen/1/";
constexpr const char* kBoxOpenFrames2 = "images/animations/boxopen/2/";
constexpr const char* kBoxClosedImage = "images/ui/timebox/box_close.png";
constexpr const char* kBoxOpenImage = "images/ui/timebox/box_open.png";
constexpr float kBoxOpenScale = 0.7f;
constexpr int kArrivalEffect = 3;
constexpr int kArrivalZ = 32767;
constexpr float kBoxDropSeconds = 1.0f;
constexpr int kBoxDropEffect = 1;
// The guards whose stand point differs from the others'.
constexpr std::int32_t kFirstGuardNpc = 1001;
constexpr std::int32_t kSecondGuardNpc = 1002;

// A figure on the floor reaches this far above its feet (its picture of 128
// points, 64 on the phone, the name over it and the bobbing battle sign
// over that) and this far to each side of them.
constexpr float kFigureReachPad = 200;
constexpr float kFigureReachPhone = 110;
constexpr float kFigureHalfPad = 48;
constexpr float kFigureHalfPhone = 24;

// The centre of the first rectangle of `name` in the group "object", in map
// points: the map's iPad points, halved on the phone.
std::optional<CGPoint> abyssObjectCentre(const std::string& name) {
  MapManager* maps = MapManager::existing();
  if (!maps) return std::nullopt;
  const std::vector<CGRect> rects = maps->getFunctionRect(std::string(kObjectGroup), name);
  if (rects.empty()) return std::nullopt;
  return gameworld::mapRectCentre(rects.front());
}

VxNode* abyssFloorContent() { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; }

// The depth that sorts a node at map point `p` with the figures.
int abyssDepthAt(const CGPoint& p) { return static_cast<int>(std::trunc(5000 - p.y)); }

// The waiting figure record of the tower.
platform::Dict abyssFigureRecord(std::int64_t npcId, const CGPoint& point, int direction) {
  return platform::Dict{
      {"npcId", npcId}, {"point", platform::Dict{{"x", point.x}, {"y", point.y}}}, {"direction", direction}};
}

CGPoint abyssRecordPoint(const platform::Value& record) {
  const platform::Value& point = platform::get(record, "point");
  return CGPoint{platform::floatValue(platform::get(point, "x")),
                 platform::floatValue(platform::get(point, "y"))};
}

// The second guard faces the other way when its NPC row's "dir" is 4, 7 or 8.
int abyssGuardDirection(const std::string& name, std::int64_t npcId) {
  if (platform::toLowerAscii(name) != "gd2") return 1;
  Ref<GameDB> db = GameDB::shared();
  const int dir = db ? platform::intValue(platform::get(db->getNpcInfo(npcId), "dir")) : 0;
  return dir == 4 || dir == 7 || dir == 8 ? -1 : 1;
}

// The place of the figure whose map object is centred on `centre`.
CGPoint abyssFigurePlace(const CGPoint& centre) {
  MapManager* maps = MapManager::existing();
  return maps ? maps->getTileToPosition(AbyssManager::figureTile(centre)) : centre;
}

}  // namespace

std::optional<CGRect> AbyssManager::startView() {
  MapManager* maps = MapManager::existing();
  if (!maps) return std::nullopt;
  const CGSize win = gameui::windowSize();
  const CGPoint start = maps->getTileToPosition(maps->startPoint());
  // A player already in the middle of the view leaves the camera at the
  // map's origin.
  const CGPoint offset = GameLayer::cameraOffset(CGPointZero, start, win, maps->size()).value_or(CGPointZero);
  return CGRect{CGPoint{-offset.x, -offset.y}, win};
}

CGPoint AbyssManager::fitInStartView(CGPoint point, float half, float below, float above) {
  const std::optional<CGRect> view = startView();
  if (!view) return point;
  const float left = view->origin.x, right = view->origin.x + view->size.width;
  const float bottom = view->origin.y, top = view->origin.y + view->size.height;
  point.x = right - left < 2 * half ? (left + right) / 2 : std::clamp(point.x, left + half, right - half);
  point.y =
      top - bottom < below + above ? (bottom + top) / 2 : std::clamp(point.y, bottom + below, top - above);
  return point;
}

CGPoint AbyssManager::figureTile(CGPoint point) {
  MapManager* maps = MapManager::existing();
  const std::optional<CGRect> view = startView();
  if (!maps || !view) return maps ? maps->getPositionToTile(point) : point;
  const bool pad = gameui::onPad();
  const float half = pad ? kFigureHalfPad : kFigureHalfPhone;
  const float reach = pad ? kFigureReachPad : kFigureReachPhone;
  CGPoint tile = maps->getPositionToTile(fitInStartView(point, half, 0, reach));
  // A tile's centre lies up to half a tile from the point fitted: one tile
  // further in when it lies past the view's edge.
  const CGPoint at = maps->getTileToPosition(tile);
  if (at.y + reach > view->origin.y + view->size.height) tile.y += 1;
  if (at.x - half < view->origin.x) tile.x += 1;
  if (at.x + half > view->origin.x + view->size.width) tile.x -= 1;
  // A figure under the side panel at the screen's right (the back button
  // and the rows) moves left a tile at a time until it clears it, no
  // further than the view's left edge.
  const AbyssManager* layer = existing();
  if (const std::optional<CGRect> panel = layer ? layer->sidePanel() : std::nullopt) {
    const float panelLeft = panel->origin.x + view->origin.x;
    const float panelBottom = panel->origin.y + view->origin.y;
    const float panelTop = panelBottom + panel->size.height;
    const auto under = [&](const CGPoint& p) {
      return p.x + half > panelLeft && p.y + reach > panelBottom && p.y < panelTop;
    };
    for (CGPoint p = maps->getTileToPosition(tile); under(p);) {
      const CGPoint next{tile.x - 1, tile.y};
      const CGPoint nextAt = maps->getTileToPosition(next);
      if (nextAt.x >= p.x || nextAt.x - half < view->origin.x) break;
      tile = next;
      p = nextAt;
    }
  }
  return tile;
}

void AbyssManager::showMonster() {
  if (floorIndex_ >= deepBossStart_) {
    showBoss();
    return;
  }
  removeNpcInfos();
  for (const auto& [name, id] : platform::dictValue(platform::get(info_, "npc"))) {
    if (name == "bid" || name == "box") continue;
    const std::optional<CGPoint> centre = abyssObjectCentre(name);
    if (!centre) continue;
    const std::int64_t npcId = platform::int64Value(id);
    npcInfoArray_.push_back(
        abyssFigureRecord(npcId, abyssFigurePlace(*centre), abyssGuardDirection(name, npcId)));
  }
  if (isEndOpen_ || isFirstEnter_) {
    addTransports();
  } else {
    addNpc();
  }
  isEndOpen_ = false;
}

std::optional<CGRect> AbyssManager::bossInWindow() const {
  if (floorIndex_ < deepBossStart_ || !info_.contains("bid")) return std::nullopt;
  if (platform::int64Value(platform::get(platform::get(info_, "npc"), "bid")) < 1) return std::nullopt;
  MapManager* maps = MapManager::existing();
  const std::optional<CGPoint> centre = abyssObjectCentre("boss");
  const std::optional<CGRect> view = startView();
  if (!maps || !centre || !view) return std::nullopt;
  const CGPoint at = maps->getTileToPosition(figureTile(*centre));
  const bool pad = gameui::onPad();
  // The boss stands half again a figure's size, its shadow and glow wider
  // still.
  const float half = 2 * (pad ? kFigureHalfPad : kFigureHalfPhone);
  const float reach = pad ? kFigureReachPad : kFigureReachPhone;
  return CGRect{CGPoint{at.x - view->origin.x - half, at.y - view->origin.y}, CGSize{2 * half, reach}};
}

std::vector<CGRect> AbyssManager::guardsInWindow() const {
  std::vector<CGRect> boxes;
  MapManager* maps = MapManager::existing();
  const std::optional<CGRect> view = startView();
  if (floorIndex_ >= deepBossStart_ || !maps || !view) return boxes;
  const bool pad = gameui::onPad();
  const float half = pad ? kFigureHalfPad : kFigureHalfPhone;
  const float reach = pad ? kFigureReachPad : kFigureReachPhone;
  for (const auto& [name, id] : platform::dictValue(platform::get(info_, "npc"))) {
    if (name == "bid" || name == "box") continue;
    const std::optional<CGPoint> centre = abyssObjectCentre(name);
    if (!centre) continue;
    const CGPoint at = abyssFigurePlace(*centre);
    boxes.push_back(
        CGRect{CGPoint{at.x - view->origin.x - half, at.y - view->origin.y}, CGSize{2 * half, reach}});
  }
  return boxes;
}

void AbyssManager::showBoss() {
  removeNpcInfos();
  if (!info_.contains("bid")) {
    showBox();
    return;
  }
  const std::int64_t bossId = platform::int64Value(platform::get(platform::get(info_, "npc"), "bid"));
  if (bossId >= 1) {
    if (const std::optional<CGPoint> centre = abyssObjectCentre("boss")) {
      npcInfoArray_.push_back(abyssFigureRecord(bossId, abyssFigurePlace(*centre), 1));
    }
  }
  if (isEndOpen_ || isFirstEnter_) {
    addTransports();
  } else {
    addNpc();
  }
  isEndOpen_ = false;
}

void AbyssManager::addTransports() {
  removeTransports();
  VxNode* content = abyssFloorContent();
  if (!content) return;
  // Without the effect's pictures no effect would ever end: the figures
  // stand at once.
  if (gameui::AnimationPlayer::loadFileByFileFullPath(NpcEffects::effectFolder(kArrivalEffect), "%d.png")
          .empty() &&
      gameui::AnimationPlayer::loadFileByFileFullPath(NpcEffects::effectFolder(1), "%d.png").empty()) {
    addNpc();
    return;
  }
  const float drop = gameui::onPad() ? 50.0f : 25.0f;
  for (const platform::Value& record : npcInfoArray_) {
    Ref<NpcEffects> effect = NpcEffects::node();
    if (!effect) continue;
    const CGPoint point = abyssRecordPoint(record);
    effect->setAnchorPoint(CGPoint{0.5f, 0});
    effect->setPosition(CGPoint{point.x, point.y - drop});
    content->addChild(effect, kArrivalZ);
    // The first effect to end places every figure.
    effect->showEffect(kArrivalEffect, this, VX_SEL(AbyssManager::addNpc));
    transportArray_.push_back(effect);
  }
}

void AbyssManager::removeTransports() {
  std::vector<Ref<VxNode>> effects = std::move(transportArray_);
  transportArray_.clear();
  for (const Ref<VxNode>& effect : effects) {
    if (effect) effect->removeFromParentAndCleanup(true);
  }
}

void AbyssManager::addNpc() {
  const Ref<AbyssManager> keep(this);
  removeTransports();
  MapManager* maps = MapManager::existing();
  NPCManager* npcs = NPCManager::shared();
  const platform::List waiting = std::move(npcInfoArray_);
  npcInfoArray_.clear();
  if (!maps || !npcs) return;
  for (const platform::Value& record : waiting) {
    const auto npcId = static_cast<std::int32_t>(platform::int64Value(platform::get(record, "npcId")));
    // The figure just beaten, while the floor is laid out again before the
    // battle's result is handled.
    if (npcId == lastFightNpcId() && FightManager::isWinFight()) continue;
    const int direction = platform::intValue(platform::get(record, "direction")) < 0 ? -1 : 1;
    const CGPoint tile = maps->getPositionToTile(abyssRecordPoint(record));
    npcs->addNPCById(npcId, tile, direction, this, VX_SEL(AbyssManager::moveToNpc), 0);
    if (GameNPC* figure = npcs->getNPCById(npcId)) figure->showBattle();
  }
}

void AbyssManager::removeNpcInfos() { npcInfoArray_.clear(); }

void AbyssManager::moveToNpc(GameNPC* npc) {
  if (!npc || status_ == kStatusAuto) return;
  chooseNpcId_ = npc->npcId();
  setLastFightNpcId(chooseNpcId_);
  const bool pad = gameui::onPad();
  const float across = chooseNpcId_ == kFirstGuardNpc    ? 0.0f
                       : chooseNpcId_ == kSecondGuardNpc ? 50.0f
                                                         : -50.0f;
  const float down = pad ? -50.0f : -25.0f;
  const CGPoint at = npc->position();
  npcPoint_ = CGPoint{at.x + across, at.y + down};
  if (RoleManager* roles = RoleManager::existing()) {
    roles->movePlayerTo(npcPoint_, this, VX_SEL(AbyssManager::doFightNpc));
  }
}

void AbyssManager::doFightNpc() {
  const int type = getChooseNpcType();
  platform::Dict fight{{"BG", kBattleBackground},
                       {"targetId", chooseNpcId_},
                       {"type", type},
                       {"level", GameConfigure::shared().getPlayerLevel()},
                       {"floorIndex", floorIndex_},
                       {"buff", platform::get(info_, "buff")}};
  if (info_.contains("gbuff")) fight["gbuff"] = platform::get(info_, "gbuff");
  if (type == kTypeBoss) {
    fight["bid"] = platform::get(info_, "bid");
  } else {
    // A guard whose entry has left the record (beaten meanwhile) starts
    // nothing.
    const std::optional<std::string> key = getKeyByChooseNpcId();
    const platform::Value& guard = key ? platform::get(info_, *key) : platform::nullValue();
    if (!guard.is_object()) return;
    fight["pid"] = platform::get(guard, "pid");
    fight["rids"] = platform::get(guard, "rids");
  }
  setVisible(false);
  FightManager::shared()->startFightAbyss(fight, this, VX_SEL(AbyssManager::endFightNpc));
}

void AbyssManager::showDoor(int door) {
  std::int32_t npcId = kDoorFirstNpc;
  std::string name = "door_1";
  if (door == kDoorSecond) {
    npcId = kDoorSecondNpc;
    name = "door_2";
  } else if (door == kDoorBack) {
    npcId = kDoorBackNpc;
    name = "door_back";
  }
  NPCManager* npcs = NPCManager::shared();
  MapManager* maps = MapManager::existing();
  if (!npcs || !maps || npcs->getNPCById(npcId)) return;
  const std::optional<CGPoint> centre = abyssObjectCentre(name);
  if (!centre) return;
  npcs->addNPCById(npcId, figureTile(*centre), 1, this, VX_SEL(AbyssManager::enterDoor), 0);
}

void AbyssManager::enterDoor(GameNPC* npc) {
  if (!npc || status_ == kStatusAuto) return;
  chooseNpcId_ = npc->npcId();
  RoleManager* roles = RoleManager::existing();
  if (!roles) return;
  roles->movePlayerTo(npc->position(), this, VX_SEL(AbyssManager::didEnterDoor));
}

void AbyssManager::addAboutBox() {
  VxNode* content = abyssFloorContent();
  if (!content) return;
  const std::pair<int, const char*> animations[] = {{kBoxOpenAnimation1Tag, kBoxOpenFrames1},
                                                    {kBoxOpenAnimation2Tag, kBoxOpenFrames2}};
  for (const auto& [tag, folder] : animations) {
    if (content->getChildByTag(tag)) continue;
    Ref<AnimationViewer> viewer = AnimationViewer::node();
    if (!viewer) continue;
    viewer->setScale(kBoxOpenScale);
    viewer->setVisible(false);
    content->addChild(viewer, tag == kBoxOpenAnimation1Tag ? 10 : -1, tag);
    viewer->playAnimation(AnimationViewer::loadFileByFileFullPath(folder, "%d.png"));
  }
  if (!content->getChildByTag(kBoxButtonTag)) {
    if (Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(kBoxClosedImage, kBoxClosedImage)) {
      button->setTarget(this);
      button->setCall(VX_SEL(AbyssManager::openBox));
      button->setPriority(-1);
      button->setVisible(false);
      content->addChild(button, 0, kBoxButtonTag);
    }
  }
  if (!content->getChildByTag(kBoxOpenTag)) {
    if (Ref<VxSprite> open = VxSprite::spriteWithFile(kBoxOpenImage)) {
      open->setVisible(false);
      content->addChild(open, 0, kBoxOpenTag);
    }
  }
}

bool AbyssManager::showBox() {
  addAboutBox();
  VxNode* content = abyssFloorContent();
  VxNode* open = content ? content->getChildByTag(kBoxOpenTag) : nullptr;
  VxNode* button = content ? content->getChildByTag(kBoxButtonTag) : nullptr;
  VxNode* animation1 = content ? content->getChildByTag(kBoxOpenAnimation1Tag) : nullptr;
  VxNode* animation2 = content ? content->getChildByTag(kBoxOpenAnimation2Tag) : nullptr;
  const bool waiting = platform::boolValue(platform::get(platform::get(info_, "box"), "box"));
  if (status_ != kStatusAuto && waiting) {
    // A floor whose map has no place for its chest still counts as showing
    // one: its guards wait for a new record.
    const std::optional<CGPoint> centre = abyssObjectCentre("box");
    if (!centre) return true;
    const int depth = abyssDepthAt(*centre);
    if (open) {
      open->setPosition(*centre);
      content->reorderChild(Ref<VxNode>(open), depth);
      open->setVisible(false);
    }
    if (button) {
      content->reorderChild(Ref<VxNode>(button), depth);
      button->stopAllActions();
      if (isEndFight_) {
        // A chest won in battle drops in from above.
        const float height = gameui::onPad() ? 800.0f : 400.0f;
        button->setPosition(CGPoint{centre->x, centre->y + height});
        button->runAction(
            VxSequence::actions(VxMoveTo::actionWithDuration(kBoxDropSeconds, *centre),
                                VxCallFunc::actionWithTarget(this, VX_SEL(AbyssManager::boxActionDone))));
      } else {
        button->setPosition(*centre);
      }
      button->setVisible(true);
    }
    for (VxNode* animation : {animation1, animation2}) {
      if (animation) animation->setPosition(*centre);
    }
    isEndFight_ = false;
    return true;
  }
  for (VxNode* node : {open, button, animation1, animation2}) {
    if (node) node->setVisible(false);
  }
  return false;
}

void AbyssManager::showBoxOpened() {
  VxNode* content = abyssFloorContent();
  if (!content) return;
  for (int tag : {kBoxOpenTag, kBoxOpenAnimation1Tag, kBoxOpenAnimation2Tag}) {
    if (VxNode* node = content->getChildByTag(tag)) node->setVisible(true);
  }
  if (VxNode* button = content->getChildByTag(kBoxButtonTag)) button->setVisible(false);
}

void AbyssManager::removeBox() {
  VxNode* content = abyssFloorContent();
  if (!content) return;
  for (int tag : {kBoxOpenTag, kBoxButtonTag, kBoxOpenAnimation1Tag, kBoxOpenAnimation2Tag}) {
    if (VxNode* node = content->getChildByTag(tag)) node->setVisible(false);
  }
}

void AbyssManager::boxActionDone() {
  if (GameEffects* effects = GameEffects::share()) effects->showEffects(kBoxDropEffect, nullptr, {});
}
