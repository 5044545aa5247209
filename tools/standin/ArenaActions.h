#pragma once
// The arena on the stand-in: a ladder of every character and player the
// rankings generate (RankActions.h), kept in the world's database
// (WorldStore.h) with each player's log of the last kMostArenaLogLines
// challenges; until battles change places it is the level ranking
// (World::rankingLocked), and the guild's "pvp" reads it too. The players the
// stand-in walks about the town are not on it: only won challenges move a
// place, so the window, its log and the rankings read the same one. A new
// character thus starts low, below the generated players of higher levels.
// A character's record carries the day's challenges as "arenaDay" {"day",
// "used", "bought"}.
//
// Every action wants an entered character and answers "s" 1 with the "d"
// below, or refuses with "s" 0 and an "error" code as "m", changing nothing.
// What the client claims (its place, the outcome) is checked against the
// stand-in's own data. Integers may come as numbers or as decimal text.
//
//   "arenaEnter"  {"rk": the asker's place, "c": challenges left today,
//                 "coin1", "train": the pairs of his place [of a day, now],
//                 "rivals": the kArenaRivals places above his and his own
//                 {"rid", "pid", "rk", "n", "CBE", "level"}, "logs": his log
//                 {"ct", "n", "t", "fid", "rk"}, oldest first}.
//   "arenaStart"  {"rk": a player id}: a challenge of that player, who stands
//                 on the ladder and is not the asker; one of the day's
//                 challenges is used. "d" is the rival's battle data
//                 (World::arenaStart). kErrorNoChallengesLeft when none is
//                 left.
//   "arenaEnd"    {"isOK": 0 or 1, "rid": the rival, "fp": the battle's
//                 submission}: the outcome of the challenge last started
//                 against that rival (kErrorNoChallenge otherwise; once per
//                 start). The submission must read as a battle record
//                 (FightReports.h); it becomes a replay. A win over a rival
//                 placed above swaps the two places. Both logs get a line.
//                 The asker earns kArenaWinSilver or kArenaLossSilver; "d" is
//                 {"coin1": the new total}.
//   "arenaBuy"    one more challenge today for kArenaPrice ingots (the gift
//                 ones, "coin3", first), at most kArenaMostBuys a day; "d"
//                 {"coin2", "coin3", "c": challenges left}.
//   "arenaReward" {"rk": the asker's place}: what his place earns, a list of
//                 reward entries {"i", "t", "c"}: places 1 to 3 the entries
//                 of the reward rows the setting "arenaRewards" names, other
//                 places silver (item 1). kErrorBadRequest for another place.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/FightReports.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"

namespace standin {

inline constexpr int kErrorNoChallengesLeft = 161;
inline constexpr int kErrorNoMoreBuys = 162;
inline constexpr int kErrorNotOnLadder = 163;
inline constexpr int kErrorChallengeSelf = 164;
inline constexpr int kErrorNoChallenge = 165;
inline constexpr int kErrorBadArenaRecord = 166;
inline constexpr int kErrorArenaIngots = 11;

class ArenaActions {
 public:
  static constexpr std::size_t kArenaRivals = 5;
  static constexpr std::int64_t kArenaChallenges = 15;
  static constexpr std::int64_t kArenaMostBuys = 10;
  static constexpr std::int64_t kArenaPrice = 10;
  static constexpr std::int64_t kArenaWinSilver = 300;
  static constexpr std::int64_t kArenaLossSilver = 100;

  // `reports` keeps the battles' submissions as replays; both must outlive
  // this.
  ArenaActions(World& world, FightReports& reports);

  static const std::vector<std::string_view>& actions();
  void serve(GameEndpoint& game);
  // An action of the list; nothing for another.
  std::optional<Reply> act(std::uint64_t connection, const std::string& action,
                           const boost::json::object& data);

 private:
  Reply enterLocked(const Character& me, std::int64_t uid);
  Reply startLocked(std::uint64_t connection, const Character& me, std::int64_t uid,
                    const boost::json::object& data);
  Reply endLocked(const Character& me, std::int64_t uid, const boost::json::object& data);
  Reply buyLocked(const Character& me, std::int64_t uid);
  Reply rewardLocked(const Character& me, const boost::json::object& data);
  // Challenges left today of a record.
  static std::int64_t challengesLeft(const boost::json::object& record);

  World& world_;
  FightReports& reports_;
  // The rival of each character's challenge under way.
  std::map<std::int64_t, std::int64_t> started_;
};

}  // namespace standin
