#pragma once
// The achievements: "achiEnter" answers the character's daily ("day") and
// lasting ("ever") achievements and the finished lasting ones ("finish"),
// "achiReward" {"id", "t": 1 daily, 2 lasting} gives a reached
// achievement's reward once (a daily one once a day).
//
// What counts is read from the record by the row's "kind" (the stand-in's
// own column, with "n" the progress needed and, on daily rows, "rid" the
// reward): "level" the player's level, "buys" the merchant's sales of the
// day, "fates" the fates owned, "beat" the times the stage monster of the
// row's "mid" was beaten (the record's "beaten", counted by "stageUpdate"
// as a stage's count rises over a rewarded battle). A row without a known kind is never
// reached. The record's "achi" keeps {"day": days since 1970 (UTC),
// "dayTaken": daily ids taken that day, "ever": {lasting id as text: when
// it was first seen reached}, "everTaken": lasting ids taken}.
//
// An entry answers {"c", "n", "s": 0 not reached, 1 reward to take, 2
// taken}; "finish" maps each lasting id seen reached to that time. A taken
// reward answers the goods' delta as "d"; a reward that would overfill the
// bag is refused (kErrorBagFull) and stays to take.

#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the achievements' refusals.
inline constexpr int kErrorAchievementUnknown = 271;
inline constexpr int kErrorAchievementNotReached = 272;
inline constexpr int kErrorAchievementTaken = 273;

// Answers "achiEnter" or "achiReward" for the record at time `now` (Unix
// seconds); nothing for another action. A refusal leaves the record as it
// was.
std::optional<Reply> answerAchievementAction(std::string_view action, const boost::json::object& data,
                                             boost::json::object& record, const SampleWorld* tables,
                                             std::int64_t now);

}  // namespace standin
