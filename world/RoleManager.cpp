/*
 * Keeps the figures of the players on the current map, the own one in player_ and the others in
 * players_, and puts them on the content layer. The own figure is built from the stored player
 * record. The others come from the "mapPlayers" reply or from map pushes, and both ways end in
 * loadPlayerByData. Server changes are matched to a figure by player id, and walking, searching
 * and drawing are left to RolePlayer. RolePlayer asks back through existing() and player() whether
 * it is the own player, so player_ has to be set before a figure is started.
 */
#include "world/RoleManager.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/UserDefaults.h"
#include "world/AnimationViewer.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

Ref<RoleManager>& sharedManager() {
  static Ref<RoleManager> manager;
  return manager;
}

int zFor(const CGPoint& position) { return static_cast<int>(std::trunc(5000 - position.y)); }

VxNode* contentLayer() { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; }

// The map shown takes other players.
bool mapTakesOthers(const MapManager* map) { return map && map->isShowMap() && map->checkMapCanManyPeople(); }

// Follows the hero's "eq2" to the equipment record and takes its "eid". 0 stands for no suit,
// which getMyImages turns into the plain role folder.
std::int32_t heroSuit(std::int32_t heroId) {
  const GameConfigure& store = GameConfigure::shared();
  const std::int32_t eq2 = platform::intValue(platform::get(store.getPlayerRoleFromListById(heroId), "eq2"));
  return eq2 > 0 ? platform::intValue(platform::get(store.getPlayerEquipInfoById(eq2), "eid")) : 0;
}

}  // namespace

RoleManager::RoleManager() {
  maxPlayerCount_ =
      static_cast<std::int32_t>(platform::UserDefaults::standard().integerForKey(kMaxPlayerCountKey));
  GameConnection::addPost(kConnPost_MapPush, this, VX_SEL_OF(RoleManager, pushPlayerInfo, const platform::Notification&));
  GameConnection::addPost(kConnPost_updatePlayerUpLevel, this, VX_SEL(RoleManager::onPlayerUplevel));
  GameConnection::addPost(kConnPost_finishChapter, this, VX_SEL(RoleManager::onFinishChapter));
  GameConnection::addPost(kConnPost_AllyApply_success, this, VX_SEL(RoleManager::onAllyChanged));
  GameConnection::addPost(kConnPost_KickApply_success, this, VX_SEL(RoleManager::onAllyChanged));
}

// Removes by target, which covers all the registrations made in the constructor; a new addPost on
// this object needs no line here.
RoleManager::~RoleManager() { GameConnection::removePostTarget(this); }

RoleManager* RoleManager::shared() {
  Ref<RoleManager>& manager = sharedManager();
  if (!manager) manager = make<RoleManager>();
  return manager.get();
}

RoleManager* RoleManager::existing() { return sharedManager().get(); }

// The reference is moved out before the clearing, so code that runs during the removal and asks
// existing() no longer gets this manager.
void RoleManager::stopAll() {
  Ref<RoleManager> manager = std::move(sharedManager());
  if (manager) manager->clearAllPlayer();
}

void RoleManager::reloadPlayers() {
  if (RoleManager* manager = existing()) manager->doReloadPlayers();
}

// ---- The own player

void RoleManager::loadPlayer() {
  if (player_) return;
  MapManager* map = MapManager::existing();
  VxNode* content = contentLayer();
  if (!map || !content) return;
  Ref<RolePlayer> role = RolePlayer::node();
  if (!role) return;
  // Set before the fields and before start(): RolePlayer::isOwnPlayer compares with player_, and
  // the kept facing, the guild tag's colour and the map pointer depend on it.
  player_ = role;

  const platform::Dict info = GameConfigure::shared().getPlayerInfo();
  role->setPlayer_id(platform::intValue(platform::get(info, "id")));
  role->setRole_id(platform::intValue(platform::get(info, "rid")));
  role->setCar_id(platform::intValue(platform::get(info, "car")));
  role->setLevel(platform::intValue(platform::get(info, "level")));
  role->setName(platform::stringValue(platform::get(info, "name")));
  role->setState(platform::intValue(platform::get(info, "state")));
  role->setAllyName(platform::stringValue(platform::get(GameConfigure::shared().getPlayerAlly(), "n")));
  // start() builds the figure only when this is set.
  role->setIsShow(true);

  // The recorded tile of this map where the type keeps one; else, on the
  // game's first map of type 2, or on a closed tile, the start tile.
  CGPoint tile = map->startPoint();
  const platform::Value& pos = platform::get(info, "pos");
  if (map->canSetLocation(map->mapType()) && pos.is_string() &&
      platform::intValue(platform::get(info, "mapId")) == map->mapId()) {
    const platform::Point recorded = platform::pointFromString(pos.as_string());
    // Both coordinates must be above 0, otherwise the start tile stays. Fractions are cut off, so
    // 12.7 becomes tile 12.
    if (recorded.x > 0 && recorded.y > 0) tile = CGPoint{std::trunc(recorded.x), std::trunc(recorded.y)};
  }
  Game* game = Game::existing();
  if (game && game->bStartGame() && map->mapType() == 2) tile = map->startPoint();
  // Tested last, so that a recorded tile that is closed on this map is replaced too. The start
  // tile itself is taken without a test.
  if (!map->tiledPointIsOpen(tile)) tile = map->startPoint();
  role->setPosition(map->getTileToPosition(tile));
  role->setSuit_id(heroSuit(role->role_id()));
  // Added before start(), because the shadow and the map pointer are siblings of the figure and
  // are attached to its parent.
  content->addChild(Ref<VxNode>(role), zFor(role->position()));
  role->start();
}

void RoleManager::movePlayerToStartPoint() {
  MapManager* map = MapManager::existing();
  if (!player_ || !map) return;
  player_->setPosition(map->getTileToPosition(map->startPoint()));
  map->setPlayerLocation(map->startPoint());
  if (GameLayer::isShowing()) GameLayer::shared()->updatePlayerView();
}

// Still takes the walk that records the destination as the player's location once a path is found;
// with no target, moveEnd has nothing to call.
void RoleManager::movePlayerTo(const CGPoint& point) { movePlayerTo(point, nullptr, Call()); }

void RoleManager::movePlayerTo(const CGPoint& point, platform::Object* target, const Call& call) {
  if (!player_) return;
  // Told of the tile before the nearness test, so the hook also hears of taps that lead to no
  // walk.
  if (const auto& checkTaskWalk = gameworld::worldHooks().checkTaskWalk) {
    if (const MapManager* map = MapManager::existing()) checkTaskWalk(map->getPositionToTile(point));
  }
  if (playerIsOnPoint(point)) {
    // A walk under way (or still sought) is not wanted any more: its arrival
    // call goes; one with a call of its own here walks nowhere, so it stops
    // before the call is made where he stands.
    if (target && call) {
      // A search still running counts as well, since its result would start a walk after the call.
      // The stop comes first, so that a walk begun by the call itself is not cut off.
      if (player_->isMoving() || player_->isSeekingPath()) player_->stopMove();
      call(target);
      return;
    }
    // The walk goes on. A path still being sought is also covered, because dropArrival raises the
    // counter that the search compares when it delivers.
    player_->dropArrival();
    return;
  }
  player_->moveTo(point, target, call);
}

void RoleManager::dropPlayerArrival(const CGPoint& point) {
  if (!player_) return;
  if (const auto& checkTaskWalk = gameworld::worldHooks().checkTaskWalk) {
    if (const MapManager* map = MapManager::existing()) checkTaskWalk(map->getPositionToTile(point));
  }
  player_->dropArrival();
}

void RoleManager::stopMovePlayer() {
  MapManager* map = MapManager::existing();
  if (!player_ || !map) return;
  const CGPoint tile = map->getPositionToTile(player_->position());
  player_->stopMove();
  // RolePlayer::stopMove records the location only while he is moving; here it is recorded for a
  // standing player too.
  map->setPlayerLocation(tile);
}

// Compares tiles, not distances: tiles (10, 10) and (11, 9) match, (10, 10) and (12, 10) do not.
// Without a map nothing matches.
bool RoleManager::pointIsOnPoint(const CGPoint& a, const CGPoint& b) {
  MapManager* map = MapManager::existing();
  if (!map) return false;
  const CGPoint ta = map->getPositionToTile(a);
  const CGPoint tb = map->getPositionToTile(b);
  return std::fabs(ta.x - tb.x) <= 1 && std::fabs(ta.y - tb.y) <= 1;
}

bool RoleManager::playerIsOnPoint(const CGPoint& point) const {
  return player_ && pointIsOnPoint(player_->position(), point);
}

float RoleManager::getPointDistanceWithPlayer(const CGPoint& point) const {
  if (!player_) return 0;
  return std::hypot(point.x - player_->position().x, point.y - player_->position().y);
}

void RoleManager::showPlayerSuitWithFinishChapter() {
  if (player_) player_->updateSuit(heroSuit(GameConfigure::shared().getPlayerRole()));
}

void RoleManager::updatePlayerViewer() {
  if (!player_) return;
  player_->setAllyName(platform::stringValue(platform::get(GameConfigure::shared().getPlayerAlly(), "n")));
  player_->updateViewer();
}

// Switches between states 0 and 1 and leaves any other state alone. As this is the own player,
// setState also writes the new state to GameConfigure.
void RoleManager::playerSit() {
  if (!player_) return;
  if (player_->state() == 0) {
    player_->setState(1);
  } else if (player_->state() == 1) {
    player_->setState(0);
  }
}

Ref<AnimationViewer> RoleManager::getMyImages() const {
  const std::int32_t hero = GameConfigure::shared().getPlayerRole();
  const std::int32_t suit = heroSuit(hero);
  // Hero 3 with suit 12 reads from "r3_12/1/5/", without a suit from "r3/1/5/".
  const std::string folder = suit > 0 ? fmt::format("images/animations/role/r{}_{}/1/5/", hero, suit)
                                      : fmt::format("images/animations/role/r{}/1/5/", hero);
  Ref<AnimationViewer> viewer = AnimationViewer::node();
  viewer->setAnchorPoint(CGPoint{0.5f, 0});
  viewer->playAnimation(AnimationViewer::loadFileByFileFullPath(folder, "%d.png"), AnimationViewer::kEffectDelay);
  return viewer;
}

void RoleManager::showPlayerUplevel() {
  if (player_) player_->showUplevel();
}

void RoleManager::onPlayerUplevel(const platform::Notification&) { showPlayerUplevel(); }

void RoleManager::onFinishChapter(const platform::Notification&) { showPlayerSuitWithFinishChapter(); }

void RoleManager::onAllyChanged(const platform::Notification&) { updatePlayerViewer(); }

// ---- Other players

void RoleManager::loadOtherPlayers() {
  if (!mapTakesOthers(MapManager::existing())) return;
  GameConnection::request("mapPlayers", std::string_view{}, this, VX_SEL(RoleManager::didLoadPlayers));
}

void RoleManager::didLoadPlayers(const platform::Value& reply, const platform::Value&) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  // The map may have gone while the reply was on its way.
  if (!mapTakesOthers(MapManager::existing())) return;
  loadOtherPlayers(readOtherPlayerEntries(platform::get(reply, "d")));
}

void RoleManager::doReloadPlayers() {
  // Walks a copy, so that a change to players_ during a removal cannot break the loop.
  for (const Ref<RolePlayer>& role : std::vector<Ref<RolePlayer>>(players_)) removeOther(role);
  players_.clear();
  loadOtherPlayers();
}

void RoleManager::pushPlayerInfo(const platform::Notification& note) { pushPlayerInfo(note.value); }

void RoleManager::pushPlayerInfo(const platform::Value& value) {
  MapManager* map = MapManager::existing();
  if (!mapTakesOthers(map)) return;
  const std::optional<MapPush> push = readMapPush(value);
  if (!push || !map->isEqualMapId(push->mapId)) return;
  // Enters go first, so that a move or change in the same push finds its player. An id both
  // entering and leaving ends up removed.
  loadOtherPlayers(push->enters);
  removeOtherPlayers(push->leaves);
  moveOtherPlayers(push->moves);
  updateOtherPlayers(push->up);
}

void RoleManager::loadOtherPlayers(const std::vector<OtherPlayerEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) loadPlayerByData(entries[i], i);
}

void RoleManager::loadPlayerByData(const OtherPlayerEntry& entry, std::size_t index) {
  // Falls back to the stored record while no own figure exists, so that the own player is not
  // added among the others.
  const std::int32_t ownId =
      player_ ? player_->player_id() : platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "id"));
  if (entry.playerId == ownId) return;
  // A repeated entry makes no second figure and updates none of the known one's fields except
  // visibility.
  if (RolePlayer* known = getOtherPlayerByPid(entry.playerId)) {
    known->setVisible(otherVisible_);
    return;
  }
  MapManager* map = MapManager::existing();
  VxNode* content = contentLayer();
  if (!map || !content) return;
  Ref<RolePlayer> role = RolePlayer::node();
  if (!role) return;
  role->setPlayer_id(entry.playerId);
  role->setName(entry.name);
  role->setLevel(entry.level);
  role->setRole_id(entry.roleId);
  role->setSuit_id(entry.suitId);
  role->setState(entry.state);
  role->setAllyName(entry.allyName);
  const CGPoint tile = entry.tile.x <= 0 || entry.tile.y <= 0 ? map->startPoint() : entry.tile;
  role->setPosition(map->getTileToPosition(tile));
  players_.push_back(role);
  // The list already counts this player: with a limit of 3 the first two are shown and the third
  // is not. The signed cast keeps a negative limit from turning into a huge one.
  role->setIsShow(static_cast<std::int64_t>(players_.size()) < maxPlayerCount_);
  // Visibility takes effect on a shown role: set once isShow is known.
  role->setVisible(otherVisible_);
  content->addChild(Ref<VxNode>(role), zFor(role->position()));
  // Entry 0 appears after 0.1 s, entry 1 after 0.15 s, entry 2 after 0.2 s. Skipped entries use up
  // their index and leave a gap. Leaving the map earlier cancels the start.
  role->startDelay(static_cast<float>(index) * kShowStep + kShowDelay);
  // No figure is built yet, so this only notes the car and its speed; doShowPlayer applies the car
  // again when it builds the figure.
  role->updateCar(entry.carId);
}

// Unbinds the action ring if it points at this player, then takes the figure off the map. It does
// not touch players_; the callers do that.
void RoleManager::removeOther(const Ref<RolePlayer>& role) {
  if (!role) return;
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (gameworld::askHook<RolePlayer*>(hooks.roleOptionRole, nullptr) == role.get()) {
    gameworld::callHook(hooks.setRoleOptionRole, nullptr);
  }
  role->removeFromParentAndCleanup(true);
}

void RoleManager::removeOtherPlayers(const std::vector<std::int32_t>& playerIds) {
  for (std::int32_t id : playerIds) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
      if ((*it)->player_id() != id) continue;
      // Holds the player across the erase, which drops the list's own reference. The break below
      // is needed because the erase invalidates the iterator.
      const Ref<RolePlayer> role = *it;
      players_.erase(it);
      removeOther(role);
      break;
    }
  }
}

void RoleManager::moveOtherPlayers(const std::vector<OtherPlayerMove>& moves) {
  MapManager* map = MapManager::existing();
  if (!map) return;
  for (const OtherPlayerMove& move : moves) {
    // A shown player seeks a path and walks; one hidden by the limit is put on the tile at once.
    // Unknown ids are skipped.
    if (RolePlayer* role = getOtherPlayerByPid(move.playerId)) role->moveTo(map->getTileToPosition(move.tile));
  }
}

void RoleManager::updateOtherPlayers(const std::vector<OtherPlayerEntry>& entries) {
  for (const OtherPlayerEntry& entry : entries) {
    RolePlayer* role = getOtherPlayerByPid(entry.playerId);
    if (!role) continue;
    role->updateSuit(entry.suitId);
    role->updateCar(entry.carId);
    // The effect plays only on a change, since a push may carry the same level again.
    if (role->level() != entry.level) {
      role->setLevel(entry.level);
      role->showUplevel();
    }
    role->setState(entry.state);
  }
}

// The pointer is not held for the caller; do not keep it past a removal. The own player is not
// found here.
RolePlayer* RoleManager::getOtherPlayerByPid(std::int32_t playerId) const {
  for (const Ref<RolePlayer>& role : players_) {
    if (role->player_id() == playerId) return role.get();
  }
  return nullptr;
}

void RoleManager::otherPlayerVisible(bool visible) {
  otherVisible_ = visible;
  for (const Ref<RolePlayer>& role : players_) role->setVisible(visible);
}

// isShow concerns the limit, not visibility: players blanked by otherPlayerVisible(false) still
// count as shown.
std::vector<RolePlayer*> RoleManager::getOtherPlayerShow() const {
  std::vector<RolePlayer*> shown;
  for (const Ref<RolePlayer>& role : players_) {
    if (role->isShow()) shown.push_back(role.get());
  }
  return shown;
}

void RoleManager::checkOtherPlayers() {
  const std::int64_t shown = static_cast<std::int64_t>(getOtherPlayerShowCount());
  const std::int64_t limit = maxPlayerCount_;
  if (limit < shown) {
    // With ten players, all shown, and a limit of 6, the first four in the list are hidden. A
    // negative limit counts as 0.
    const std::int64_t hide = shown - std::max<std::int64_t>(limit, 0);
    for (std::int64_t i = 0; i < hide && i < static_cast<std::int64_t>(players_.size()); ++i) {
      players_[static_cast<std::size_t>(i)]->hidePlayer();
    }
  }
  // Hidden players return only when the whole list is shorter than the limit; at exactly the limit
  // nothing changes.
  if (static_cast<std::int64_t>(players_.size()) < limit) {
    for (const Ref<RolePlayer>& role : players_) role->showPlayer();
  }
}

void RoleManager::setMaxPlayerCount(std::int32_t count) {
  maxPlayerCount_ = count;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setInteger(kMaxPlayerCountKey, count);
  defaults.synchronize();
  // Runs after the new limit is stored, because it reads maxPlayerCount_.
  checkOtherPlayers();
}

void RoleManager::clearAllPlayer() {
  for (const Ref<RolePlayer>& role : std::vector<Ref<RolePlayer>>(players_)) removeOther(role);
  players_.clear();
  // Moved out first, so player() is already null while the figure is being removed.
  if (Ref<RolePlayer> own = std::move(player_)) {
    // One never put on a map may still hold timers (a jump's completion) that hold it.
    if (own->parent()) {
      own->removeFromParentAndCleanup(true);
    } else {
      own->cleanup();
    }
  }
}

// Earlier points have priority. With another player on tile (6, 6), a point on (5, 5) is taken and
// one on (8, 5) is free. Players hidden by the limit also block a point; the own player does not.
CGPoint RoleManager::getFreePoint(const std::vector<CGPoint>& points) const {
  const CGPoint none{-1, -1};
  if (points.empty()) return none;
  if (players_.empty()) return points.front();
  for (const CGPoint& point : points) {
    bool taken = false;
    for (const Ref<RolePlayer>& role : players_) {
      if (pointIsOnPoint(point, role->position())) {
        taken = true;
        break;
      }
    }
    if (!taken) return point;
  }
  return none;
}
