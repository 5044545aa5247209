#pragma once
// The top-up shop: ingot packages sold through the channel's payment.
//
// The packages are the "topupGoods" setting of the sample world, a list of
// {"id", "coin" (ingots bought), "freeCoin" (bonus ingots), "name", "price"
// (what the channel charges)}. "goodsList" answers that list; "goodsBuy"
// {"t": the channel type, "gid"} opens an order of the package and answers
// {"gorder": the order number, "price"}; "goodsPay" (a receipt check) is
// refused: this channel has none.
//
// An order is paid on the channel site (ChannelSite.h), which the world
// then credits once (World::payTopupOrder): the record's "coin2" and
// "coin3" grow by the package's "coin" and "freeCoin", "vipCoin" by its
// price, "vip" follows the "vipLevels" setting ("threshold:level|..."),
// "Payed" becomes 1, and the owner gets the push "goodsGive" {"data":
// {"coin2", "coin3"}, "player": the whole player (the client's record takes
// it in place of its own, as with "upLevel"), "vipData": the record's
// "vip"}. The record's "topup" keeps {"next": the next order's
// serial, "orders": {order number: {"gid", "price", "paid"}}}: the unpaid
// orders (kTopupOpenOrders at most) and the newest kTopupKeptPaidOrders paid
// ones; an order number is "<character id>-<serial>".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

// Error codes ("error" table) of the top-up's refusals.
inline constexpr int kErrorTopupNoPackage = 281;
inline constexpr int kErrorTopupChannel = 282;
inline constexpr int kErrorTopupNoCheck = 283;

// The channel type the client names in "goodsBuy".
inline constexpr std::int64_t kTopupChannelType = 8;
// Unpaid orders a record keeps at most; the oldest goes for a new one.
inline constexpr std::size_t kTopupOpenOrders = 20;
// Paid orders a record keeps at most (the newest), so that the record does
// not grow with every payment.
inline constexpr std::size_t kTopupKeptPaidOrders = 50;

// "goodsList", "goodsBuy" and "goodsPay" on the record; nothing for another
// action.
std::optional<Reply> answerTopupAction(std::string_view action, const boost::json::object& data,
                                       boost::json::object& record, const SampleWorld* tables);

// The character an order number names, or nothing for a number of another
// form.
std::optional<std::int64_t> topupOrderOwner(std::string_view gorder);

// Pays order `gorder` of the record with `amount`: the "goodsGive" push data
// of the credit, or nothing (and the record unchanged) for an order unknown,
// already paid, or paid another amount than its price.
std::optional<boost::json::object> payTopupOrder(boost::json::object& record, const SampleWorld* tables,
                                                 std::string_view gorder, std::int64_t amount);

}  // namespace standin
