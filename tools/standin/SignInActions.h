#pragma once
// The sign-in calendar: a cycle of fifteen days, one sign-in a day, each
// day's reward the "reward" row that the setting "daySignDay2Rid" names for
// it ("day:rid" pairs joined by "|").
//
// The record's "daySign" keeps {"finish": days signed in the cycle, "day":
// the day (days since 1970 by the stand-in's clock) of the last sign-in}. A
// cycle of fifteen days signed starts again the first day after its last.
//
// "daySignDid" answers {"finish", "sign": 1 when today is signed, else 0};
// "daySign" signs today: the day's reward goes into the record, the answer
// is the same pair, and the push "update" carries the reward's delta. A
// refusal changes nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the sign-in's refusals.
inline constexpr int kErrorSignInDone = 311;
inline constexpr int kErrorSignInNoReward = 312;
inline constexpr int kErrorSignInBagFull = 313;

inline constexpr std::int64_t kSignInCycleDays = 15;

// The actions answerSignInAction knows.
std::span<const std::string_view> signInActions();

// Answers a sign-in action on `record` on `day`; nothing for another action.
// The "update" push of a sign-in goes into `pushes`.
std::optional<Reply> answerSignInAction(std::string_view action, boost::json::object& record,
                                        const SampleWorld* tables, std::int64_t day,
                                        std::vector<ActionPush>& pushes);

}  // namespace standin
