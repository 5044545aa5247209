#pragma once
// The guild boss event: the world boss event held for the members of one
// guild, on its own boss map (map 1006, type 9), with the same states, fight
// button, information panel, ranking, walk-to-the-boss battles (kind 6),
// damage reports and cool-downs, side by side with the world boss and never
// touching its state. The server starts it with "allyBossNotice" ("times":
// seconds to the start) and pushes the boss's HP ("allyBossHp") and a damage
// ranking ("allyBossRank"). Any guild member may enter, whatever his level;
// there is no start banner and there are no buffs. A report is always
// "hurt::<damage>" alone, and the report that brings the boss down ends the
// visit one second after its reply.
//
// The class keeps the event's state for the whole login (startAll to
// stopAll) and counts it down every second while the player is anywhere.
// The one instance is the boss map's screen: on the HUD at z -1 with tag 882
// only while the player is on map 1006, with the information panel, the
// ranking, the fight button and the back, rules and hide buttons. The boss
// figure (tag 8888) and the fire wall (tag 656456) stand on the map.
//
// The end of a cool-down is bought only while it runs: a price confirmed
// after the cool-down ended by itself sends nothing. Every report reply, a
// failed one too, clears the pending report.
//
// States: 0 none (no start push yet), 1 waiting (the start countdown runs),
// 2 open, 3 over.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "dungeons/BossAction.h"
#include "dungeons/BossInfo.h"
#include "dungeons/BossRank.h"
#include "engine/input/VxLayer.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
struct Notification;
}

// The guild event's class-level state, one set for the login.
struct UnionBossState {
  int bossState = 0;
  std::int32_t startCountdown = 0;
  bool isStartCounting = false;
  std::int32_t endCountdown = 0;
  bool isEndCounting = false;
  std::int32_t coolTime = 0;
  std::int32_t coolTotal = 0;
  bool isCooling = false;
  std::int32_t bossMonsterId = 0;
  std::int32_t bossLevel = 0;
  std::int64_t bossHp = 0;
  std::int64_t bossMaxHp = 0;
  std::int64_t lastHurt = 0;
  std::int64_t myHurt = 0;
  bool isBusy = false;
  bool isReporting = false;
  bool isCoolChecked = false;
  bool isEventAdded = false;
  double backgroundTime = 0;
};

class UnionBossManager : public VxLayer {
 public:
  static constexpr std::int32_t kMapId = 1006;
  static constexpr std::int32_t kMapType = 9;
  static constexpr int kHudTag = 882;
  static constexpr int kHudZ = -1;

  static constexpr int kStateNone = 0;
  static constexpr int kStateWaiting = 1;
  static constexpr int kStateOpen = 2;
  static constexpr int kStateOver = 3;

  static constexpr int kBackTag = 555;
  static constexpr int kRuleTag = 556;
  static constexpr int kHideTag = 557;
  static constexpr int kBossFigureTag = 8888;
  static constexpr int kFireWallTag = 656456;
  static constexpr int kCoolAlertTag = 878798;
  static constexpr int kDebugLabelTag = 54364364;
  static constexpr int kRuleType = 14;
  static constexpr int kRulePriority = -129;
  static constexpr int kBossFightType = 6;

  // The player stands at the boss within this distance (points).
  static constexpr float kBossReach = 30;
  // Seconds from the event's end to leaving the map.
  static constexpr double kQuitDelay = 1.0;

  static constexpr std::string_view kTimePost = "ConnPost_BossInfo_time_setting_unionboss";
  static constexpr std::string_view kStartFightPost = "ConnPost_system_start_fight";
  static constexpr std::string_view kTimeOutPost = "ConnPost_allyBoss_timeOut";
  static constexpr std::string_view kDiePost = "ConnPost_allyboss_die";

  static constexpr const char* kBackImage = "images/ui/worldboss/bt_back.png";
  static constexpr const char* kHideImage = "images/ui/worldboss/bt_hide.png";
  static constexpr const char* kFireFrames = "images/animations/fire/%d.png";
  static constexpr const char* kBattleBackground = "skyfight";

  static Ref<UnionBossManager> node() { return makeNode<UnionBossManager>(); }
  ~UnionBossManager() override;

  // ---- Class level.
  static UnionBossState& state();
  static int bossState() { return state().bossState; }
  // The screen, made (and kept) on first use; the one that exists, or null.
  static UnionBossManager* shared();
  static UnionBossManager* existing();

  // The game's start and end: the boss data and countdowns reset; the state
  // stays until the next start push.
  static void startAll();
  static void stopAll();
  // Observes the pushes and the application's background and foreground,
  // and starts the 1 s tick (once per startAll); removeEvent undoes it.
  static void addEvent();
  static void removeEvent();
  // The three guild boss pushes.
  static void acceptPost(const platform::Notification& note);
  // The 1 s tick: start countdown, end countdown, cool-down.
  static void checkSystemTime();
  static void enterBackground();
  static void enterForeground();

  // The entry: from the daily panel and the guild's action list.
  static void enterUnionBoss();
  // After every map load: on a type-9 map the screen shows (or the entry
  // runs); elsewhere it goes.
  static void checkStatus();
  // YES when taps may go to the back button and the HUD's main menu: NO only
  // while the event is open and the player stands within 30 points of the
  // boss on the boss map.
  static bool checkAllyBossTouch();
  // Leaves the event and, from the boss map, returns to the previous map.
  static void quitUnionBoss();
  // Stops the player's walk and drops the screen.
  static void removeUnionBoss();
  // A boss battle (kind 6) is under way.
  static bool checkFightSelector();
  // The centre of the boss map's object of that name in group "object"
  // (halved on the phone); (0, 0) when there is none.
  static CGPoint getObjectPosition(const std::string& name);

  // ---- The screen.
  // Sends "allyBossEnter" in states 1 and 2, unless one waits for its reply.
  void start();
  void didStart(const platform::Value& reply, const platform::Value& arg);
  void enterMap();
  // Unless it has a parent: visible, on the HUD at z -1 with tag 882.
  void checkRestart();

  void onEnter() override;
  void onExit() override;

  void showUi();
  void freeUi();
  void showSystemMenu();
  // Moves the ranking down when it would reach the top-right buttons.
  void keepRankClearOfMenu();
  void menuEvent(platform::Object* sender);
  void updateAction();
  void bossAction_waitting();
  void bossAction_fightting();
  void bossAction_cooling();
  void updateData(const platform::Notification& note);
  void showBossAnimation();
  void removeBossAnimation();
  void showFiveAnimation();
  void removeFire();

  void startFightAllyBoss();
  void didStartFightAllyBoss();
  void endFightAllyBoss();
  void didFinishAllyBoss(const platform::Value& reply, const platform::Value& arg);
  void endSystem();

  void checkCombatCool();
  void endCheckCombatCool(const platform::Value& reply, const platform::Value& arg);
  void startCombatCool(std::int32_t left, std::int32_t total);
  void startOverCombatCool();
  void runOverCombatCool();
  void endRunOverCombatCool(const platform::Value& reply, const platform::Value& arg);
  void canelOverCombatCool();

  // A debugging label of the last damage; nothing calls it.
  void debug_showHurt(std::int64_t hurt);

  BossInfo* bossInfo() const { return bossInfo_.get(); }
  BossRank* bossRank() const { return bossBank_.get(); }
  BossAction* bossAction() const { return bossAction_.get(); }
  // The one-shot leave after the event's end is pending.
  bool isQuitPending() const { return quitTimer_ != 0; }

 private:
  void onStartFightPost(const platform::Notification& note);
  void onOverCoolPost(const platform::Notification& note);
  void onStartFightButton(const platform::Notification& note);
  void onEndPost(const platform::Notification& note);
  void cancelDelayedCalls();

  Ref<BossInfo> bossInfo_;
  Ref<BossRank> bossBank_;
  Ref<BossAction> bossAction_;
  std::uint64_t quitTimer_ = 0;
  bool isEntering_ = false;
};
