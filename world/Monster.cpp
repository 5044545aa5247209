/*
 * Runs a monster on the map from its making to the start of its battle. The makers set its id,
 * tile and fight id and add it to the content layer; onEnter then builds the figure, the shadow
 * and the walk from the monster's row. Once startMonsterAction is called, a repeating checkTimer
 * decides whether to patrol, chase or fight, according to type_ and the player's position. A fight
 * stops the checks, and they stay off until watchAgain or restart turns them on again. A tap on
 * the figure only sends the player walking to the monster.
 */
#include "world/Monster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Random.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"
#include "world/stageMonsterText.h"

namespace {

// Held in a function so that it is constructed on first use; returned by reference because
// setRowSource assigns through it.
Monster::RowSource& monsterRowSource() {
  static Monster::RowSource source;
  return source;
}

std::function<std::uint32_t()>& monsterRandomSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

VxTouchDispatcher* monsterTouchDispatcher() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->touchDispatcher() : nullptr;
}

float monsterDistance(const CGPoint& a, const CGPoint& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

RolePlayer* monsterOwnPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

// A float truncated to an int, clamped so that no conversion leaves the range.
int monsterTruncatedInt(float value) {
  // NaN and infinities become 0, and the clamp to 1e9 keeps the cast inside a 32-bit int.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, -1.0e9f, 1.0e9f)));
}

}  // namespace

// ---- Rows, numbers and rules

const Monster::Reach& Monster::reach() { return MapManager::isPad() ? kPadReach : kPhoneReach; }

void Monster::setRowSource(RowSource source) { monsterRowSource() = std::move(source); }

platform::Value Monster::monsterRow(std::int32_t monsterId) {
  // A source that has been set replaces the database entirely; setting an empty function brings
  // the database back.
  if (monsterRowSource()) return monsterRowSource()(monsterId);
  return GameDB::shared()->getMonsterInfo(monsterId);
}

std::uint32_t Monster::random32() {
  const auto& source = monsterRandomSource();
  return source ? source() : platform::Random::shared().uniform32();
}

void Monster::setRandomSource(std::function<std::uint32_t()> source) { monsterRandomSource() = std::move(source); }

float Monster::figureScale(std::int32_t monsterId) {
  static constexpr std::int32_t kLarge[] = {28, 29, 38, 39, 43, 45, 46, 1001, 1004, 1005, 1006};
  return std::find(std::begin(kLarge), std::end(kLarge), monsterId) != std::end(kLarge) ? 2.0f : 1.0f;
}

// Picks a whole tile between lo and hi, both included and never below 0. With lo 8 and hi 12 the
// draw r is 0..399: r 0..49 gives 8, 50..149 gives 9 and 350..399 gives 12, so the two end tiles
// come up half as often as the inner ones.
std::int32_t Monster::patrolTile(float home, const std::function<std::uint32_t()>& draw) {
  const int lo = monsterTruncatedInt(std::max(0.0f, home - kPatrolReach));
  const int hi = monsterTruncatedInt(std::max(0.0f, home + kPatrolReach));
  // Equal ends would make the modulus below 0.
  if (lo == hi) return lo;
  const std::uint32_t r = draw() % (100u * static_cast<std::uint32_t>(hi - lo));
  return lo + static_cast<int>(std::floor(static_cast<double>(r) / 100 + 0.5));
}

// One axis is enough. If the map's start is (100, 400) and home is (300, 200), onEnter sets the
// types 1 and 4, so a player at (310, 350) has passed by x and one at (250, 190) by y.
bool Monster::hasPassed(std::int32_t checkTypeX, std::int32_t checkTypeY, const CGPoint& home,
                        const CGPoint& player) {
  if (checkTypeX == 1 && home.x <= player.x) return true;
  if (checkTypeX == 2 && home.x >= player.x) return true;
  if (checkTypeY == 3 && home.y <= player.y) return true;
  if (checkTypeY == 4 && home.y >= player.y) return true;
  return false;
}

// ---- Makers

Ref<Monster> Monster::getMonsterByStageData(const std::vector<std::string>& parts) {
  const std::optional<StageMonsterEntry> entry = readStageMonsterEntry(parts);
  if (!entry) return nullptr;
  Ref<Monster> monster = node();
  if (!monster) return nullptr;
  // The id, tile and fight id are set before addChild because onEnter, which reads the id and the
  // tile, can run as soon as the monster joins a running parent.
  monster->setMonsterId(entry->monsterId);
  monster->setPoint(entry->point);
  monster->setFightId(entry->fightId);
  if (VxNode* content = GameLayer::shared()->content()) content->addChild(Ref<VxNode>(monster));
  return monster;
}

Ref<Monster> Monster::getMonster(std::int32_t monsterId, const CGPoint& point) {
  Ref<Monster> monster = node();
  if (!monster) return nullptr;
  monster->setMonsterId(monsterId);
  // The point comes in map points but is stored as a tile, as in the other maker; without a map
  // the tile stays unset.
  if (MapManager* map = MapManager::existing()) monster->setPoint(map->getPositionToTile(point));
  monster->setFightId(0);
  if (VxNode* content = GameLayer::shared()->content()) content->addChild(Ref<VxNode>(monster));
  return monster;
}

Monster::~Monster() {
  // Covers a monster destroyed while still registered; onExit clears the flag on the usual way
  // out.
  if (registered_) {
    if (VxTouchDispatcher* touches = monsterTouchDispatcher()) touches->removeDelegate(this);
  }
}

// ---- Life on the scene

void Monster::onEnter() {
  VxSprite::onEnter();
  setAnchorPoint(CGPoint{0.5f, 0});
  MapManager* map = MapManager::existing();
  if (map) setPosition(map->getTileToPosition(point_));
  updateZ();

  const platform::Value row = monsterRow(monsterId_);
  type_ = platform::intValue(platform::get(row, "type"));
  // A row without a type counts as type 1, the kind that patrols and chases.
  if (type_ == 0) type_ = 1;
  const Reach& distances = reach();

  actionMove_ = ActionMove::create();
  actionMove_->setViewer(this);
  actionMove_->setSpeed(distances.startSpeed);

  if (viewer_) Ref<VxNode>(viewer_)->removeFromParentAndCleanup(true);
  viewer_ = AnimationMonster::node();
  if (viewer_) {
    int offset = platform::intValue(platform::get(row, "offset"));
    // Row offsets are in pad points; the integer division turns 15 into 7 on a phone.
    if (!MapManager::isPad()) offset /= 2;
    viewer_->setAnchorPoint(CGPoint{0.5f, 0});
    viewer_->setMonster_dir(1);
    viewer_->setPosition(CGPoint{0, static_cast<float>(-offset)});
    viewer_->showAnimationByMonsterId(monsterId_, type_);
    viewer_->setScale(figureScale(monsterId_));
    addChild(Ref<VxNode>(viewer_), kFigureZ);
  }

  // The flag keeps a second entry from registering the delegate twice.
  if (VxTouchDispatcher* touches = monsterTouchDispatcher(); touches && !registered_) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
    registered_ = true;
  }
  runTime_ = 0;

  removeShadow();
  // The shadow is a sibling in the parent, not a child, so that it can lie at z 0 under the
  // figures. That is why setPosition has to move it and removeShadow has to take it away
  // separately.
  if (VxNode* holder = parent()) {
    shadow_ = VxSprite::spriteWithFile(kShadowImage);
    if (shadow_) {
      const float body = platform::floatValue(platform::get(row, "body"));
      // The scale is a whole number of at least 1: a body of 2.7 gives 2, and 0.6 or a missing
      // value gives 1.
      shadow_->setScale(static_cast<float>(std::max(1, monsterTruncatedInt(body))));
      shadow_->setPosition(position());
      holder->addChild(Ref<VxNode>(shadow_), 0, kShadowTag);
    }
  }

  const CGPoint home = map ? map->getTileToPosition(point_) : position();
  const CGPoint start = map ? map->getTileToPosition(map->startPoint()) : CGPoint{0, 0};
  // Remembers from which side the player arrives, judged by the map's start point; hasPassed later
  // reads these codes to tell when the player has reached or gone beyond home.
  checkTypeX_ = start.x < home.x ? 1 : 2;
  checkTypeY_ = start.y < home.y ? 3 : 4;
  isFirstCheckX_ = std::abs(monsterTruncatedInt(home.y - start.y)) < std::abs(monsterTruncatedInt(home.x - start.x));
}

void Monster::onExit() {
  if (registered_) {
    if (VxTouchDispatcher* touches = monsterTouchDispatcher()) touches->removeDelegate(this);
    registered_ = false;
  }
  removeShadow();
  if (viewer_) {
    Ref<VxNode>(viewer_)->removeFromParentAndCleanup(true);
    viewer_.reset();
  }
  // Without a walk checkTimer returns early, so a late tick does nothing further.
  actionMove_.reset();
  if (RolePlayer* player = monsterOwnPlayer()) player->checkFollowTarget(this);
  VxSprite::onExit();
}

void Monster::removeShadow() {
  if (!shadow_) return;
  Ref<VxNode>(shadow_)->removeFromParentAndCleanup(true);
  shadow_.reset();
}

void Monster::setPosition(const CGPoint& position) {
  VxSprite::setPosition(position);
  if (shadow_) shadow_->setPosition(position);
}

void Monster::updateZ() {
  // Figures lower on the screen are drawn in front: y 150 gives z 4850, which covers y 200 at
  // 4800.
  if (VxNode* holder = parent()) holder->reorderChild(Ref<VxNode>(this), monsterTruncatedInt(5000 - position().y));
}

// ---- Checks

void Monster::stopChecks() {
  unschedule(VX_SEL(Monster::startCheckTimer));
  unschedule(VX_SEL(Monster::checkTimer));
  checking_ = false;
}

void Monster::startMonsterAction(bool start) {
  // Stopping first makes a repeated start begin the delay anew instead of stacking timers.
  stopChecks();
  if (!start) return;
  scheduleOnce(VX_SEL(Monster::startCheckTimer), kCheckStartDelay);
  checking_ = true;
}

void Monster::startCheckTimer(float) {
  unschedule(VX_SEL(Monster::checkTimer));
  schedule(VX_SEL(Monster::checkTimer), kCheckInterval);
  checking_ = true;
}

CGPoint Monster::playerPosition() {
  RolePlayer* player = monsterOwnPlayer();
  return player ? player->position() : CGPoint{0, 0};
}

// The tests run in a fixed order: pauses first, then the walk's step, then a running chase, then a
// new chase or attack, and patrol last. An open window or a dialogue also resets the patrol clock,
// while a turning game only skips the tick.
void Monster::checkTimer(float dt) {
  updateZ();
  gameui::Window* window = gameui::Window::existing();
  if (window && window->isHasWindow()) {
    runTime_ = 0;
    return;
  }
  if (Game* game = Game::existing(); game && game->isTurnning()) return;
  if (!actionMove_) return;
  // While a quest dialogue or a stage script plays the monsters wait: no
  // battle may start before it is over.
  if (gameworld::askHook(gameworld::worldHooks().isTaskTalking, false)) {
    runTime_ = 0;
    return;
  }

  // The walk is stepped behind the pauses above, so a window or dialogue also holds a monster that
  // is already walking.
  actionMove_->update(dt);
  bool patrolTick = false;
  runTime_ += dt;
  // The tick is spent even if the monster is still walking; it then waits another full interval.
  if (runTime_ > kPatrolInterval) {
    runTime_ = 0;
    patrolTick = true;
  }

  const Reach& distances = reach();
  const CGPoint player = playerPosition();
  if (type_ == 1 && isFollow_) {
    // Ending the walk performs its call (fight), which may remove this
    // monster's last holder.
    const Ref<Monster> keep(this);
    if (monsterDistance(position(), player) < distances.catchDistance && actionMove_->call()) {
      actionMove_->moveEnd();
    }
    return;
  }

  StageManager* stage = StageManager::existing();
  // Without a stage manager nothing forbids the fight.
  const bool mayFight = !stage || stage->mayFight(this);
  if (type_ == 1 && mayFight) {
    MapManager* map = MapManager::existing();
    const CGPoint home = map ? map->getTileToPosition(point_) : position();
    // Passing is measured against the home tile, but the distance against where the patrol has
    // taken the monster, so both must hold before it gives chase.
    if (hasPassed(checkTypeX_, checkTypeY_, home, player) &&
        monsterDistance(position(), player) <= distances.watchDistance) {
      startChase(player);
      return;
    }
  }
  // Type 2 neither patrols nor chases; it fights on the spot once the player is near enough.
  if (type_ == 2) {
    if (mayFight && monsterDistance(position(), player) < distances.attackDistance) {
      if (RolePlayer* own = monsterOwnPlayer()) own->setFollowTarget(nullptr);
      if (RoleManager* roles = RoleManager::existing()) roles->stopMovePlayer();
      fight();
    }
    return;
  }
  if (type_ == 1 && !actionMove_->isMove() && patrolTick) patrol();
}

// The walk goes to where the player stands now and is not re-aimed, which is why the player is
// stopped and loses its follow target first. checkTimer ends it early, through the fight call,
// once the catch distance is reached.
void Monster::startChase(const CGPoint& player) {
  isFollow_ = true;
  if (Game* game = Game::existing()) game->setIsCanBackToMap(false);
  if (RolePlayer* own = monsterOwnPlayer()) own->setFollowTarget(nullptr);
  if (RoleManager* roles = RoleManager::existing()) roles->stopMovePlayer();
  if (viewer_) viewer_->setMonster_dir(player.y > position().y ? 1 : 5);
  actionMove_->setSpeed(reach().chaseSpeed);
  actionMove_->setCall(VX_SEL(Monster::fight));
  actionMove_->moveTo({platform::stringFromPoint(player)});
}

void Monster::patrol() {
  MapManager* map = MapManager::existing();
  if (!map) return;
  // Drawn around the home tile, not the current position, so repeated patrols cannot drift away.
  const std::int32_t x = patrolTile(point_.x, random32);
  const std::int32_t y = patrolTile(point_.y, random32);
  const CGPoint tile{static_cast<float>(x), static_cast<float>(y)};
  // A closed tile is not drawn again; the monster stays put until the next patrol tick.
  if (!map->tiledPointIsOpen(tile)) return;
  const CGPoint target = map->getTileToPosition(tile);
  if (viewer_) viewer_->setMonster_dir(target.y > position().y ? 1 : 5);
  actionMove_->setSpeed(reach().patrolSpeed);
  actionMove_->moveTo({platform::stringFromPoint(target)});
}

void Monster::restart() {
  if (MapManager* map = MapManager::existing()) setPosition(map->getTileToPosition(point_));
  // A fresh walk drops both the old path and the fight call left by a chase.
  actionMove_ = ActionMove::create();
  actionMove_->setViewer(this);
  actionMove_->setSpeed(reach().startSpeed);
  runTime_ = 0;
  isFollow_ = false;
  startMonsterAction(true);
}

// The battle starts after a delay with the checks already off, so no further tick can begin
// another; the unschedule keeps a second call from queuing two battles.
void Monster::fight() {
  stopChecks();
  unschedule(VX_SEL(Monster::doFight));
  scheduleOnce(VX_SEL(Monster::doFight), kFightDelay);
}

// Calls off a pending battle and resumes watching from where the monster stands, unlike restart,
// which puts it back home.
void Monster::watchAgain() {
  unschedule(VX_SEL(Monster::doFight));
  isFollow_ = false;
  if (actionMove_) {
    actionMove_->stop();
    // Otherwise the end of the next patrol walk would still perform fight.
    actionMove_->setCall({});
    actionMove_->setSpeed(reach().patrolSpeed);
  }
  startMonsterAction(true);
}

void Monster::doFight(float) {
  // Starting the battle may release the monster's last other holder while this method is still
  // running.
  const Ref<Monster> keep(this);
  StageManager::shared()->startFight(fightId_);
}

// ---- The tap

bool Monster::isTouchInSite(VxTouch* touch) {
  if (!GameLayer::isShowing() || !GameLayer::shared()->isTouchEnabled() || !viewer_) return false;
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  // While its frames load the figure is its placeholder.
  CGSize size = viewer_->contentSize();
  if (size.width <= 0 || size.height <= 0) {
    if (VxNode* placeholder = viewer_->getChildByTag(AnimationViewer::kPlaceholderTag)) size = placeholder->contentSize();
  }
  // A mirrored figure has a negative scale, which would turn the tap area inside out. At scale 2 a
  // figure 80 wide accepts x from -80 to 80 around the foot point.
  const float scale = std::fabs(viewer_->scale());
  const float width = size.width * scale;
  const float height = size.height * scale;
  return std::fabs(at.x) <= width / 2 && at.y >= 0 && at.y <= height - viewer_->position().y;
}

bool Monster::vxTouchBegan(VxTouch* touch, VxEvent*) { return isTouchInSite(touch); }

void Monster::vxTouchEnded(VxTouch* touch, VxEvent*) {
  // The release must be on the figure too, so sliding off cancels the tap. No fight starts here;
  // that is left to checkTimer as the player comes near.
  if (!isTouchInSite(touch)) return;
  if (RoleManager* roles = RoleManager::shared()) roles->movePlayerTo(position());
}
