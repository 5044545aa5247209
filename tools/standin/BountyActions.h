#pragma once
// The bounty board's actions: "bfTaskEnter" (the board), "bfTaskRe" (a
// refresh: type 1 free, 2 for "bfReCoin2" ingots, 3 for "bfReAllCoin2"
// ingots with every offer of quality 3), "bfTaskGet" {"index"} (takes an
// open offer: a new quest record of the player) and "bfTaskFinish" (hands
// the taken offer in at once for "bfFinishCoin1" silver, from VIP level
// "bfFinishVip": its bounty points and its "bf_task" row's reward) and
// "bfTaskBox" (the reward box: "bfBoxNeedExp" bounty points spent on the
// "reward" row of setting "bfBoxReward"; refused below that). A reward that
// would overfill the bag is refused (kErrorBagFull), nothing changed.
//
// The board lives in the record's "bfTask", so it survives a new entry and
// "init":
//   "offers"  [{"tid", "quality", "status"}], status 2 taken, 3 done, else open
//   "day"     the day (days since 1970, UTC) "boxes" counts
//   "boxes"   bounties that may still be taken that day (kBountyDailyTakes)
//   "n1"      free refreshes left (up to kBountyFreeRefreshes)
//   "reAt"    when the next free refresh comes back (Unix seconds; 0 while
//             "n1" is full); one comes back every "bfReTime" seconds
//   "exp"     bounty points towards the reward box ("bfBoxNeedExp")
//   "gen"     how many offer lists were drawn (the draw's seed)
//   "lastId"  the last user quest id a bounty record was given
// Offers are drawn from the bounty quest rows (task group "3") that have a
// "bf_task" row, with a seeded generator, so the same record draws the same
// offers.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

inline constexpr int kBountyOffers = 4;
inline constexpr int kBountyDailyTakes = 5;
inline constexpr int kBountyFreeRefreshes = 3;
// Error codes ("error" table) of the board's refusals.
inline constexpr int kErrorNoBountyLeft = 41;
inline constexpr int kErrorOfferNotOpen = 42;
inline constexpr int kErrorNoFreeRefresh = 43;
inline constexpr int kErrorVipLevel = 44;
inline constexpr int kErrorBoxNotReady = 45;

// The actions answerBountyAction knows.
std::span<const std::string_view> bountyActions();

// Answers a bounty action for the record at time `now` (Unix seconds),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerBountyAction(std::string_view action, const boost::json::object& data,
                                        boost::json::object& record, const SampleWorld* tables,
                                        std::int64_t now);

// The record's board ("bfTask"), made empty when it has none.
boost::json::object& bountyStateOf(boost::json::object& record);

// A bounty quest `questId` the player took was completed in play: its offer
// is done and its bounty points count. The "bf_task" reward id of the
// offer's quality (0 when that row has none), or nothing when no taken offer
// has that quest.
std::optional<std::int64_t> completeBountyQuest(boost::json::object& record, std::int64_t questId,
                                                const SampleWorld* tables);

}  // namespace standin
