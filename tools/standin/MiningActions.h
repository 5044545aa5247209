#pragma once
// The mine's action: "mine" {"type" (1 silver, 2 ingots), "isbatch" (0 or
// 1), "hit", "hit3", "hit5" (the taps graded in the three zones of the bar)}.
// A dig is one tap bought, a batch ten; a batch needs the player's "vip" to
// reach the setting "mineBatchVip", and the mine the level "mineEnterLevel".
// The price is the setting "miningCost" ("silver|ingots" for one tap, ten
// times for a batch; 3500 and 20 when a part is missing), ingots taken from
// the gift ingots ("coin3") first.
//
// Every tap bought gives ore: a miss one unit, a hit two, a hit of the
// second zone three and of the third five; each unit is drawn from the rows
// of "mine_rate" by their "rate" weight ("iid" the ore item). The draws are
// seeded by the character and his count of digs (the record's "mine"."digs"),
// so a restart does not repeat them. The reply's "d" is the change: the
// currency paid ("coin1", or "coin2" and "coin3") and the ore stacks
// ("item").
//
// Refusals change nothing: kErrorMineBadDig for an unknown type or batch
// flag or for counts that are no whole number, kErrorMineTooManyHits for
// more graded hits than taps bought, kErrorMineLevel below the mine's level,
// kErrorMineBatchVip for a batch below its VIP level, kErrorMineNoOre when
// the sample world has no ore, and the common kErrorNoSilver, kErrorNoIngot
// and kErrorBagFull.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

inline constexpr int kErrorMineBadDig = 231;
inline constexpr int kErrorMineTooManyHits = 232;
inline constexpr int kErrorMineLevel = 233;
inline constexpr int kErrorMineBatchVip = 234;
inline constexpr int kErrorMineNoOre = 235;

inline constexpr std::int64_t kMineDefaultSilver = 3500;
inline constexpr std::int64_t kMineDefaultIngots = 20;
inline constexpr std::int64_t kMineBatchTaps = 10;

// The actions answerMiningAction knows.
std::span<const std::string_view> miningActions();

// Answers a mine action for the record, changing the record only when it
// accepts; nothing for another action.
std::optional<Reply> answerMiningAction(std::string_view action, const boost::json::object& data,
                                        boost::json::object& record, const SampleWorld* tables);

}  // namespace standin
