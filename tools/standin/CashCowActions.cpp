/*
 * Trades ingots for silver on a player record, at a price that rises with each exchange of the
 * day. Both the query cashCowExchangesLeft and the action answerCashCowAction go through
 * cashCowDay, which reads the rules from the settings, checks the player's level and works out the
 * exchanges made and left, or gives a refusal code. The record keeps just a day and a count, so
 * price and remainder are computed anew on each call.
 */
#include "tools/standin/CashCowActions.h"

#include <array>
#include <string>
#include <variant>

#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::object;
using boost::json::value;

Reply cashCowRefusal(int code) { return Reply{0, value(code)}; }

// A whole number from 0 up, the whole text; nothing otherwise.
std::optional<std::int64_t> cashCowNumber(std::string_view text) {
  const std::optional<std::int64_t> n = textWhole(text);
  return n && *n >= 0 ? n : std::nullopt;
}

// Once cashCowRules has filled it, `ingots` and `silver` are at least 1 and `open` and `times` at
// least 0. `times` may be 0: the cash cow is then open with no exchange left.
struct CashCowRules {
  std::int64_t open = 0;
  std::int64_t ingots = 0;
  std::int64_t silver = 0;
  std::int64_t times = 0;
};

std::optional<CashCowRules> cashCowRules(const SampleWorld* tables) {
  CashCowRules rules;
  const std::string open = worldSetting(tables, "ctreeOpen");
  // Only this setting may be missing. Text that is there but is not a whole number closes the cash
  // cow instead of letting every level in.
  if (!open.empty()) {
    const std::optional<std::int64_t> level = cashCowNumber(open);
    if (!level) return std::nullopt;
    rules.open = *level;
  }
  const std::string rate = worldSetting(tables, "c2toc1");
  // "10:5000" is split into 10 ingots and 5000 silver. The split is at the first colon, so
  // "10:20:30" leaves "20:30", which is no whole number, and nothing is returned.
  const std::size_t colon = rate.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::optional<std::int64_t> ingots = cashCowNumber(std::string_view(rate).substr(0, colon));
  const std::optional<std::int64_t> silver = cashCowNumber(std::string_view(rate).substr(colon + 1));
  const std::optional<std::int64_t> times = cashCowNumber(worldSetting(tables, "ctreeTimes"));
  if (!ingots || !silver || !times || *ingots < 1 || *silver < 1) return std::nullopt;
  rules.ingots = *ingots;
  rules.silver = *silver;
  rules.times = *times;
  return rules;
}

// The exchanges made on `day` (another day's count is none).
std::int64_t cashCowUsed(const object& record, std::int64_t day) {
  const auto kept = record.find("ctree");
  if (kept == record.end() || !kept->value().is_object()) return 0;
  const object& ctree = kept->value().as_object();
  // The comparison with the stored day is the whole daily reset; an old count stays in the record,
  // unread, until the next exchange replaces it.
  return jsonField(ctree, "day") == day ? jsonField(ctree, "used") : 0;
}

// The record's day at the cash cow: its rules and the exchanges made and left.
struct CashCowDay {
  CashCowRules rules;
  std::int64_t used = 0;
  std::int64_t left = 0;
};

// The record's day at the cash cow, or the code of the refusal while it is
// closed to the record.
std::variant<CashCowDay, int> cashCowDay(const object& record, const SampleWorld* tables, std::int64_t day) {
  const std::optional<CashCowRules> rules = cashCowRules(tables);
  if (!rules) return kErrorCashCowClosed;
  const value* player = record.if_contains("player");
  // A record without a player counts as level 0, which passes only when the lowest level is 0.
  const std::int64_t level = player && player->is_object() ? jsonField(player->as_object(), "level") : 0;
  if (level < rules->open) return kErrorCashCowLevel;
  const std::int64_t used = cashCowUsed(record, day);
  // Held at 0 for the case that the setting was lowered during the day: 5 exchanges made with 3
  // allowed give 0, not -2.
  return CashCowDay{*rules, used, std::max<std::int64_t>(0, rules->times - used)};
}

// `used` counts the exchanges already made, so the next is number used + 1. With a first rate of
// "10:5000" and 2 made, this gives "30:5000".
std::string cashCowRate(const CashCowRules& rules, std::int64_t used) {
  return std::to_string(rules.ingots * (used + 1)) + ":" + std::to_string(rules.silver);
}

}  // namespace

std::span<const std::string_view> cashCowActions() {
  static constexpr std::array<std::string_view, 2> names{"ctreeEnter", "ctreeExchange"};
  return names;
}

std::optional<std::int64_t> cashCowExchangesLeft(const object& record, const SampleWorld* tables,
                                                 std::int64_t day) {
  const std::variant<CashCowDay, int> open = cashCowDay(record, tables, day);
  // An open cash cow with nothing left gives 0, which callers must keep apart from the empty
  // result of a closed one.
  if (const CashCowDay* today = std::get_if<CashCowDay>(&open)) return today->left;
  return std::nullopt;
}

std::optional<Reply> answerCashCowAction(std::string_view action, object& record, const SampleWorld* tables,
                                         std::int64_t day) {
  if (action != "ctreeEnter" && action != "ctreeExchange") return std::nullopt;
  const std::variant<CashCowDay, int> open = cashCowDay(record, tables, day);
  if (const int* refusal = std::get_if<int>(&open)) return cashCowRefusal(*refusal);
  const auto& [rules, used, left] = std::get<CashCowDay>(open);
  if (action == "ctreeEnter") {
    return Reply{1, std::nullopt, object{{"num", left}, {"c2toc1", cashCowRate(rules, used)}}};
  }
  if (left < 1) return cashCowRefusal(kErrorCashCowNoneLeft);
  object& player = jsonObject(record, "player");
  // The same product as in cashCowRate, so the player pays the price last shown; a change to one
  // must be made in the other. Both remaining refusals come before the coins change.
  const std::int64_t price = rules.ingots * (used + 1);
  if (jsonField(player, "coin2") < price) return cashCowRefusal(kErrorNoIngot);
  player["coin2"] = jsonField(player, "coin2") - price;
  player["coin1"] = jsonField(player, "coin1") + rules.silver;
  record["ctree"] = object{{"day", day}, {"used", used + 1}};
  object items{{"coin1", player.at("coin1")}, {"coin2", player.at("coin2")}};
  // The answer already describes the next exchange. With 5 a day, 2 made and a first rate of
  // "10:5000", this one cost 30 ingots, and the reply says "40:5000" with 2 left.
  return Reply{
      1, std::nullopt,
      object{{"items", std::move(items)}, {"c2toc1", cashCowRate(rules, used + 1)}, {"num", left - 1}}};
}

}  // namespace standin
