#pragma once
// The world boss event. The server announces it with a start push ("times":
// seconds to the start), then pushes the boss's HP and a damage ranking.
// While the event is open a player of the entry level may go to the boss map
// (map 1005, type 8), walk to the boss, fight it (battle kind 6) and report
// the damage with "bossFinish"; a cool-down follows each report, whose end
// can be bought with coin2. The event is over when the boss falls or its time
// runs out, and players on the boss map go back where they came from.
//
// The class keeps the event's state for the whole login (startAll to
// stopAll) and counts it down every second while the player is anywhere.
// The one instance is the boss map's screen: on the HUD at z -1 with tag 881
// only while the player is on map 1005, with the information panel, the
// ranking, the fight button and the back, rules and hide buttons. The boss
// figure (tag 8888) and the fire wall (tag 656456) stand on the map.
//
// States: 0 none (no start push yet), 1 waiting (the start countdown runs),
// 2 open, 3 over.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dungeons/BossAction.h"
#include "dungeons/BossBuff.h"
#include "dungeons/BossInfo.h"
#include "dungeons/BossRank.h"
#include "engine/input/VxLayer.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
struct Notification;
}

// The event's class-level state, one set for the login.
struct WorldBossState {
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
  platform::Dict bossBuffs;
  bool hasBuffs = false;
  bool isBusy = false;
  bool isReporting = false;
  bool isCoolChecked = false;
  bool isEventAdded = false;
  double backgroundTime = 0;
};

// The start banner's part in the event, filled by the banner: every start
// push re-allows it, then offers it (isStart: the event opens at once); each
// tick of the start countdown updates or removes it.
struct WorldBossBannerLink {
  std::function<void()> resetThisTimeClose;
  std::function<void(bool isStart)> show;
};

class WorldBossManager : public VxLayer {
 public:
  static constexpr std::int32_t kMapId = 1005;
  static constexpr std::int32_t kMapType = 8;
  static constexpr int kHudTag = 881;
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
  static constexpr int kBuffAlertTag = 456657;
  static constexpr int kDebugLabelTag = 54364364;
  static constexpr int kRuleType = 4;
  static constexpr int kRulePriority = -129;

  // The player stands at the boss within this distance (points).
  static constexpr float kBossReach = 30;
  // A report carries the battle record when the damage is above this share
  // of the boss's maximum HP.
  static constexpr double kRecordShare = 0.1;
  // Seconds from the event's end to leaving the map.
  static constexpr double kQuitDelay = 1.0;

  static constexpr std::string_view kTimePost = "ConnPost_BossInfo_time_setting_worldboss";
  static constexpr std::string_view kStartFightPost = "ConnPost_worldboss_system_start_fight";
  static constexpr std::string_view kTimeOutPost = "ConnPost_WorldBoss_timeOut";
  static constexpr std::string_view kDiePost = "ConnPost_worldboss_die";

  static constexpr const char* kBackImage = "images/ui/worldboss/bt_back.png";
  static constexpr const char* kHideImage = "images/ui/worldboss/bt_hide.png";
  static constexpr const char* kFireFrames = "images/animations/fire/%d.png";
  static constexpr const char* kBattleBackground = "sysbossfight";

  static Ref<WorldBossManager> node() { return makeNode<WorldBossManager>(); }
  ~WorldBossManager() override;

  // ---- Class level.
  static WorldBossState& state();
  static WorldBossBannerLink& bannerLink();
  static int bossState() { return state().bossState; }
  // The screen, made (and kept) on first use; the one that exists, or null.
  static WorldBossManager* shared();
  static WorldBossManager* existing();

  // The game's start and end: the boss data and countdowns reset; the state
  // stays until the next start push.
  static void startAll();
  static void stopAll();
  // Observes the pushes and the application's background and foreground,
  // and starts the 1 s tick (once per startAll); removeEvent undoes it.
  static void addEvent();
  static void removeEvent();
  // The three boss pushes.
  static void acceptPost(const platform::Notification& note);
  // The 1 s tick: start countdown, end countdown, cool-down.
  static void checkSystemTime();
  static void enterBackground();
  static void enterForeground();

  // The entry: from the daily panel, the start banner and checkStatus.
  static void enterWorldBoss();
  // After every map load: on a type-8 map the screen shows (or the entry
  // runs); elsewhere it goes.
  static void checkStatus();
  // YES when taps may go to the back button and the HUD's main menu: NO only
  // while the event is open and the player stands within 30 points of the
  // boss on the boss map.
  static bool checkWorldBossTouch();
  // A setting table exists and the player's level is at least
  // "enterBossLevel" (0 when the key is missing).
  static bool checkCanEnter();
  // Leaves the event and, from the boss map, returns to the previous map.
  static void quitWorldBoss();
  // Stops the player's walk and drops the screen.
  static void removeWorldBoss();
  static std::int32_t getStartTime() { return state().startCountdown; }
  // A boss battle (kind 6) is under way.
  static bool checkFightSelector();
  // The centre of the boss map's object of that name in group "object"
  // (halved on the phone); (0, 0) when there is none.
  static CGPoint getObjectPosition(const std::string& name);

  // The buffs handed to every boss battle, replaced whole.
  static void addWorldBossBuffs(const platform::Value& buffs);
  static void updataWorldBossBuffs(const platform::Value& buffs);
  static void removeWorldBossBuffs();
  static platform::Value getWorldBossBuffs();

  // The cool-down in seconds for a reported damage.
  static std::int32_t coolDownForHurt(std::int64_t hurt);

  // ---- The screen.
  // Sends "bossEnter" in states 1 and 2.
  void start();
  void didStart(const platform::Value& reply, const platform::Value& arg);
  void enterMap();
  // Unless it has a parent: visible, on the HUD at z -1 with tag 881.
  void checkRestart();

  void onEnter() override;
  void onExit() override;

  void showUi();
  void freeUi();
  void showSystemMenu();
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

  void startFightWorldBoss();
  void didStartFightWorldBoss();
  void endFightWorldBoss();
  void didFinishWorldBoss(const platform::Value& reply, const platform::Value& arg);
  void endSystem();

  void checkCombatCool();
  void endCheckCombatCool(const platform::Value& reply, const platform::Value& arg);
  void startCombatCool(std::int32_t left, std::int32_t total);
  void startOverCombatCool();
  void runOverCombatCool();
  void endRunOverCombatCool(const platform::Value& reply, const platform::Value& arg);
  void canelOverCombatCool();
  void showBuffTips() {}

  void doBossAddBuff();
  void runDoBossAddBuff();
  void endBossAddBuff(const platform::Value& reply, const platform::Value& arg);
  void canelDoBossAddBuff();

  // A debugging label of the last damage; nothing calls it.
  void debug_showHurt(std::int64_t hurt);

  BossInfo* bossInfo() const { return bossInfo_.get(); }
  BossRank* bossRank() const { return bossRank_.get(); }
  BossAction* bossAction() const { return bossAction_.get(); }

 private:
  void onStartFightPost(const platform::Notification& note);
  void onOverCoolPost(const platform::Notification& note);
  void onStartFightButton(const platform::Notification& note);
  void onEndPost(const platform::Notification& note);
  void cancelDelayedCalls();
  void keepRankClearOfMenu();

  Ref<BossInfo> bossInfo_;
  Ref<BossRank> bossRank_;
  Ref<BossAction> bossAction_;
  Ref<BossBuff> bossBuff_;
  std::uint64_t quitTimer_ = 0;
};
