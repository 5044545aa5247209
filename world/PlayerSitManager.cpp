/*
 * Runs the own player's sitting on a one-second timer, which first counts idle time until the
 * player sits down and then counts down the sit time left and refreshes the panel. start adds the
 * listeners and works out whether sitting is unlocked; the timer begins only once it is, which may
 * be at a later level-up. startSit and stopSit change the manager's flag, the player's state and
 * the panel together and tell the server. Pushes carry the running total of a sitting, so
 * totalExp_ remembers what has already been added to the stored experience.
 */
#include "world/PlayerSitManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Value.h"
#include "ui/AlertManager.h"
#include "world/PlayerSit.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"
#include "world/WorldMap.h"

namespace {

Ref<PlayerSitManager>& sitManagerInstance() {
  static Ref<PlayerSitManager> shared;
  return shared;
}

// Sitting is unlocked for the player; outlives the instance until stopAll.
bool& unlocked() {
  static bool flag = false;
  return flag;
}

float settingFloat(const GameRecord& settings, std::string_view key) {
  if (!settings) return 0;
  const double value = platform::floatValue(platform::get(*settings, key));
  return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// A float setting as a whole number of seconds, kept inside the int range.
std::int32_t wholeSeconds(float value) {
  // The negated test sends NaN to 0 together with zero and negative values; 90.7 becomes 90.
  if (!(value > 0)) return 0;
  // As a float the int maximum rounds up to 2147483648, so this stops every value that the cast
  // below could not hold.
  if (value >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

RolePlayer* ownPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

std::int32_t ownPlayerState() {
  RolePlayer* player = ownPlayer();
  return player ? player->state() : 0;
}

// The experience display of the function bar follows the stored experience.
void refreshExperience() { GameConnection::post(kConnPost_updatePlayerInfo); }

}  // namespace

PlayerSitManager* PlayerSitManager::shared() {
  if (!sitManagerInstance()) {
    sitManagerInstance() = make<PlayerSitManager>();
    // Read once per instance: changed settings take effect only after stopAll and a new shared().
    sitManagerInstance()->readSettings();
  }
  return sitManagerInstance().get();
}

PlayerSitManager* PlayerSitManager::existing() { return sitManagerInstance().get(); }

void PlayerSitManager::stopAll() {
  // The shared reference is dropped first, so existing() already gives null while the rest is
  // undone; the local one keeps the manager alive for that.
  if (Ref<PlayerSitManager> manager = sitManagerInstance()) {
    sitManagerInstance().reset();
    manager->stopTimer();
    GameConnection::removePostTarget(manager.get());
    GameConnection::freeRequest(manager.get());
    manager->listening_ = false;
  }
  // The flag and the panel live outside the instance, so they are reset even when there is none.
  unlocked() = false;
  PlayerSit::hide();
}

bool PlayerSitManager::isCanSit() {
  GameConfigure& store = GameConfigure::shared();
  if (store.isPlayerOnChapter()) return false;
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  // Without settings the level needed is 0, which leaves the chapter test as the only bar.
  const std::int64_t beginLevel = settings ? platform::intValue(platform::get(*settings, "sitBeginLevel")) : 0;
  return store.getPlayerLevel() >= beginLevel;
}

bool PlayerSitManager::isUnlocked() { return unlocked(); }

PlayerSitManager::~PlayerSitManager() {
  if (checkTimer_ != 0) platform::RunLoop::main().cancelTimer(checkTimer_);
  GameConnection::freeRequest(this);
}

void PlayerSitManager::readSettings() {
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  sitExpPerTime_ = settingFloat(settings, "sitExpPerTime");
  sitTimeMax_ = settingFloat(settings, "sitTimeMax");
}

void PlayerSitManager::start() {
  // A second start must not register the same listeners again; checkStart guards the timer in the
  // same way through checkTimer_.
  if (!listening_) {
    GameConnection::addPost(kConnPost_playerSit, this, VX_SEL(PlayerSitManager::onPlayerSitTimerExp));
    GameConnection::addPost(kConnPost_updatePlayerUpLevel, this, VX_SEL(PlayerSitManager::checkUpLevelCanSit));
    listening_ = true;
  }
  unlocked() = isCanSit();
  checkStart();
}

void PlayerSitManager::checkUpLevelCanSit(const platform::Notification&) {
  // Until sitting is unlocked, each level-up tests again, and the one that passes starts the
  // timer. After that, level-ups change nothing here.
  if (unlocked()) return;
  unlocked() = isCanSit();
  checkStart();
}

void PlayerSitManager::checkStart() {
  if (!unlocked() || checkTimer_ != 0) return;
  if (ownPlayerState() == 1) {
    // The server restored a sitting player: ask how far the sitting got.
    setIsInSitting(true);
    // The reply replaces the full allowance set just above with the server's time left; until then
    // the countdown runs from the full allowance.
    getOnlineSitExp();
  } else {
    setIsInSitting(false);
  }
  // The timer holds the manager only weakly: stopAll cancels it.
  platform::WeakRef<PlayerSitManager> self(this);
  checkTimer_ = platform::RunLoop::main().scheduleTimer(1.0, true, [self] {
    if (Ref<PlayerSitManager> manager = self.lock()) manager->checkSitCount();
  });
}

void PlayerSitManager::stopTimer() {
  if (checkTimer_ != 0) platform::RunLoop::main().cancelTimer(checkTimer_);
  checkTimer_ = 0;
}

void PlayerSitManager::setIsInSitting(bool sitting) {
  isInSitting_ = sitting;
  // Each sitting begins with the full allowance, and standing up leaves 0.
  endSitTime_ = sitting ? wholeSeconds(sitTimeMax_) : 0;
}

bool PlayerSitManager::checkCanSitOnGame() const {
  RolePlayer* player = ownPlayer();
  // A walk whose path is still sought counts as running: the figure runs as
  // soon as the path comes back, and sitting down would cancel the walk.
  if (!player || player->state() != 0 || player->isRunning() || player->isSeekingPath()) return false;
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (gameworld::askHook(hooks.isFishing, false)) return false;
  if (WorldMap::isShow()) return false;
  if (gameui::AlertManager::hasAlertShared()) return false;
  if (gameworld::askHook(hooks.isFighting, false)) return false;
  if (gameworld::askHook(hooks.isTaskTalking, false)) return false;
  return !isInSitting_;
}

void PlayerSitManager::checkSitCount() {
  Ref<PlayerSitManager> keep(this);
  if (isInSitting_) {
    // Reaching 0 does not end the sitting here and the count goes on below it; the test only keeps
    // the decrement from overflowing.
    if (endSitTime_ > std::numeric_limits<std::int32_t>::min()) --endSitTime_;
    PlayerSit::update();
    return;
  }
  if (!checkCanSitOnGame()) {
    // Being busy for a single tick starts the count over, so it measures unbroken idle time.
    timerCount_ = 0;
    return;
  }
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (gameworld::askHook(hooks.isTaskTalking, false) || gameworld::askHook(hooks.isUnionPracticeShown, false)) {
    // The comparison is strict: with a setting of 10 and a count from 0, eleven idle ticks raise
    // the count to 11 and the twelfth sits the player down.
    timerCount_ = 0;
  } else if (static_cast<float>(timerCount_) > sitExpPerTime_) {
    startSit();
  } else {
    ++timerCount_;
  }
}

void PlayerSitManager::startSit() {
  // Below the sitting level (or inside a chapter) the sit button sits
  // nobody down: no timer would count the sitting nor refresh its panel.
  if (!unlocked()) return;
  Ref<PlayerSitManager> keep(this);
  RolePlayer* player = ownPlayer();
  if (player) player->stopMoveAndTask();
  gameworld::callHook(gameworld::worldHooks().stopTask);
  // Tested only after the stops above, so a call during a sitting still ends a walk or task but
  // does not begin the sitting again or repeat the request.
  if (isInSitting_) return;
  if (RoleManager* roles = RoleManager::existing()) roles->stopMovePlayer();
  // The order matters: the panel reads the time left as it builds its texts, and PlayerSit::show
  // makes a panel only for a player already in state 1.
  setIsInSitting(true);
  if (player) player->setState(1);
  PlayerSit::show();
  GameConnection::request("startSit", std::string_view{}, nullptr, GameReplyCall());
}

void PlayerSitManager::stopSit() {
  if (!unlocked()) return;
  Ref<PlayerSitManager> keep(this);
  if (isInSitting_) {
    setIsInSitting(false);
    if (RolePlayer* player = ownPlayer()) player->setState(0);
    GameConnection::request("stopSit", std::string_view{}, nullptr, GameReplyCall());
    PlayerSit::hide();
  }
  // Cleared even when nobody was sitting, so any call while unlocked also restarts the idle count.
  timerCount_ = 0;
  totalExp_ = 0;
}

void PlayerSitManager::getOnlineSitExp() {
  GameConnection::request("onlineSitExp", std::string_view{}, this,
                          VX_SEL(PlayerSitManager::didGetOnlineSitExp));
}

void PlayerSitManager::didGetOnlineSitExp(const platform::Value& reply, const platform::Value&) {
  // A refused or malformed reply changes nothing, so the sitting goes on with the full allowance
  // set in checkStart.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const platform::Value& data = platform::get(reply, "d");
  if (!data.is_object()) return;
  Ref<PlayerSitManager> keep(this);
  // This is the base for later pushes: the stored experience is taken whole from "exp" below, so
  // only gains beyond "addExp" may still be added.
  totalExp_ = static_cast<std::int32_t>(platform::intValue(platform::get(data, "addExp")));
  endSitTime_ = static_cast<std::int32_t>(platform::intValue(platform::get(data, "canSitTime")));
  GameConfigure::shared().setPlayerExp(static_cast<std::int32_t>(platform::intValue(platform::get(data, "exp"))));
  if (endSitTime_ > 0) {
    PlayerSit::show();
    return;
  }
  // No sit time left: the player stands up, and the server hears so.
  setIsInSitting(true);
  // Relies on the flag set just above, because stopSit sends its request and hides the panel only
  // during a sitting. It also clears the total stored from this reply.
  stopSit();
  refreshExperience();
  if (RolePlayer* player = ownPlayer()) player->setState(0);
  if (RoleManager* roles = RoleManager::existing()) roles->stopMovePlayer();
}

void PlayerSitManager::onPlayerSitTimerExp(const platform::Notification& note) {
  // A push that comes while the player stands (a late one after standing up)
  // belongs to no sitting: counting it would add its whole total again.
  if (!isInSitting_) return;
  if (!note.value.is_object()) return;
  const platform::Value& exp = platform::get(note.value, "exp");
  // A missing value must not be read as 0, which would take the sitting's earnings off the stored
  // experience again.
  if (exp.is_null()) return;
  const std::int64_t total = platform::intValue(exp);
  GameConfigure& store = GameConfigure::shared();
  // Adds only what is new: with 1000 stored and 30 already counted, a push of 50 gives 1020, and
  // the same push again adds nothing. The sum is made in 64 bits so that the clamp below sees the
  // true value.
  const std::int64_t next = static_cast<std::int64_t>(store.getPlayerExp()) + total - totalExp_;
  store.setPlayerExp(static_cast<std::int32_t>(
      std::clamp<std::int64_t>(next, 0, std::numeric_limits<std::int32_t>::max())));
  totalExp_ = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  refreshExperience();
}
