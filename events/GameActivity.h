#pragma once
// The activities of the server list ("activity", one record a server
// activity: "id", "type", "name", "info", "bg", "cmd", "condition") and the
// two ways the activity window opens by itself. The class holds no
// activities: each query reads the server list anew. Record types: 2 a tab of
// the activity window, 3 the offer window, 4 both (a record of type 4
// answers every type query).
//
// The luck check (does the player have draws left today? then the window
// opens on the luck draw) runs 2.0 s after play starts, unless play ended
// before or the player is on a chapter, and when the HUD refreshes a level-5
// player's head, at most once a character and day there.
//
// One shared instance from shared() until stopAll(). Main thread only.

#include <cstdint>
#include <functional>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

class GameActivity : public platform::Object {
 public:
  static constexpr std::int64_t kTabType = 2;
  static constexpr std::int64_t kOfferType = 3;
  static constexpr std::int64_t kEveryWhereType = 4;
  static constexpr double kStartCheckDelay = 2.0;
  static constexpr std::int32_t kLuckLevel = 5;
  static constexpr std::int64_t kSecondsPerDay = 86400;

  // Made on first call and kept until stopAll.
  static GameActivity* shared();
  // Cancels a start check that has not run yet and releases the instance.
  static void stopAll();

  // The luck check: asks the server for today's draws and opens the window
  // on the luck draw when some remain. Filled by the events' installer (the
  // luck draw's check); empty by default, when checks do nothing. luckCheck
  // is the one installed.
  using LuckCheck = std::function<void()>;
  static void setLuckCheck(LuckCheck check);
  static const LuckCheck& luckCheck();

  ~GameActivity() override;

  // Play started: doShowStartActivity once, kStartCheckDelay seconds later
  // (a second call while one waits replaces it).
  void checkStartActivity();
  // The luck check, unless the player is on a chapter map.
  void doShowStartActivity();
  // The HUD refreshed the head of a level-5 player: the luck check, at most
  // once for each character and server day.
  void checkLevelLuck();

  // Every record whose "type" is `type` or 4, in server order.
  platform::List getActivityByType(std::int64_t type) const;
  // The first record whose "type" is `type` or 4 and whose "id" is
  // `activityId`; null when the id is 0 or none matches.
  platform::Value getActivity(std::int64_t type, std::int64_t activityId) const;
  // YES when that record's "condition" is "vip:<level>" and the player's VIP
  // level is below <level>; NO otherwise (no record, another condition, a
  // level that is not a number).
  bool checkActivityCondition(std::int64_t type, std::int64_t activityId) const;

  bool isStartCheckPending() const { return startTimer_ != 0; }

 private:
  void cancelStartCheck();

  platform::RunLoop::TimerId startTimer_ = 0;
  // The character and server day of the last level-5 check.
  std::int32_t levelLuckPlayer_ = 0;
  std::int64_t levelLuckDay_ = -1;
};
