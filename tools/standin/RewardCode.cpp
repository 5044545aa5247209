/*
 * Exchanges a typed code for the goods of a reward row. The checks run from the request's form to
 * the code list, the character's used codes and the reward row, and each refusal returns before
 * `record` is touched. The goods and the used mark are then put into a copy that replaces the
 * record in one step.
 */
#include "tools/standin/RewardCode.h"

#include <algorithm>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Rows 91-93 of the "reward" table.
constexpr RewardCode kRewardCodes[] = {
    {"VEXGIFT2024", 91},
    {"WELCOME88", 92},
    {"SPRING", 93},
};

// The characters a code may hold: as the client's entry takes them.
constexpr std::string_view kCodeCharacters =
    "0123456789qwertyuiopasdfghjklzxcvbnm QWERTYUIOPASDFGHJKLZXCVBNM,.+=_;:?![]{}#%^*|<>\n";

Reply refuseCode(int code) { return Reply{0, value(code)}; }

const object* rewardRow(const SampleWorld* tables, std::int64_t id) {
  return tables ? tables->row("reward", id) : nullptr;
}

}  // namespace

std::span<const RewardCode> rewardCodes() { return kRewardCodes; }

Reply answerRewardCode(const object& data, object& record, const SampleWorld* tables) {
  const value* given = data.if_contains("code");
  if (!given || !given->is_string()) return refuseCode(kErrorRewardCodeMalformed);
  const std::string_view code = given->get_string();
  if (code.empty() || code.size() > kRewardCodeMaxLength ||
      code.find_first_not_of(kCodeCharacters) != std::string_view::npos)
    return refuseCode(kErrorRewardCodeMalformed);
  // The comparison is exact, case included: "spring" passes the character check but is not found
  // here.
  const auto* known = std::find_if(std::begin(kRewardCodes), std::end(kRewardCodes),
                                   [code](const RewardCode& c) { return c.code == code; });
  if (known == std::end(kRewardCodes)) return refuseCode(kErrorRewardCodeUnknown);
  // A record without the list counts as having used no code; jsonList creates the list at the
  // first successful exchange.
  if (const value* used = record.if_contains("rewardCodes"); used && used->is_array()) {
    for (const value& entry : used->get_array()) {
      if (entry.is_string() && entry.get_string() == code) return refuseCode(kErrorRewardCodeUsed);
    }
  }
  const object* row = rewardRow(tables, known->rewardId);
  const value* text = row ? row->if_contains("reward") : nullptr;
  boost::system::error_code error;
  // Parsing with an error code reports bad text without throwing. A missing table, row or text
  // leaves `goods` null and `error` unset, so the array test below is what refuses those cases.
  value goods = text && text->is_string() ? boost::json::parse(text->get_string(), error) : value();
  if (error || !goods.is_array()) return refuseCode(kErrorBadRequest);
  // The grant may stop half-way: it works on a copy, kept only when whole.
  object changed = record;
  object delta;
  if (!grantRewardGoodsIntoBag(changed, tables, goods.as_array(), delta)) return refuseCode(kErrorBagFull);
  // The code is noted in the same copy as the goods, so a record never holds the goods without the
  // mark that stops a second exchange.
  jsonList(changed, "rewardCodes").push_back(value(code));
  record = std::move(changed);
  return Reply{1, std::nullopt, std::move(delta)};
}

}  // namespace standin
