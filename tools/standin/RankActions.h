#pragma once
// The rankings the stand-in answers: "rankEnter" {"t": kind, "p": page}, the
// page of a ranking of the world's characters and of kRankGeneratedPlayers
// players it makes up itself (the same ones every time, so that a ranking
// has more than one page). Pages hold kRankPageSize players; none after page
// kRankMostPages is given. The kinds:
//   1 level         level, then battle power, then id (rank 1 first); each
//                   row's value is "office", the title of the player's role
//                   (its "role" row's "office"), or "CBE" without one;
//   2 battle power  battle power, then level, then id; "CBE";
//   3 arena         the arena's ladder (ArenaActions.h), which starts as
//                   the level ranking (level, then battle power, then id) of
//                   the characters and the generated players, and which won
//                   challenges change (the players the stand-in walks about
//                   the town are on none);
//                   "CBE";
//   0               the window that opens on no tab asks for it: the level
//                   ranking.
// A character's battle power is the last "CBE" its client reported (0 until
// then). The reply ("d"):
//   {"ret": [{"pid", "rid", "r", "name", "level", "office" or "CBE"}, ...],
//    "mine": {"r": the asker's rank, "value": its level (kinds 0 and 1) or
//             battle power (2 and 3)},
//    "next": 1 when a further page exists within the most pages, else 0}.
// A page past the last player is empty. A kind or page it does not know,
// or one that is not a whole number, is refused with kErrorBadRequest.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

inline constexpr std::int64_t kRankPageSize = 10;
inline constexpr std::int64_t kRankMostPages = 10;
inline constexpr int kRankGeneratedPlayers = 120;
// Ids of the generated players, clear of the characters' and of the
// simulated players' (SimulatedPlayers::kFirstId).
inline constexpr std::int64_t kFirstGeneratedRankId = 800001;

// A player as the rankings see it.
struct RankedPlayer {
  std::int64_t id = 0;
  std::string name;
  std::int64_t roleId = 0;
  std::int64_t level = 1;
  std::int64_t power = 0;
};

// The generated players: names, roles, levels and battle powers that follow
// from their number alone. The arena's ladder holds them too (World.h).
const std::vector<RankedPlayer>& generatedRankPlayers();
// The generated player of that id; null for any other id.
const RankedPlayer* generatedRankPlayer(std::int64_t id);

// Answers "rankEnter" for the character `me` (one of `characters`), ranking
// `characters` with the generated players; the role titles come from
// `tables` (none: every row carries "CBE"). Kind 3 lists `arenaLadder` as
// it is, place 1 first, when given.
Reply answerRankEnter(const boost::json::object& data, std::int64_t me,
                      const std::vector<RankedPlayer>& characters, const SampleWorld* tables,
                      const std::vector<RankedPlayer>* arenaLadder = nullptr);

}  // namespace standin
