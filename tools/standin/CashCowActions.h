#pragma once
// The cash cow's actions: "ctreeEnter" answers the exchanges left today
// ("num") and the rate of the next one ("c2toc1", "ingots:silver");
// "ctreeExchange" makes that exchange, answering what it received and paid
// ("items": the new coin totals), the rate of the exchange after it and the
// exchanges then left.
//
// The sample world's "setting" rows rule it: "ctreeOpen" the lowest player
// level (missing: every level), "c2toc1" the first exchange's rate, and
// "ctreeTimes" the exchanges a day. The n-th exchange of a day (from 1) costs
// n times the first one's ingots ("coin2", the bought ones) for the same
// silver. The day's count lives in the record's "ctree" {"day", "used"}, so
// it survives a new entry, "init" and restarts, and starts again each day.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the cash cow's refusals.
inline constexpr int kErrorCashCowLevel = 221;
inline constexpr int kErrorCashCowClosed = 222;  // the setting rows are missing or do not read
inline constexpr int kErrorCashCowNoneLeft = 413;

// The actions answerCashCowAction knows.
std::span<const std::string_view> cashCowActions();

// The exchanges the record has left on `day` (what "ctreeEnter" answers as
// "num"); nothing while the cash cow is closed to it (kErrorCashCowClosed,
// kErrorCashCowLevel).
std::optional<std::int64_t> cashCowExchangesLeft(const boost::json::object& record, const SampleWorld* tables,
                                                 std::int64_t day);

// Answers a cash cow action for the record on `day` (days since 1970, UTC),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerCashCowAction(std::string_view action, boost::json::object& record,
                                         const SampleWorld* tables, std::int64_t day);

}  // namespace standin
