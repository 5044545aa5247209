#pragma once
// The quest actions of the stand-in: a character's quests ("task"."tasks",
// the user quest records, and "task"."taskIds", the completed-quest set),
// its open functions ("player"."funcs"), its world map ("player"."wMap"),
// its chapter ("player"."chapter") and the NPCs that quests put on its maps
// ("map"). Each request is checked against the record and the sample
// world's quest rows, never taken on the client's word:
//   "taskActive" {"id"}          a known, unfinished quest whose unlock rule holds
//                                  becomes active ("isRun");
//   "taskUpdate" {"id", "step"}  an active quest moves one step on, never
//                                  onto or past its last ("count");
//   "taskComplete" {"id"}        an active quest at its last step is done:
//                                  its reward row is paid ("d": the changed
//                                  totals and entries, and "rwitems", the
//                                  reward list), and the quests that follow
//                                  it are pushed ("taskPush", the new user
//                                  quest records) after the reply; refused
//                                  (kErrorBagFull, the quest kept) when the
//                                  reward would overfill the bag;
//   "chapterComplete" {}         the chapter whose last quest is done or at
//                                  its last step: the next chapter (when a
//                                  quest of the sample world starts it)
//                                  becomes current;
//   "worldMap" {"data"}          the world map with one entry opened, which
//                                  the running step (actions 12 and 13) or the
//                                  chapter's first quest at its end opens;
//   "mapUpdate" {"mid", "data"}  the NPC text of a map, changed only as the
//                                  running step (actions 4 to 6) changes it;
//   "funcsUpdate" {"funcs"}      the function bits, each new one granted by an
//                                  unlock step (action 8) the character has
//                                  reached; no bit is taken away.
// A done quest leaves "tasks" for "taskIds"; a bounty quest (type 3) ends
// only when taken on the bounty board, is paid the reward of its offer's
// quality and is kept done by the board, not in "taskIds". The unlock rule
// is read as the client reads it: the last recognised clause decides.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the quest actions.
inline constexpr int kErrorNoQuest = 21;          // no such user quest, or no quest row
inline constexpr int kErrorQuestLocked = 22;      // its unlock rule does not hold
inline constexpr int kErrorQuestStep = 23;        // not active, or not that step
inline constexpr int kErrorQuestDone = 24;        // done already
inline constexpr int kErrorFunctionLocked = 25;   // no unlock step reached grants it
inline constexpr int kErrorChapterNotDone = 26;   // the chapter's last quest is not there
inline constexpr int kErrorMapNotOpened = 27;     // no quest opens that world-map entry
inline constexpr int kErrorNpcNotPlaced = 28;     // no quest step changes the map's NPCs so

// The largest quest id the completed-quest set holds.
inline constexpr std::int64_t kMostQuestId = 65535;

// A push an accepted action sends to its client after the reply.
struct ActionPush {
  std::string name;
  boost::json::value data;
};

// The actions answerQuestAction knows.
std::span<const std::string_view> questActions();

// Answers the quest action `action` on `record` (a working copy: the caller
// keeps it only when the reply is an acceptance), reading the quest, reward,
// chapter, map and NPC rows of `tables`; the pushes that follow an
// acceptance go into `pushes`. Nothing for an action not in questActions().
std::optional<Reply> answerQuestAction(std::string_view action, const boost::json::object& data,
                                       boost::json::object& record, const SampleWorld* tables,
                                       std::vector<ActionPush>& pushes);

// A running quest's current step: the user quest id and the step's index.
struct QuestBattleStep {
  std::int64_t quest = 0;
  std::int64_t step = 0;
  bool operator==(const QuestBattleStep&) const = default;
};
// The current steps of the record's running quests that are battles of
// fight `fightId` (action 10 with that "fid"), by the quest rows of `tables`.
std::vector<QuestBattleStep> runningQuestBattles(const boost::json::object& record, const SampleWorld* tables,
                                                 std::int64_t fightId);

// The NPCs the character's quests have put on map `mapId` (the NPC text of
// the record's "map" entry of that map), each once.
std::vector<std::int64_t> questPlacedNpcs(const boost::json::object& record, const SampleWorld* tables,
                                          std::int64_t mapId);

// The completed-quest set of a record: "task"."taskIds", base64 of 32-bit
// little-endian words, bit b of word w for quest 32 w + b. Text that is not
// base64 of whole words holds nothing.
std::set<std::int64_t> completedQuests(const boost::json::object& record);
// The "taskIds" text of a set (ids outside 0 to kMostQuestId left out).
std::string completedQuestsText(const std::set<std::int64_t>& quests);

}  // namespace standin
