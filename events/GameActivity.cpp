/*
 * Decides when the luck check runs and answers queries on the server's activity records.
 * checkStartActivity arms a one-shot timer that leads to doShowStartActivity, while checkLevelLuck
 * goes through a gate of player and day; both end in runLuckCheck, which does nothing until a
 * check is installed. The installed check lives apart from the shared instance, so stopAll leaves
 * it in place.
 */
#include "events/GameActivity.h"

#include <string>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "net/GameConnection.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakRef.h"

namespace {

Ref<GameActivity>& sharedActivity() {
  static Ref<GameActivity> activity;
  return activity;
}

GameActivity::LuckCheck& installedLuckCheck() {
  static GameActivity::LuckCheck check;
  return check;
}

void runLuckCheck() {
  // A copy: the check may replace the installed one while it runs.
  const GameActivity::LuckCheck check = installedLuckCheck();
  if (check) check();
}

bool matchesType(const platform::Value& record, std::int64_t type) {
  const std::int64_t recordType = platform::int64Value(platform::get(record, "type"));
  return recordType == type || recordType == GameActivity::kEveryWhereType;
}

}  // namespace

GameActivity* GameActivity::shared() {
  Ref<GameActivity>& activity = sharedActivity();
  if (!activity) activity = platform::make<GameActivity>();
  return activity.get();
}

void GameActivity::stopAll() {
  // The slot is emptied first, so a later shared() builds a fresh instance. The explicit cancel
  // matters when another holder keeps the old one alive and its destructor does not run yet.
  Ref<GameActivity> activity = std::exchange(sharedActivity(), nullptr);
  if (activity) activity->cancelStartCheck();
}

void GameActivity::setLuckCheck(LuckCheck check) { installedLuckCheck() = std::move(check); }

const GameActivity::LuckCheck& GameActivity::luckCheck() { return installedLuckCheck(); }

GameActivity::~GameActivity() { cancelStartCheck(); }

void GameActivity::cancelStartCheck() {
  if (startTimer_ != 0) platform::RunLoop::main().cancelTimer(startTimer_);
  startTimer_ = 0;
}

void GameActivity::checkStartActivity() {
  cancelStartCheck();
  platform::WeakRef<GameActivity> weak(this);
  startTimer_ = platform::RunLoop::main().scheduleTimer(kStartCheckDelay, false, [weak] {
    Ref<GameActivity> self = weak.lock();
    if (!self) return;
    // The timer has fired and its id is spent: isStartCheckPending must read false, and a later
    // cancel must not pass the old id on.
    self->startTimer_ = 0;
    self->doShowStartActivity();
  });
}

void GameActivity::doShowStartActivity() {
  // Asked when the delay is over, not when the timer is set; a check skipped here is not scheduled
  // again.
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  runLuckCheck();
}

void GameActivity::checkLevelLuck() {
  GameConnection& link = GameConnection::share();
  const std::int32_t player = link.currentPlayerId();
  // Whole days of server time: 172799 s falls on day 1, 172800 s on day 2.
  const std::int64_t day = link.server_time() / kSecondsPerDay;
  if (player == levelLuckPlayer_ && day == levelLuckDay_) return;
  // Stored before the check runs, so a call made from within it returns at once.
  levelLuckPlayer_ = player;
  levelLuckDay_ = day;
  runLuckCheck();
}

platform::List GameActivity::getActivityByType(std::int64_t type) const {
  platform::List found;
  for (const platform::Value& record : GameConnection::share().getAllActivity()) {
    if (matchesType(record, type)) found.push_back(record);
  }
  return found;
}

platform::Value GameActivity::getActivity(std::int64_t type, std::int64_t activityId) const {
  if (activityId == 0) return platform::Value();
  for (const platform::Value& record : GameConnection::share().getAllActivity()) {
    if (matchesType(record, type) && platform::int64Value(platform::get(record, "id")) == activityId) {
      return record;
    }
  }
  return platform::Value();
}

bool GameActivity::checkActivityCondition(std::int64_t type, std::int64_t activityId) const {
  const platform::Value record = getActivity(type, activityId);
  if (record.is_null()) return false;
  const std::vector<std::string> parts =
      platform::split(platform::stringValue(platform::get(record, "condition")), ':');
  // "vip:5" has two parts and holds at VIP level 4 but not at 5; "vip" alone fails on the number
  // of parts.
  if (parts.size() != 2 || parts[0] != "vip") return false;
  return GameConfigure::shared().getPlayerVipLevel() < platform::intValueOfText(parts[1]);
}
