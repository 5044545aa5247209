#pragma once
// The reward codes: "rewardCode" {"code"} gives the reward row a code names,
// once per character. The codes are the stand-in's own (kRewardCodes), each
// naming a row of the "reward" table; the record's "rewardCodes" lists the
// codes the character has used. A refusal changes nothing.

#include <cstdint>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the reward codes' refusals.
inline constexpr int kErrorRewardCodeUnknown = 301;    // no such code
inline constexpr int kErrorRewardCodeUsed = 302;       // this character used it
inline constexpr int kErrorRewardCodeMalformed = 303;  // empty, too long or with other characters

inline constexpr std::size_t kRewardCodeMaxLength = 24;

struct RewardCode {
  std::string_view code;
  std::int64_t rewardId;
};
// The codes the stand-in knows.
std::span<const RewardCode> rewardCodes();

// Answers "rewardCode" for the record: the reward's package delta, or a
// refusal.
Reply answerRewardCode(const boost::json::object& data, boost::json::object& record,
                       const SampleWorld* tables);

}  // namespace standin
