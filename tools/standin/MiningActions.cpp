/*
 * Answers the mine's one action by checking the request, taking the price and drawing weighted ore
 * into the bag. answerMiningAction hands mineDig a copy of the record and keeps the copy only when
 * the reply's status is 1. mineDig may therefore give up at any step, even after it has taken the
 * payment. The ore drawn depends on the player's id, the count of digs and the "mine_rate" rows,
 * not on a clock.
 */
#include "tools/standin/MiningActions.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

Reply mineRefusal(int code) { return Reply{0, value(code)}; }

// The price of one tap: the part of "miningCost" ("silver|ingots"), or the
// default when that part is missing or below 1.
std::int64_t minePrice(const SampleWorld* tables, bool ingots) {
  // With "400|8" a tap costs 400 silver or 8 ingots. Without a bar the whole text is the silver
  // price and the ingot part is empty.
  const std::string cost = worldSetting(tables, "miningCost");
  const std::size_t bar = cost.find('|');
  const std::string part =
      ingots ? (bar == std::string::npos ? "" : cost.substr(bar + 1)) : cost.substr(0, bar);
  const std::int64_t price = jsonInteger(value(part));
  return price >= 1 ? price : (ingots ? kMineDefaultIngots : kMineDefaultSilver);
}

// A whole number from 0 up of the request, or nothing.
std::optional<std::int64_t> mineCount(const object& data, std::string_view key) {
  // A missing key counts as 0, which leaves out a hit count or the batch flag without harm, while
  // a missing "type" is refused by mineDig because 0 is no type. Negative numbers, fractions and
  // other kinds of value give nothing.
  const auto found = data.find(key);
  if (found == data.end()) return std::int64_t{0};
  const value& v = found->value();
  if (v.is_int64() && v.as_int64() >= 0) return v.as_int64();
  if (v.is_uint64() && v.as_uint64() <= 1000000) return static_cast<std::int64_t>(v.as_uint64());
  if (v.is_string()) {
    const std::string_view text = v.get_string();
    // At most nine digits keeps the number at 999999999 or below, far inside 64 bits.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      return std::nullopt;
    }
    return jsonInteger(v);
  }
  return std::nullopt;
}

// The ore item of one unit, drawn by the "rate" weights of "mine_rate".
std::optional<std::int64_t> mineDrawOre(const array& rows, std::uint64_t total, std::mt19937_64& random) {
  // `total` must be above 0 and be the sum of the same weights, negative ones counted as 0. With
  // the weights 5, 3 and 2 a pick of 6 passes the first row, is left as 1 and falls on the second.
  std::uint64_t pick = random() % total;
  for (const value& r : rows) {
    if (!r.is_object()) continue;
    const auto weight =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, jsonField(r.as_object(), "rate")));
    if (pick < weight) return jsonField(r.as_object(), "iid");
    pick -= weight;
  }
  return std::nullopt;
}

// The order matters: the request, level, VIP level and ore table are checked before anything is
// paid, but the bag is only tried at the end. A full bag is thus refused when price and dig count
// are already changed in `record`, so the caller must pass a copy it can throw away.
Reply mineDig(const object& data, object& record, const SampleWorld* tables) {
  const std::optional<std::int64_t> type = mineCount(data, "type");
  const std::optional<std::int64_t> batch = mineCount(data, "isbatch");
  const std::array<std::optional<std::int64_t>, 3> hits{mineCount(data, "hit"), mineCount(data, "hit3"),
                                                        mineCount(data, "hit5")};
  if (!type || !batch || (*type != 1 && *type != 2) || (*batch != 0 && *batch != 1) ||
      std::any_of(hits.begin(), hits.end(), [](const auto& h) { return !h; })) {
    return mineRefusal(kErrorMineBadDig);
  }
  const std::int64_t taps = *batch == 1 ? kMineBatchTaps : 1;
  // Each count is bounded by the taps before any of them is added: a count
  // near the largest number would overflow the sum.
  if (std::any_of(hits.begin(), hits.end(), [taps](const auto& h) { return *h > taps; }))
    return mineRefusal(kErrorMineTooManyHits);
  // Each count is at most 10 here, so the sum is at most 30.
  const std::int64_t graded = *hits[0] + *hits[1] + *hits[2];
  if (graded > taps) return mineRefusal(kErrorMineTooManyHits);

  object& player = jsonObject(record, "player");
  if (jsonField(player, "level") < worldSettingNumber(tables, "mineEnterLevel")) {
    return mineRefusal(kErrorMineLevel);
  }
  if (*batch == 1 && jsonField(player, "vip") < worldSettingNumber(tables, "mineBatchVip")) {
    return mineRefusal(kErrorMineBatchVip);
  }
  const value* rateTable = tables ? tables->table("mine_rate") : nullptr;
  const array noRows;
  const array& rates = rateTable && rateTable->is_array() ? rateTable->as_array() : noRows;
  std::uint64_t total = 0;
  for (const value& r : rates) {
    if (r.is_object())
      total += static_cast<std::uint64_t>(std::max<std::int64_t>(0, jsonField(r.as_object(), "rate")));
  }
  // This also keeps mineDrawOre from dividing by 0.
  if (total == 0) return mineRefusal(kErrorMineNoOre);

  const bool ingots = *type == 2;
  const std::int64_t price = minePrice(tables, ingots) * taps;
  object delta;
  if (ingots) {
    if (!payIngotsGiftFirst(player, price)) return mineRefusal(kErrorNoIngot);
    // Both ingot balances are reported, as the payment may draw on either.
    delta["coin2"] = player["coin2"];
    delta["coin3"] = player["coin3"];
  } else {
    const std::int64_t silver = jsonField(player, "coin1");
    if (silver < price) return mineRefusal(kErrorNoSilver);
    player["coin1"] = silver - price;
    delta["coin1"] = player["coin1"];
  }

  // A miss gives one unit, the three grades two, three and five.
  const std::int64_t units = (taps - graded) + 2 * *hits[0] + 3 * *hits[1] + 5 * *hits[2];
  object& mine = jsonObject(record, "mine");
  // The count rises before it seeds the draws, so each accepted dig has a seed of its own. A
  // refused dig loses the raised count with the copy, and trying again draws from the same seed.
  const std::int64_t digs = jsonField(mine, "digs") + 1;
  mine["digs"] = digs;
  // The arithmetic is unsigned, so a product too large for 64 bits wraps round instead of being
  // undefined.
  std::mt19937_64 random(static_cast<std::uint64_t>(jsonField(player, "id")) * 0x9E3779B97F4A7C15ULL +
                         static_cast<std::uint64_t>(digs));
  // Units of the same ore are counted together, so the bag is given one stack per ore item, in id
  // order.
  std::map<std::int64_t, std::int64_t> ore;
  for (std::int64_t i = 0; i < units; ++i) {
    if (const std::optional<std::int64_t> iid = mineDrawOre(rates, total, random)) ++ore[*iid];
  }
  array goods;
  for (const auto& [iid, count] : ore) goods.push_back(object{{"t", "i"}, {"i", iid}, {"c", count}});
  object granted;
  if (!grantRewardGoodsIntoBag(record, tables, goods, granted)) return mineRefusal(kErrorBagFull);
  delta["item"] = granted["item"];
  return Reply{1, std::nullopt, std::move(delta)};
}

}  // namespace

std::span<const std::string_view> miningActions() {
  static constexpr std::string_view kNames[] = {"mine"};
  return kNames;
}

std::optional<Reply> answerMiningAction(std::string_view action, const object& data, object& record,
                                        const SampleWorld* tables) {
  const auto known = miningActions();
  // Nothing, unlike a refusal, tells the caller that the action is not the mine's.
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  // Worked on a copy: a refusal, even one found half way, changes nothing.
  object work = record;
  Reply reply = mineDig(data, work, tables);
  if (reply.status == 1) record = std::move(work);
  return reply;
}

}  // namespace standin
