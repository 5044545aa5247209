/*
 * Lists the shop's packages, opens orders for them and credits an order once it is paid.
 * `answerTopupAction` serves the client's actions; buying writes an unpaid order into the player's
 * record, and `payTopupOrder` later finds it there by number, marks it paid and raises the
 * player's balances. Both sides look the package up in the sample world's settings, while the
 * price to be paid is the one stored in the order. Nothing here locks, so the caller must keep two
 * calls from changing one record at the same time.
 */
#include "tools/standin/TopupActions.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The leading 0 marks a refusal where the successful replies here carry 1, and the code fills the
// place they leave empty.
Reply topupRefusal(int code) { return Reply{0, value(code)}; }

// Null without tables, without a list in the setting, or for an id that is not positive. The
// result points into the setting and is no copy.
const object* topupPackage(const SampleWorld* tables, std::int64_t gid) {
  const value* goods = tables ? tables->setting("topupGoods") : nullptr;
  if (!goods || !goods->is_array() || gid <= 0) return nullptr;
  for (const value& each : goods->as_array())
    if (each.is_object() && jsonField(each.as_object(), "id") == gid) return &each.as_object();
  return nullptr;
}

// The VIP level that `paid` reaches on the "vipLevels" setting.
std::int64_t topupVipLevel(const SampleWorld* tables, std::int64_t paid) {
  // Entries need no order, since the highest level whose threshold is met wins. With
  // "100:1|500:2", 300 paid gives 1 and 500 gives 2; below 100 the result is 0. An entry without a
  // colon or with an unreadable number is passed over.
  const value* levels = tables ? tables->setting("vipLevels") : nullptr;
  if (!levels || !levels->is_string()) return 0;
  const std::string_view text = levels->get_string();
  std::int64_t reached = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    const std::size_t colon = entry.find(':');
    std::int64_t threshold = 0;
    std::int64_t level = 0;
    if (colon != std::string_view::npos &&
        std::from_chars(entry.data(), entry.data() + colon, threshold).ec == std::errc{} &&
        std::from_chars(entry.data() + colon + 1, entry.data() + entry.size(), level).ec == std::errc{} &&
        paid >= threshold && level > reached)
      reached = level;
    // For the last entry `end` is the text's size, so `start` passes it and the loop ends.
    start = end + 1;
  }
  return reached;
}

// The serial of an order number ("owner-serial"); 0 for another form.
std::int64_t topupOrderSerial(std::string_view number) {
  const std::size_t dash = number.find('-');
  std::int64_t serial = 0;
  if (dash == std::string_view::npos ||
      std::from_chars(number.data() + dash + 1, number.data() + number.size(), serial).ec != std::errc{})
    return 0;
  return serial;
}

// Keeps the newest kTopupKeptPaidOrders paid orders (by serial) and every
// unpaid one. A paid order that is forgotten cannot be paid again all the
// same: its number is never given out again, and an unknown number is
// refused.
void forgetOldPaidOrders(object& orders) {
  // The keys are copied out first, because erasing while walking the object would upset the
  // iteration and destroy the key being read.
  std::vector<std::pair<std::int64_t, std::string>> paid;
  for (const auto& entry : orders) {
    if (entry.value().is_object() && entry.value().as_object().contains("paid"))
      paid.emplace_back(topupOrderSerial(entry.key()), std::string(entry.key()));
  }
  if (paid.size() <= kTopupKeptPaidOrders) return;
  std::sort(paid.begin(), paid.end());
  // Sorted by serial, the oldest come first. With 52 paid orders and 50 kept, indexes 0 and 1 are
  // erased and the loop stops at 2.
  for (std::size_t i = 0; i + kTopupKeptPaidOrders < paid.size(); ++i) orders.erase(paid[i].second);
}

Reply topupBuy(const object& data, object& record, const SampleWorld* tables) {
  // The refusals below all come before the record's "topup" is touched, so a refused purchase uses
  // up no serial and drops no open order.
  if (jsonField(data, "t") != kTopupChannelType) return topupRefusal(kErrorTopupChannel);
  const std::int64_t gid = jsonField(data, "gid");
  const object* package = topupPackage(tables, gid);
  if (!package || jsonField(*package, "price") <= 0) return topupRefusal(kErrorTopupNoPackage);
  const std::int64_t owner = jsonField(jsonObject(record, "player"), "id");
  if (owner <= 0) return topupRefusal(kErrorBadRequest);
  object& topup = jsonObject(record, "topup");
  object& orders = jsonObject(topup, "orders");
  // The oldest unpaid order goes when too many are open.
  std::size_t unpaid = 0;
  std::string oldest;
  std::int64_t oldestSerial = 0;
  for (const auto& entry : orders) {
    if (!entry.value().is_object() || entry.value().as_object().contains("paid")) continue;
    ++unpaid;
    const std::int64_t serial = topupOrderSerial(entry.key());
    // Compares serials as numbers: as text, "42-10" would sort before "42-9".
    if (oldest.empty() || serial < oldestSerial) {
      oldest = std::string(entry.key());
      oldestSerial = serial;
    }
  }
  // One removal is enough, as each purchase adds one order: 20 open ones become 19, and the new
  // one makes 20 again.
  if (unpaid >= kTopupOpenOrders) orders.erase(oldest);
  // Serials start at 1 because `topupOrderOwner` rejects 0. With "next" at 7, player 42 gets the
  // order "42-7" and "next" becomes 8, so a number is not given out twice even after its order is
  // erased.
  const std::int64_t serial = std::max<std::int64_t>(jsonField(topup, "next"), 1);
  topup["next"] = serial + 1;
  const std::string gorder = std::to_string(owner) + "-" + std::to_string(serial);
  const std::int64_t price = jsonField(*package, "price");
  // Looked up again instead of using `orders`: storing "next" may have added a key and moved the
  // elements of `topup`, which would leave that reference dangling.
  jsonObject(topup, "orders")[gorder] = object{{"gid", gid}, {"price", price}};
  return Reply{1, std::nullopt, object{{"gorder", gorder}, {"price", price}}};
}

}  // namespace

std::optional<Reply> answerTopupAction(std::string_view action, const object& data, object& record,
                                       const SampleWorld* tables) {
  // Without tables or a package list the reply is a success with an empty list, not a refusal.
  if (action == "goodsList") {
    const value* goods = tables ? tables->setting("topupGoods") : nullptr;
    array list;
    if (goods && goods->is_array())
      for (const value& each : goods->as_array())
        if (each.is_object())
          list.push_back(
              object{{"id", jsonField(each.as_object(), "id")},
                     {"coin", jsonField(each.as_object(), "coin")},
                     {"freeCoin", jsonField(each.as_object(), "freeCoin")},
                     {"name", each.as_object().contains("name") ? each.as_object().at("name") : ""},
                     {"price", jsonField(each.as_object(), "price")}});
    return Reply{1, std::nullopt, std::move(list)};
  }
  if (action == "goodsBuy") return topupBuy(data, record, tables);
  if (action == "goodsPay") return topupRefusal(kErrorTopupNoCheck);
  return std::nullopt;
}

// Accepts only the exact form that buying produces. Building the number again from the two parsed
// values and comparing catches what `from_chars` lets through: "042-7", "42-7x" and "42-7-1" would
// parse, but none equals its rebuilt "42-7".
std::optional<std::int64_t> topupOrderOwner(std::string_view gorder) {
  const std::size_t dash = gorder.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == gorder.size()) return std::nullopt;
  std::int64_t owner = 0;
  std::int64_t serial = 0;
  if (std::from_chars(gorder.data(), gorder.data() + dash, owner).ec != std::errc{} ||
      std::from_chars(gorder.data() + dash + 1, gorder.data() + gorder.size(), serial).ec != std::errc{} ||
      owner <= 0 || serial <= 0 || std::to_string(owner) + "-" + std::to_string(serial) != gorder)
    return std::nullopt;
  return owner;
}

std::optional<object> payTopupOrder(object& record, const SampleWorld* tables, std::string_view gorder,
                                    std::int64_t amount) {
  // Checks each level before stepping into it, so a failed lookup adds no empty "topup" or
  // "orders" to the record.
  object* topup =
      record.contains("topup") && record["topup"].is_object() ? &record["topup"].as_object() : nullptr;
  value* found = topup && topup->contains("orders") && (*topup)["orders"].is_object()
                     ? (*topup)["orders"].as_object().if_contains(gorder)
                     : nullptr;
  if (!found || !found->is_object()) return std::nullopt;
  object& order = found->as_object();
  const object* package = topupPackage(tables, jsonField(order, "gid"));
  // All conditions are tested before the first write, which keeps a refused payment from leaving a
  // half-credited record. An order whose package has gone from the settings stays unpaid.
  if (order.contains("paid") || !package || amount != jsonField(order, "price")) return std::nullopt;
  // Marked before the old orders are trimmed, so this order counts among the paid ones. Trimming
  // may move or erase entries, so `order` must not be used after it.
  order["paid"] = 1;
  forgetOldPaidOrders(topup->at("orders").as_object());
  object& player = jsonObject(record, "player");
  player["coin2"] = jsonField(player, "coin2") + jsonField(*package, "coin");
  player["coin3"] = jsonField(player, "coin3") + jsonField(*package, "freeCoin");
  player["vipCoin"] = jsonField(player, "vipCoin") + amount;
  // Computed after "vipCoin" has grown, so this payment counts towards the level. The maximum
  // keeps a higher level the player already has.
  player["vip"] = std::max(jsonField(player, "vip"), topupVipLevel(tables, jsonField(player, "vipCoin")));
  player["Payed"] = 1;
  object changed{{"coin2", player["coin2"]}, {"coin3", player["coin3"]}};
  // The whole player: the client's record takes it in place of its own.
  return object{{"data", std::move(changed)}, {"player", player}, {"vipData", jsonObject(record, "vip")}};
}

}  // namespace standin
