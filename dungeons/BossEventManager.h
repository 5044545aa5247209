#pragma once
// The boss event both the world boss and the guild boss are: the server
// announces the event with a start push ("times": seconds to the start), then
// pushes the boss's HP and a damage ranking. While the event is open a player
// who may enter goes to the event's boss map, walks to the boss, fights it
// (battle kind 6) and reports the damage; a cool-down follows each report,
// whose end can be bought with coin2. The event is over when the boss falls
// or its time runs out, and players on the boss map go back where they came
// from.
//
// The class keeps the event's state for the whole login (startAll to
// stopAll) and counts it down every second while the player is anywhere.
// The one instance is the boss map's screen: on the HUD at z -1 with the
// event's tag only while the player is on the boss map, with the information
// panel, the ranking, the fight button and the back, rules and hide buttons.
// The boss figure (tag 8888) and the fire wall (tag 656456) stand on the map.
//
// BossEventManager<Event, State> holds the whole event once; an event
// (WorldBossManager, UnionBossManager) derives from it and gives its
// differences as data, its `kRules`, and as a few hooks it may hide (see
// BossEventHooks). The definitions are in BossEventManagerImpl.h, which only
// the two events' sources include, each instantiating its own.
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

// The state an event keeps for the login, one set per event.
struct BossEventState {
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

// What sets one event apart, as data.
struct BossEventRules {
  std::int32_t mapId = 0;
  std::int32_t mapType = 0;
  int hudTag = 0;
  int ruleType = 0;
  int infoKind = 0;  // BossInfo's kind
  // The server's pushes.
  std::string_view startPush;
  std::string_view hurtsPush;
  std::string_view rankPush;
  // The posts the event makes to its screen and panels.
  std::string_view timePost;
  std::string_view startFightPost;
  std::string_view timeOutPost;
  std::string_view diePost;
  // The requests.
  const char* enterRequest = "";
  const char* exitRequest = "";
  const char* startRequest = "";
  const char* finishRequest = "";
  const char* coolTimesRequest = "";
  const char* coolEndRequest = "";
  // The battle's background, and the texts of the cool-down's price and of
  // its purchase.
  const char* battleBackground = "";
  const char* coolPriceText = "";
  const char* coolBoughtText = "";
  // Leaving: a report that brings the boss down leaves at once (otherwise
  // after kQuitDelay, like the event's end); a later end restarts the
  // pending leave's delay (otherwise the first one stands).
  bool leaveAtOnceOnKill = false;
  bool endRestartsLeave = false;
  // Only one entry request at a time.
  bool oneEntryAtATime = false;
  // Taking the screen down drops the replies still on their way to it.
  bool dropRepliesOnRemove = false;
};

// The hooks an event may hide with its own (static dispatch: the base calls
// Event::hook). The defaults add nothing.
struct BossEventHooks {
  // Whether the player may enter; says why not when he may not.
  static bool mayEnter() { return true; }
  // The start push arrived (counting: the start is still ahead); the start
  // countdown ticked.
  static void onStartPush(bool /*counting*/) {}
  static void onStartTick() {}
  // The player leaves the event, or the login ends.
  static void onLeave() {}
  // The entry's reply data, the battle's description, the cool-down
  // purchase's reply data.
  static void onEntered(const platform::Value& /*data*/) {}
  static void addToBattle(platform::Dict& /*boss*/) {}
  static void onCoolBought(const platform::Value& /*data*/) {}
  // The damage the last battle did to the boss (the battle is still the
  // fight manager's).
  static inline std::int64_t battleDamage(std::int32_t monsterId);
};

template <class Event, class State>
class BossEventManager : public VxLayer, public BossEventHooks {
 public:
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
  static constexpr int kRulePriority = -129;

  // The player stands at the boss within this distance (points).
  static constexpr float kBossReach = 30;
  // Seconds from the event's end to leaving the map.
  static constexpr double kQuitDelay = 1.0;

  static constexpr const char* kBackImage = "images/ui/worldboss/bt_back.png";
  static constexpr const char* kHideImage = "images/ui/worldboss/bt_hide.png";
  static constexpr const char* kFireFrames = "images/animations/fire/%d.png";

  static Ref<Event> node() { return makeNode<Event>(); }
  ~BossEventManager() override;

  // ---- Class level.
  static State& state();
  static int bossState() { return state().bossState; }
  // The screen, made (and kept) on first use; the one that exists, or null.
  static Event* shared();
  static Event* existing();

  // The game's start and end: the boss data and countdowns reset; the state
  // stays until the next start push.
  static void startAll();
  static void stopAll();
  // Observes the pushes and the application's background and foreground,
  // and starts the 1 s tick (once per startAll); removeEvent undoes it.
  static void addEvent();
  static void removeEvent();
  // The event's three pushes.
  static void acceptPost(const platform::Notification& note);
  // The 1 s tick: start countdown, end countdown, cool-down.
  static void checkSystemTime();
  static void enterBackground();
  static void enterForeground();

  // After every map load: on the boss map's type the screen shows (or the
  // entry runs); elsewhere it goes.
  static void checkStatus();
  // A boss battle (kind 6) is under way.
  static bool checkFightSelector();
  // The centre of the boss map's object of that name in group "object"
  // (halved on the phone); (0, 0) when there is none.
  static CGPoint getObjectPosition(const std::string& name);
  // The cool-down in seconds for a reported damage.
  static std::int32_t coolDownForHurt(std::int64_t hurt);

  // ---- The screen.
  // Sends the entry request in states 1 and 2.
  void start();
  void didStart(const platform::Value& reply, const platform::Value& arg);
  void enterMap();
  // Unless it has a parent: visible, on the HUD at z -1 with the event's tag.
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
  BossRank* bossRank() const { return bossRank_.get(); }
  BossAction* bossAction() const { return bossAction_.get(); }
  // The one-shot leave after the event's end is pending.
  bool isQuitPending() const { return quitTimer_ != 0; }

 protected:
  // The entry (from the daily panel, the banner, the guild's action list and
  // checkStatus), the taps' guard, the leave and the screen's removal, and
  // the battle's steps; each event names them its own way.
  static void enterBoss();
  // YES when taps may go to the back button and the HUD's main menu: NO only
  // while the event is open and the player stands within 30 points of the
  // boss on the boss map.
  static bool checkBossTouch();
  static void quitBoss();
  static void removeBoss();
  void startFight();
  void didStartFight();
  void endFight();
  void didFinishFight(const platform::Value& reply, const platform::Value& arg);
  // A toast of what the battle just reported did: its damage, the player's
  // damage in all and his place in the ranking ("d" of the report's reply).
  static void showBattleDamage(const platform::Value& reply);

 private:
  void onStartFightPost(const platform::Notification& note);
  void onOverCoolPost(const platform::Notification& note);
  void onStartFightButton(const platform::Notification& note);
  void onEndPost(const platform::Notification& note);
  void cancelDelayedCalls();

  Ref<BossInfo> bossInfo_;
  Ref<BossRank> bossRank_;
  Ref<BossAction> bossAction_;
  std::uint64_t quitTimer_ = 0;
  bool isEntering_ = false;
};
