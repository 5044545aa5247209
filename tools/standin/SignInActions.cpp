/*
 * Answers the two sign-in requests on a record: one tells how far the cycle has come, the other
 * signs the day and hands out its reward. Both pass through signInState first, so a finished cycle
 * restarts whichever request comes first. Each works on a copy of the record that is moved back
 * afterwards; a signing that fails drops its copy and the pushes made with it.
 */
#include "tools/standin/SignInActions.h"

#include <array>
#include <string>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::object;
using boost::json::value;

// The reward id "daySignDay2Rid" names for day `day` (from 1); 0 for none.
std::int64_t signInRewardId(const SampleWorld* tables, std::int64_t day) {
  const std::string setting = worldSetting(tables, "daySignDay2Rid");
  std::string_view text = setting;
  while (!text.empty()) {
    const std::string_view pair = text.substr(0, text.find('|'));
    // The one added to the pair's size steps over its bar. The last pair has no bar, so the
    // minimum stops at the end of the text and the loop ends.
    text.remove_prefix(std::min(text.size(), pair.size() + 1));
    const auto colon = pair.find(':');
    if (colon == std::string_view::npos) continue;
    // Anything after a second colon is left out: "3:205:9" gives 205 for day 3. A pair whose day
    // or id does not read as a number is passed over, and the first pair that fits wins.
    const std::string_view rid = pair.substr(colon + 1).substr(0, pair.substr(colon + 1).find(':'));
    const std::optional<std::int64_t> id = textWhole(rid);
    if (id && textWhole(pair.substr(0, colon)) == day) return *id;
  }
  return 0;
}

// The record's sign-in state on `day`: a finished cycle starts again once
// its last day has passed.
object& signInState(object& record, std::int64_t day) {
  object& state = jsonObject(record, "daySign");
  // With 15 days signed, the last of them on day 200, the count stays at 15 while day 200 lasts,
  // so that day still shows as signed; on day 201 it falls to 0.
  if (jsonField(state, "finish") >= kSignInCycleDays && jsonField(state, "day") != day) state["finish"] = 0;
  return state;
}

Reply signInAnswer(object& state, std::int64_t day) {
  return Reply{
      1, std::nullopt,
      object{{"finish", jsonField(state, "finish")}, {"sign", jsonField(state, "day") == day ? 1 : 0}}};
}

Reply daySign(object& record, const SampleWorld* tables, std::int64_t day, std::vector<ActionPush>& pushes) {
  object& state = signInState(record, day);
  if (state.contains("day") && jsonField(state, "day") == day) return Reply{0, value(kErrorSignInDone)};
  const std::int64_t finish = jsonField(state, "finish");
  const std::int64_t rid = signInRewardId(tables, finish + 1);
  const value* rows = tables ? tables->table("reward") : nullptr;
  const value* text = nullptr;
  if (rows && rows->is_array() && rid > 0) {
    for (const value& r : rows->as_array()) {
      if (r.is_object() && jsonField(r.as_object(), "id") == rid) text = r.as_object().if_contains("reward");
    }
  }
  boost::system::error_code error;
  value goods = text && text->is_string() ? boost::json::parse(text->get_string(), error) : value();
  if (error || !goods.is_array()) return Reply{0, value(kErrorSignInNoReward)};
  object delta;
  if (!grantRewardGoodsIntoBag(record, tables, goods.as_array(), delta))
    return Reply{0, value(kErrorSignInBagFull)};
  // The grant may add keys to the record, which can move its values in memory, so "daySign" is
  // looked up again rather than written through `state`.
  object& after = jsonObject(record, "daySign");
  after["finish"] = finish + 1;
  after["day"] = day;
  pushes.push_back(ActionPush{"update", std::move(delta)});
  return signInAnswer(after, day);
}

}  // namespace

std::span<const std::string_view> signInActions() {
  static constexpr std::array<std::string_view, 2> names{"daySignDid", "daySign"};
  return names;
}

std::optional<Reply> answerSignInAction(std::string_view action, object& record, const SampleWorld* tables,
                                        std::int64_t day, std::vector<ActionPush>& pushes) {
  if (action == "daySignDid") {
    object work = record;
    Reply reply = signInAnswer(signInState(work, day), day);
    record = std::move(work);
    return reply;
  }
  if (action != "daySign") return std::nullopt;
  // The reward may half fill the record before the bag turns out full: the
  // work is done on a copy, kept only on success.
  object work = record;
  std::vector<ActionPush> made;
  Reply reply = daySign(work, tables, day, made);
  if (reply.status != 1) return reply;
  record = std::move(work);
  for (ActionPush& push : made) pushes.push_back(std::move(push));
  return reply;
}

}  // namespace standin
