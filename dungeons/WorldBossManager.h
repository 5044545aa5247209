#pragma once
// The world boss event (a BossEventManager): the server announces it with a
// start push ("times": seconds to the start), then pushes the boss's HP and a
// damage ranking. While the event is open a player of the entry level may go
// to the boss map (map 1005, type 8), walk to the boss, fight it (battle kind
// 6) and report the damage with "bossFinish"; a cool-down follows each
// report, whose end can be bought with coin2. The event is over when the boss
// falls or its time runs out, and players on the boss map go back where they
// came from.
//
// The screen stands on the HUD at z -1 with tag 881 only while the player is
// on map 1005. Its own parts: the entry level, the start banner, the buffs
// handed to every battle (bought with coin2, renewed with a cool-down's
// purchase), the battle's record in a report of a large share; the report
// that brings the boss down leaves at once.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dungeons/BossAction.h"
#include "dungeons/BossBuff.h"
#include "dungeons/BossEventManager.h"
#include "dungeons/BossInfo.h"
#include "dungeons/BossRank.h"
#include "engine/input/VxLayer.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
struct Notification;
}

// The event's class-level state, one set for the login.
struct WorldBossState : BossEventState {
  platform::Dict bossBuffs;
  bool hasBuffs = false;
};

// The start banner's part in the event, filled by the banner: every start
// push re-allows it, then offers it (isStart: the event opens at once); each
// tick of the start countdown updates or removes it.
struct WorldBossBannerLink {
  std::function<void()> resetThisTimeClose;
  std::function<void(bool isStart)> show;
};

class WorldBossManager : public BossEventManager<WorldBossManager, WorldBossState> {
 public:
  static constexpr std::int32_t kMapId = 1005;
  static constexpr std::int32_t kMapType = 8;
  static constexpr int kHudTag = 881;

  static constexpr int kBuffAlertTag = 456657;
  static constexpr int kRuleType = 4;

  // A report carries the battle record when the damage is above this share
  // of the boss's maximum HP.
  static constexpr double kRecordShare = 0.1;

  static constexpr std::string_view kTimePost = "ConnPost_BossInfo_time_setting_worldboss";
  static constexpr std::string_view kStartFightPost = "ConnPost_worldboss_system_start_fight";
  static constexpr std::string_view kTimeOutPost = "ConnPost_WorldBoss_timeOut";
  static constexpr std::string_view kDiePost = "ConnPost_worldboss_die";
  static constexpr const char* kBattleBackground = "sysbossfight";

  static constexpr BossEventRules kRules{
      .mapId = kMapId,
      .mapType = kMapType,
      .hudTag = kHudTag,
      .ruleType = kRuleType,
      .infoKind = BossInfo::kWorldBoss,
      .startPush = kConnPost_WorldBoss_Start,
      .hurtsPush = kConnPost_WorldBoss_Hurts,
      .rankPush = kConnPost_WorldBoss_Rank,
      .timePost = kTimePost,
      .startFightPost = kStartFightPost,
      .timeOutPost = kTimeOutPost,
      .diePost = kDiePost,
      .enterRequest = "bossEnter",
      .exitRequest = "bossExit",
      .startRequest = "bossStart",
      .finishRequest = "bossFinish",
      .coolTimesRequest = "bossCdTimes",
      .coolEndRequest = "bossCdEnd",
      .battleBackground = kBattleBackground,
      .coolPriceText = "world_boss_spend",
      .coolBoughtText = "boss_deduct_ok",
      .leaveAtOnceOnKill = true,
      .endRestartsLeave = true,
      .oneEntryAtATime = false,
      .dropRepliesOnRemove = true,
  };

  ~WorldBossManager() override = default;

  static WorldBossBannerLink& bannerLink();

  // The entry: from the daily panel, the start banner and checkStatus. The
  // player must be of the entry level.
  static void enterWorldBoss() { enterBoss(); }
  static bool checkWorldBossTouch() { return checkBossTouch(); }
  // A setting table exists and the player's level is at least
  // "enterBossLevel" (0 when the key is missing).
  static bool checkCanEnter();
  // Leaves the event and, from the boss map, returns to the previous map.
  static void quitWorldBoss() { quitBoss(); }
  // Stops the player's walk and drops the screen.
  static void removeWorldBoss() { removeBoss(); }
  static std::int32_t getStartTime() { return state().startCountdown; }

  // The buffs handed to every boss battle, replaced whole.
  static void addWorldBossBuffs(const platform::Value& buffs);
  static void updataWorldBossBuffs(const platform::Value& buffs);
  static void removeWorldBossBuffs();
  static platform::Value getWorldBossBuffs();

  void startFightWorldBoss() { startFight(); }
  void didStartFightWorldBoss() { didStartFight(); }
  void endFightWorldBoss() { endFight(); }
  void didFinishWorldBoss(const platform::Value& reply, const platform::Value& arg) {
    didFinishFight(reply, arg);
  }
  void showBuffTips() {}

  void doBossAddBuff();
  void runDoBossAddBuff();
  void endBossAddBuff(const platform::Value& reply, const platform::Value& arg);
  void canelDoBossAddBuff();

  // ---- The event's own steps (BossEventHooks).
  // Says why the player may not enter.
  static bool mayEnter();
  static void onStartPush(bool counting);
  static void onStartTick();
  static void onLeave() { removeWorldBossBuffs(); }
  static void onEntered(const platform::Value& data) { addWorldBossBuffs(platform::get(data, "buff")); }
  static void addToBattle(platform::Dict& boss);
  static void onCoolBought(const platform::Value& data) { updataWorldBossBuffs(platform::get(data, "buff")); }
  // The damage, with the battle's record when the share is large: as a
  // dictionary entry so that no text of it can be read as another parameter.
  static platform::Dict finishReport(std::int64_t damage);
};
