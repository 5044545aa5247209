#pragma once
// The boss events on the stand-in: the world boss, which every entered
// character at or above the setting "enterBossLevel" may fight, and each
// guild's boss, which its members fight. An event runs from its start for the
// setting "bossAllyTimes" seconds (kDefaultBossLength without it), with the
// HP of its "boss_level" row's "hp"; it is over when that time is up or the
// HP is gone. Events, each player's damage, cool-down and buffs, and the
// guilds' boss times are kept in the world's database (WorldStore.h), so
// they last across "enter", "init" and restarts.
//
// When events run:
//   - the world boss, when openIn() schedules it (vexgame-standin --boss-in);
//     a world boss still to come or running when the stand-in starts again
//     is kept instead of a new one;
//   - each guild's boss every week at its boss time ("day-HH-MM" in UTC, day
//     1 Monday; kGuildBossTime until a member with the "post" right sets
//     another), and also alongside the world boss that openIn() schedules.
//
// Pushes, to the entered characters whose map has shown since they entered
// (their first "mapPlayers": the client listens by then), kBossNoticeLead
// seconds before the start or on entering later, once per event:
//   "bossNotice" {"times": seconds to the start, 0 while open}; to the guild's
//   members "allyBossNotice" likewise. After each damage reported, to the same
//   characters (a guild's: its members): "bossHp" {"hp": left} and "bossRank"
//   {"hurts", "names": the ranking}, "allyBossHp" and "allyBossRank" for a
//   guild's boss.
//
// Every action wants an entered character (a guild's boss: in a guild) and
// answers "s" 1 with the "d" below, or refuses with "s" 0 and an "error" code
// as "m", changing nothing. Integers may come as numbers or as decimal text.
//   "bossEnter" / "allyBossEnter"  while the event waits or is open: {"eTime":
//       seconds to its end, "blid", "hp", "mhp", "buff" (world boss: the
//       buffs bought)}. The world boss refuses a level below "enterBossLevel".
//   "bossStart" / "allyBossStart"  a battle against the boss begins: the event
//       open, the boss standing, the asker's cool-down over (within
//       kBossFightGrace seconds). {}.
//   "bossFinish" / "allyBossFinish"  {"hurt", world boss also "news"}: the
//       damage of the battle "bossStart" began, 0 to the boss's maximum HP; it
//       takes at most the HP left. The world boss wants the battle's record as
//       "news" for a damage above a tenth of the maximum HP, kept as a replay.
//       A damage above 0 starts a cool-down by bossCoolDown(). {"hurt": the
//       asker's damage in all, "hurts", "names": the ranking}.
//   "bossExit" / "allyBossExit"  {}; a battle begun is forgotten.
//   "bossCdTimes" / "allybossCdTimes"  {"times": cool-down left, "mtimes": its
//       full length}, both 0 when none runs.
//   "bossCdEnd" / "allybossCdEnd"  only while cooling: ends the cool-down for
//       "bossCdCoin2" x its full length in ingots (gift ingots first).
//       {"update": {"coin1", "coin2", "coin3"} totals, world boss "buff"}.
//   "bossAddBuff"  one more buff (at most kMostBossBuffs an event) for
//       "bossBuffCoin2" ingots while the world boss waits or is open:
//       {"buff": {"ATK_P": kBossBuffPercent for each bought}}.
//   "allyGetBossTime"  {"t": the guild's boss time, "isfight": 1 once this
//       week's boss has started, "w": the weekdays before today (0 Monday)}.
//   "allySetBossTime"  {"t": "day-HH-MM"}: the "post" right; a day 1-7 and one
//       of kGuildBossTimes; before this week's boss has started, not a time
//       already past this week. Once it has started, the new time holds from
//       next week. {}.
// The ranking is the ten greatest damages of the event, greatest first.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/FightReports.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"
#include "tools/standin/WorldStore.h"

namespace standin {

// Error codes ("error" table) of the boss refusals (and kErrorBadRequest,
// kErrorNotEntered, kErrorNoGuild, kErrorNoIngot, kErrorNoRight,
// kErrorBadRecord, kErrorNotKept).
inline constexpr int kErrorBossLevel = 181;        // below "enterBossLevel"
inline constexpr int kErrorBossNotOpen = 182;      // no event waits or is open
inline constexpr int kErrorBossCooling = 183;      // the asker's cool-down runs
inline constexpr int kErrorNoBossFight = 184;      // a report without a battle begun
inline constexpr int kErrorNotCooling = 185;       // no cool-down to end
inline constexpr int kErrorBossBuffsFull = 186;    // kMostBossBuffs bought
inline constexpr int kErrorBossTimeInvalid = 187;  // not a day and one of the times
inline constexpr int kErrorBossTimePassed = 188;   // that time is past this week

inline constexpr std::int64_t kWorldBoss = 1;
inline constexpr std::int64_t kGuildBoss = 2;
// The "boss_level" rows of the world boss and of the guilds' bosses.
inline constexpr std::int64_t kWorldBossRow = 1;
inline constexpr std::int64_t kGuildBossRow = 2;
// How long an event runs without "bossAllyTimes", in seconds.
inline constexpr std::int64_t kDefaultBossLength = 1800;
// Notices go out this long before an event starts, in seconds.
inline constexpr std::int64_t kBossNoticeLead = 300;
// A battle may begin this long before the cool-down ends (the client counts
// it down by its own clock), in seconds.
inline constexpr std::int64_t kBossFightGrace = 2;
inline constexpr std::int64_t kMostBossBuffs = 5;
inline constexpr std::int64_t kBossBuffPercent = 10;
inline constexpr std::size_t kBossRankRows = 10;
// The start times a guild may choose for its boss.
inline constexpr std::array<std::string_view, 6> kGuildBossTimes = {"12-00", "13-00", "13-30",
                                                                    "20-00", "20-30", "21-00"};

// The cool-down after a battle that did `hurt` damage, in seconds.
std::int64_t bossCoolDown(std::int64_t hurt);

// Seconds since 1970.
using BossClock = std::function<std::int64_t()>;

class BossEvents {
 public:
  // Works on `world` (its tables, sessions and database), which must outlive
  // it; keeps the world boss's battle records in `reports` (null: a report
  // that needs one is refused). `clock` gives the time (none: the system's).
  BossEvents(World& world, FightReports* reports, BossClock clock = {});

  void serve(GameEndpoint& game);
  static const std::vector<std::string_view>& actions();
  std::optional<Reply> act(std::uint64_t connection, const std::string& action,
                           const boost::json::object& data);

  // Schedules the world boss (and the guilds' bosses with it) `seconds` from
  // now, unless a world boss is still to come or running.
  void openIn(std::int64_t seconds);
  // The character entered on `connection` has its map on screen: it is told
  // of the events from now on. forget() ends that with its session.
  void ready(std::uint64_t connection);
  void forget(std::uint64_t connection);
  // Sends the notices that are due; the servers call it every second.
  void tick();

  // For the guild's "actiInfo", under the world's lock: {"allyBoss": 1 open,
  // 2 still to come this week, 0 over for this week, "allyBossTime": the
  // guild's boss time}.
  boost::json::object guildActivityLocked(std::int64_t guild);

  // For tests: the clock from now on (none: the system's).
  void setClock(BossClock clock);
  // For tests: the event of that kind now waiting, open or over (not yet past
  // its end); nothing when none.
  std::optional<BossEvent> current(std::int64_t kind, std::int64_t guild = 0);

 private:
  struct Window {
    std::int64_t starts = 0;
    std::int64_t ends = 0;
  };
  std::int64_t now() const;
  std::int64_t lengthLocked() const;
  std::int64_t settingLocked(std::string_view key, std::int64_t fallback) const;
  // The guild's boss time in force in week `week` (weeks since 1970, from
  // Monday 00:00 UTC).
  std::string guildTimeLocked(std::int64_t guild, std::int64_t week);
  // The next window of that kind not yet past (ends after `at`).
  std::optional<Window> nextWindowLocked(std::int64_t kind, std::int64_t guild, std::int64_t at);
  // The event of that window, made (and stored) when new; nothing when it
  // cannot be stored or the boss has no row.
  std::optional<BossEvent> eventLocked(std::int64_t kind, std::int64_t guild, const Window& window);
  // The event whose notice is due or that runs: within kBossNoticeLead of its
  // start, not past its end.
  std::optional<BossEvent> currentLocked(std::int64_t kind, std::int64_t guild);
  std::optional<std::int64_t> guildOfLocked(std::int64_t player);
  void noticeLocked(std::uint64_t connection);
  // The connections told of events of that kind (a guild's: its members').
  std::vector<std::uint64_t> audienceLocked(std::int64_t kind, std::int64_t guild);
  boost::json::object rankingLocked(const BossEvent& event);
  static boost::json::object buffOf(std::int64_t bought);

  Reply enterLocked(std::int64_t kind, const Character& me, std::int64_t uid);
  Reply startLocked(std::int64_t kind, const Character& me, std::int64_t uid);
  Reply finishLocked(std::int64_t kind, const Character& me, const boost::json::object& data);
  Reply coolTimesLocked(std::int64_t kind, const Character& me);
  Reply coolEndLocked(std::int64_t kind, const Character& me, std::int64_t uid);
  Reply addBuffLocked(const Character& me, std::int64_t uid);
  Reply getTimeLocked(const Character& me);
  Reply setTimeLocked(const Character& me, const boost::json::object& data);
  std::int64_t levelLocked(const Character& me, std::int64_t uid);

  World& world_;
  FightReports* reports_;
  BossClock clock_;
  // The connections whose map has shown, and the events each was told of.
  std::map<std::uint64_t, std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>>> told_;
  // The battles begun: (kind, player) -> the event's start.
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> fights_;
};

}  // namespace standin
