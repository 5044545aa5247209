#pragma once
// The jewels' actions: inlaying a free jewel into a slot of an owned piece
// ("gemInlay" {"eid": piece id, "gid": jewel id, "index": slot 1-6}) and
// taking it out again ("gemRemove" {"eid", "index"}), and the jewel shop
// ("gemShop", "gemShopBuy" {"sid"}, "gemShopAdd", "gemShopReset").
//
// A piece has as many open slots as the first "gemMaxIndex" entry
// ("open:min:max|...") whose range holds its equipment row's "limit" says (at
// most 6; entries without three whole numbers are skipped); slots 1 to that
// count are open. A jewel goes only into an open, empty slot of a piece whose
// part its "gem" row's "parts" ("1|3|...") lists, and only while it is free
// ("used" 0). Everything is read from the record and the tables, never from
// what the client claims beyond the ids it names.
//
// The shop's offer lives in the record's "gemShop", so it survives a new
// entry and "init":
//   "sids"   the offered "gem_shop" row ids, one per unlocked cell; 0 once
//            bought
//   "rc"     paid refreshes made on the day "rcDay" (days since 1970, UTC)
//   "until"  when the offer is renewed (Unix seconds); a renewal keeps the
//            unlocked cells and draws their rows anew
//   "gen"    how many offers were drawn (where the next draw starts)
// "gemShop" answers {"sids", "rc", "t": seconds until the renewal, never
// below 0}; "gemShopAdd" (the next cell, for the "gemShopIndexCost" entry of
// its ordinal beyond "gemShopDefaultIndex", up to "gemShopMaxIndex") and
// "gemShopReset" (a new draw, for the tiered "gemShopResetCost" total of
// refresh "rc" + 1) answer the same with "data", the new coins;
// "gemShopBuy" answers {"data": coins and the new jewel under "gem"} and
// marks the cell bought. Ingots are paid with the gift ones ("coin3") first.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// How long an offer of the jewel shop lasts.
inline constexpr std::int64_t kGemShopOfferSeconds = 2 * 3600;

// Error codes ("error" table) of the jewels' refusals.
inline constexpr int kErrorNoJewel = 51;
inline constexpr int kErrorJewelUsed = 52;
inline constexpr int kErrorSlotClosed = 53;
inline constexpr int kErrorSlotTaken = 54;
inline constexpr int kErrorJewelPart = 55;
inline constexpr int kErrorSlotEmpty = 56;
inline constexpr int kErrorNotOffered = 61;
inline constexpr int kErrorShopFull = 62;

// The actions answerGemAction knows.
std::span<const std::string_view> gemActions();

// Answers a jewel action for the record at time `now` (Unix seconds),
// changing the record only when it accepts; nothing for another action.
std::optional<Reply> answerGemAction(std::string_view action, const boost::json::object& data,
                                     boost::json::object& record, const SampleWorld* tables, std::int64_t now);

// The open slots of a piece whose equipment row has `limit`, by the
// "gemMaxIndex" text.
int openJewelSlots(std::string_view gemMaxIndex, std::int64_t limit);

// The ingots refresh `n` of the shop costs by the "gemShopResetCost" text
// ("price:first:last|..."): the tiered total of refreshes 1 to n.
std::int64_t gemShopRefreshCost(std::string_view resetCost, std::int64_t n);

}  // namespace standin
