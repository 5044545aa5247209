#pragma once
// The travelling merchant's shop: each day's offer and who bought what.
//
// The offer of a day is six rows of the "shop" table (all of them when it
// has six or fewer, else six in id order from a start that moves with the
// day); each goods of it sells once that day. A row with a "fid" (the
// stand-in's own column) sells that fate, any other its "iid" item.
// The record's "merchant" keeps {"day": days since 1970 (UTC), "bought":
// goods ids bought that day, "lately": the character's purchases, newest
// first, {"name", "iid", "t": 1 item, 2 fate}, at most kMerchantLately}.
//
// "shop" answers {"ret": {"sids": the offer, a bought goods as 0, "fids":
// {goods id as text: fate id}}, "lately"}. "shopBuy" ("sid") is the
// record's action (RecordActions.cpp); it asks merchantBuyRefusal first and
// tells recordMerchantBuy what it sold.

#include <cstdint>
#include <optional>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the merchant's refusals.
inline constexpr int kErrorMerchantNotOffered = 261;
inline constexpr int kErrorMerchantSoldOut = 262;

inline constexpr std::size_t kMerchantOfferSize = 6;
inline constexpr std::size_t kMerchantLately = 18;

// The goods ids on offer on `day`.
std::vector<std::int64_t> merchantOffer(const SampleWorld* tables, std::int64_t day);

// The "shop" answer for the record on `day` (the record's day moves on when
// it held another).
Reply answerMerchantShop(boost::json::object& record, const SampleWorld* tables, std::int64_t day);

// A refusal when goods `sid` is not on `day`'s offer or was bought that day.
std::optional<Reply> merchantBuyRefusal(boost::json::object& record, const SampleWorld* tables,
                                        std::int64_t sid, std::int64_t day);

// Marks goods `sid` bought on `day` and puts the purchase at the head of
// the character's "lately".
void recordMerchantBuy(boost::json::object& record, std::int64_t sid, std::int64_t day, std::int64_t id,
                       bool fate);

}  // namespace standin
