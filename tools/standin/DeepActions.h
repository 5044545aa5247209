#pragma once
// The abyss tower's actions: "deepEnter" {"type"} (0 the current floor; 1,
// 2, 3 the first, second and back door), "deepFight" {"type"} (a won battle
// against the first guard 1, the second guard 2 or the boss 3), "deepBox"
// (the floor's chest) and "deepAuto" (automatic climbing, paid in ingots).
// Each answers the floor record the client lays out: "floor", "mid", "s"
// (1 by hand, 2 climbing automatically, 3 the top floor done), "fsi",
// "autoTimes", "npc", "gd1"/"gd2" {"pid", "rids"} or "bid" while they stand,
// "box" {"box", "remain", "total"} and "buff".
//
// The tower lives in the record's "deep", so it survives a new entry,
// "init" and restarts:
//   "floor"   the floor the character stands on (0 the hall, up to 100)
//   "s"       the status (1, 2 or 3)
//   "seen"    the character has had his first floor record
//   "gd1", "gd2", "bid"  1 while that enemy of the floor stands
//   "box"     1 while the floor's chest waits
//   "opened"  the floors whose chests were opened
//   "buff"    the tower buffs won: attribute key -> value
//   "autoEnd" when automatic climbing ends (Unix seconds)
//
// The floors come from the static tables: the "deep_pos" row with the
// highest "floor" at or below a floor names its guards ("gd1", "gd2": the
// monsters leading the teams, whose "deep_guard" row names their battle) or
// its boss ("bid", a monster, on floors from "deepBossStart"); a "deep_box"
// row puts a chest on its floor (on a boss floor once the boss is beaten)
// with the goods of its "reward" row. Every won battle adds the first item of
// "deepBuff" to the buffs. Where a door leads is the tower's rule: the first
// one floor up, the second two (not past the first boss floor), the back
// door one floor down.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

inline constexpr std::int64_t kDeepTopFloor = 100;
// The tower's maps: the hall (floor 0) and the floors above it.
inline constexpr std::int64_t kDeepHallMapId = 1011;
inline constexpr std::int64_t kDeepFloorMapId = 1012;
// The figures' NPC ids: the guards; the boss's NPC id is its monster id.
inline constexpr std::int64_t kDeepFirstGuardNpc = 1001;
inline constexpr std::int64_t kDeepSecondGuardNpc = 1002;
// The guards' formation.
inline constexpr std::int64_t kDeepGuardFormation = 1;
// Seconds automatic climbing takes a floor.
inline constexpr std::int64_t kDeepAutoSecondsPerFloor = 30;
// Error codes ("error" table) of the tower's refusals.
inline constexpr int kErrorDeepDoorClosed = 171;
inline constexpr int kErrorDeepNoEnemy = 172;
inline constexpr int kErrorDeepNoChest = 173;
inline constexpr int kErrorDeepNoAuto = 174;

// The actions answerDeepAction knows.
std::span<const std::string_view> deepActions();

// Answers a tower action for the record at time `now` (Unix seconds),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerDeepAction(std::string_view action, const boost::json::object& data,
                                      boost::json::object& record, const SampleWorld* tables,
                                      std::int64_t now);

}  // namespace standin
