#pragma once
// The chapter challenge on the stand-in: for each chapter from 2 to 6 the
// enemies of the "tbox" rows of that chapter (by id, at most
// kChallengeEnemiesPerChapter; rows of other chapters are guild practice
// boxes alone), fought one at a time on the client, each beaten one dropping
// its reward row ("rid") as a chest, a wait-list entry of type 2 that
// "waitFetch" {"type": 2} takes into the bag (RecordActions.h).
//
// A character's challenge lives in his record's "challenge", so that it
// lasts across a new entry, "init" and restarts:
//   "stars"     enemy id (decimal text) -> the best star level won over it
//               (the members still standing); an enemy beaten once has 1 at
//               least
//   "down"      the ids of the enemies beaten and not revived since
//   "day"       the day (days since 1970, UTC) the two counts are of
//   "free", "bought"
//               the resets used that day
//   "awaiting"  enemy id -> the battle power of a first win whose record the
//               ranking wants ("sub" 1), until "tBoxSub" brings it
// Each enemy's ranking, its players' first wins with the weakest power first
// (an earlier win first on a tie), kChallengeRanked of them, lives in the
// world's database (WorldStore.h, challenge_ranks) with each battle's
// submission, which is served again as a replay (FightReports.h) after a
// restart.
//
// Chapter 2 opens when the story reaches chapter 2 (the record's
// "player"."chapter") or the player the level of the world's setting
// "tboxLevel" (none without it); each later chapter up to 6 opens when the story
// reaches it, or once every enemy of the chapter before it has been beaten.
// The highest open chapter is "maxc".
//
// Every action wants an entered character and a "chapter" that is open, and
// answers "s" 1 with the "d" below, or refuses with "s" 0 and an "error" code
// as "m", changing nothing. What the client claims is range-checked; what
// was fought, what is alive and what is owed is the stand-in's own.
//
//   "tBoxEnter"  {"chapter"}: the chapter as it stands.
//   "tBoxReset"  {"chapter"}: the beaten enemies of the chapter come back; a
//                free reset of the day when one is left, else a bought one
//                (the first "tboxCoins" entry per beaten enemy, gift ingots
//                "coin3" taken first, then "coin2"; the new totals in "d").
//   "tBoxHitEnd" {"chapter", "level"?, "fight"?}: the client won against the
//                chapter's first living enemy: it is beaten, its star level
//                becomes "level" when that is better (a whole number from 1
//                to kChallengeMostStanding; 1 at least for a win), and its
//                chest waits ("wait" in "d"). On the first win over it
//                "fight" (the hero's battle power, 1 to
//                kChallengeMostPower) places the win in the ranking: "sub" 1
//                asks for the battle's submission when it would place.
//   "tBoxKill"   {"chapter"}: every living enemy, each beaten before, is
//                beaten at once, each chest waiting; "sub" 0.
//   "tBoxRank"   {"chapter", "tbid"}: {"ranks": [{"name", "rank" (1 first),
//                "fid" (the replay's id)}]} of an enemy of the chapter.
//   "tBoxSub"    {"chapter", "tbid", "news": the submission text}: the
//                awaited record of that enemy's first win; it must read as a
//                battle record. It enters the ranking (the last place drops
//                out when the ranking is full).
// The chapter's "d" of the first four: {"maxc", "tbox": {"chapter", "tbids",
// "levels" (star levels), "isLives" (1 alive, 0 beaten), "re1" (free resets
// left today), "re2" (bought resets left today)}}, with "sub" for
// "tBoxHitEnd" and "tBoxKill".

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/FightReports.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"

namespace standin {

// Error codes ("error" table) of the challenge's refusals (and
// kErrorBadRequest, kErrorNotEntered, kErrorNotKept, kErrorNoIngot and
// kErrorBadRecord).
inline constexpr int kErrorChapterClosed = 191;   // not a chapter the player has opened
inline constexpr int kErrorNoLivingEnemy = 192;   // nothing alive to beat
inline constexpr int kErrorNothingToReset = 193;  // no enemy beaten
inline constexpr int kErrorNoResetsLeft = 194;
inline constexpr int kErrorNeverBeaten = 195;  // "tBoxKill" over an enemy not beaten before
inline constexpr int kErrorNoSuchEnemy = 196;  // not an enemy of that chapter
inline constexpr int kErrorNoRecordAwaited = 197;

inline constexpr std::int64_t kFirstChallengeChapter = 2;
inline constexpr std::int64_t kLastChallengeChapter = 6;
inline constexpr std::size_t kChallengeEnemiesPerChapter = 5;
inline constexpr std::int64_t kChallengeFreeResetsPerDay = 2;
inline constexpr std::int64_t kChallengeBoughtResetsPerDay = 3;
// A star level is the members still standing: no more than a formation's cells.
inline constexpr std::int64_t kChallengeMostStanding = 15;
inline constexpr std::int64_t kChallengeMostPower = 100000000;
// Players an enemy's ranking keeps.
inline constexpr std::size_t kChallengeRanked = 3;
// The most submission text "tBoxSub" takes.
inline constexpr std::size_t kChallengeMostRecordText = 1u << 20;

// Whether `fightId` is a battle the character of `record` can be in now in
// the chapter challenge: that of an enemy still standing in a chapter open to
// him, chosen for his level as the client chooses it (the last "fids" pair
// "level:fight" whose level he has reached).
bool challengeFightOpen(const SampleWorld& tables, const boost::json::object& record, std::int64_t fightId);

class ChapterChallenge {
 public:
  // Works on `world` (its tables, sessions and database) and keeps the
  // rankings' replays in `reports`; both must outlive it. The rankings kept
  // in the database are served again as replays.
  ChapterChallenge(World& world, FightReports& reports);

  // Answers the actions above on `game`.
  void serve(GameEndpoint& game);
  static const std::vector<std::string_view>& actions();
  // One action of the character entered on `connection`; nothing for an
  // action not among actions().
  std::optional<Reply> act(std::uint64_t connection, const std::string& action,
                           const boost::json::object& data);

  // The clock the days are counted by (Unix seconds); the system's until set.
  void setClock(std::function<std::int64_t()> now);

  // The enemy ids of a chapter, by id; empty for a chapter without any.
  std::vector<std::int64_t> enemiesOf(std::int64_t chapter) const;
  // The replay id of a player's ranked win over an enemy; nothing when he
  // holds no place.
  std::optional<std::int64_t> replayOf(std::int64_t enemy, std::int64_t player) const;

 private:
  struct Request;
  // Under the world's lock.
  std::vector<std::int64_t> enemiesLocked(std::int64_t chapter) const;
  const boost::json::object* enemyRowLocked(std::int64_t enemy) const;
  Reply answerLocked(Request& request);
  Reply rankLocked(Request& request);
  Reply submitLocked(Request& request);
  // Whether a first win of `power` would place in the enemy's ranking.
  bool wouldPlaceLocked(std::int64_t enemy, std::int64_t player, std::int64_t power);

  World& world_;
  FightReports& reports_;
  std::function<std::int64_t()> now_;
  // The replay id of each ranked win, by (enemy, player).
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> replays_;
};

}  // namespace standin
