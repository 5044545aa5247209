#pragma once
// Sitting: a player who stands idle on the map sits down by himself and earns
// experience while he sits. The manager counts the idle seconds, sits the
// player down and stands him up, tells the server ("startSit", "stopSit"),
// asks for a sitting the server restored ("onlineSitExp") and applies the
// experience the server pushes ("ConnPost_playerSit").

#include <cstdint>

#include "net/GameConnection.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

class PlayerSitManager : public platform::Object {
 public:
  // The manager, made on first use; reads "sitExpPerTime" and "sitTimeMax".
  static PlayerSitManager* shared();
  static PlayerSitManager* existing();
  // Game end: the timer and the registrations stop, the manager goes, the
  // unlock flag is cleared and the panel hidden.
  static void stopAll();
  // NO inside a chapter; else whether the player's level reaches "sitBeginLevel".
  static bool isCanSit();
  // Whether sitting is unlocked for the player (kept apart from the instance).
  static bool isUnlocked();

  ~PlayerSitManager() override;

  // Game start: listens for the pushes and level-ups, unlocks and checks.
  void start();
  // Sits down now (the sit button, the idle counter); nothing while sitting
  // is locked.
  void startSit();
  // Stands up (walking, map changes, the guild's team battles); nothing
  // while sitting is locked.
  void stopSit();

  void getOnlineSitExp();
  void didGetOnlineSitExp(const platform::Value& reply, const platform::Value& arg);
  void onPlayerSitTimerExp(const platform::Notification& note);
  void checkUpLevelCanSit(const platform::Notification& note);
  void checkStart();
  // One second of the timer.
  void checkSitCount();
  // Whether the player may sit now (a player who stands still, free).
  bool checkCanSitOnGame() const;
  void stopTimer();

  bool isInSitting() const { return isInSitting_; }
  // YES also sets endSitTime to "sitTimeMax", NO sets it to 0.
  void setIsInSitting(bool sitting);
  std::int32_t totalExp() const { return totalExp_; }
  void setTotalExp(std::int32_t exp) { totalExp_ = exp; }
  std::int32_t endSitTime() const { return endSitTime_; }
  void setEndSitTime(std::int32_t seconds) { endSitTime_ = seconds; }
  std::int32_t timerCount() const { return timerCount_; }
  bool isTimerRunning() const { return checkTimer_ != 0; }

  // The settings read when the manager was made.
  float sitExpPerTime() const { return sitExpPerTime_; }
  float sitTimeMax() const { return sitTimeMax_; }

 private:
  void readSettings();

  bool isInSitting_ = false;
  platform::RunLoop::TimerId checkTimer_ = 0;
  std::int32_t timerCount_ = 0;
  std::int32_t totalExp_ = 0;
  std::int32_t endSitTime_ = 0;
  float sitExpPerTime_ = 0;
  float sitTimeMax_ = 0;
  bool listening_ = false;
};
