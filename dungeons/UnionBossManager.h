#pragma once
// The guild boss event (a BossEventManager): the world boss event held for
// the members of one guild, on its own boss map (map 1006, type 9), with the
// same states, fight button, information panel, ranking, walk-to-the-boss
// battles (kind 6), damage reports and cool-downs, side by side with the
// world boss and never touching its state. The server starts it with
// "allyBossNotice" ("times": seconds to the start) and pushes the boss's HP
// ("allyBossHp") and a damage ranking ("allyBossRank"). Any guild member may
// enter, whatever his level; there is no start banner and there are no buffs.
// A report is always "hurt::<damage>" alone, and the report that brings the
// boss down ends the visit one second after its reply.
//
// The screen stands on the HUD at z -1 with tag 882 only while the player is
// on map 1006. One entry request is asked at a time. The end of a cool-down
// is bought only while it runs: a price confirmed after the cool-down ended
// by itself sends nothing. Every report reply, a failed one too, clears the
// pending report.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "dungeons/BossEventManager.h"
#include "dungeons/BossInfo.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Value.h"

// The guild event's class-level state, one set for the login.
struct UnionBossState : BossEventState {};

class UnionBossManager : public BossEventManager<UnionBossManager, UnionBossState> {
 public:
  static constexpr std::int32_t kMapId = 1006;
  static constexpr std::int32_t kMapType = 9;
  static constexpr int kHudTag = 882;
  static constexpr int kRuleType = 14;
  static constexpr int kBossFightType = 6;

  static constexpr std::string_view kTimePost = "ConnPost_BossInfo_time_setting_unionboss";
  static constexpr std::string_view kStartFightPost = "ConnPost_system_start_fight";
  static constexpr std::string_view kTimeOutPost = "ConnPost_allyBoss_timeOut";
  static constexpr std::string_view kDiePost = "ConnPost_allyboss_die";
  static constexpr const char* kBattleBackground = "skyfight";

  static constexpr BossEventRules kRules{
      .mapId = kMapId,
      .mapType = kMapType,
      .hudTag = kHudTag,
      .ruleType = kRuleType,
      .infoKind = BossInfo::kUnionBoss,
      .startPush = kConnPost_allyBossRank_Start,
      .hurtsPush = kConnPost_allyBossRank_Hurts,
      .rankPush = kConnPost_allyBossRank_Rank,
      .timePost = kTimePost,
      .startFightPost = kStartFightPost,
      .timeOutPost = kTimeOutPost,
      .diePost = kDiePost,
      .enterRequest = "allyBossEnter",
      .exitRequest = "allyBossExit",
      .startRequest = "allyBossStart",
      .finishRequest = "allyBossFinish",
      .coolTimesRequest = "allybossCdTimes",
      .coolEndRequest = "allybossCdEnd",
      .battleBackground = kBattleBackground,
      .coolPriceText = "union_boss_spend",
      .coolBoughtText = "union_boss_deduct_ok",
      .leaveAtOnceOnKill = false,
      .endRestartsLeave = false,
      .oneEntryAtATime = true,
      .dropRepliesOnRemove = false,
  };

  ~UnionBossManager() override = default;

  // The entry: from the daily panel and the guild's action list.
  static void enterUnionBoss() { enterBoss(); }
  static bool checkAllyBossTouch() { return checkBossTouch(); }
  // Leaves the event and, from the boss map, returns to the previous map.
  static void quitUnionBoss() { quitBoss(); }
  // Stops the player's walk and drops the screen.
  static void removeUnionBoss() { removeBoss(); }

  void startFightAllyBoss() { startFight(); }
  void didStartFightAllyBoss() { didStartFight(); }
  void endFightAllyBoss() { endFight(); }
  void didFinishAllyBoss(const platform::Value& reply, const platform::Value& arg) {
    didFinishFight(reply, arg);
  }

  // ---- The event's own steps (BossEventHooks).
  static std::int64_t battleDamage(std::int32_t monsterId);
  static std::string finishReport(std::int64_t damage) { return "hurt::" + std::to_string(damage); }
};
