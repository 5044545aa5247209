/*
 * Answers the two achievement actions from a character's JSON record and the sample tables.
 * answerAchievementAction runs the action on a copy of the record and puts the copy back only when
 * the reply has status 1. Both actions share two helpers: achievementState readies the record's
 * "achi" object for the current day, and achievementProgress measures a row's kind from other
 * parts of the record. A reward is granted first and marked as taken only once it is known to fit
 * the bag.
 */
#include "tools/standin/AchievementActions.h"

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

const object* achievementRow(const SampleWorld* tables, std::string_view table, std::int64_t id) {
  return tables ? tables->row(table, id) : nullptr;
}

bool achievementListed(const value* list, std::int64_t id) {
  if (!list || !list->is_array()) return false;
  for (const value& v : list->as_array()) {
    if (jsonInteger(v) == id) return true;
  }
  return false;
}

// The record's achievement state, the day's taken list emptied on a new
// day.
object& achievementState(object& record, std::int64_t day) {
  object& state = jsonObject(record, "achi");
  // Only the daily list is emptied; "ever" and "everTaken" carry over from day to day.
  if (jsonField(state, "day") != day) {
    state["day"] = day;
    state["dayTaken"] = array{};
  }
  jsonList(state, "dayTaken");
  jsonList(state, "everTaken");
  jsonObject(state, "ever");
  return state;
}

// The progress of a row's kind for the record.
std::int64_t achievementProgress(object& record, const object& row, std::int64_t day) {
  const value* kind = row.if_contains("kind");
  if (!kind || !kind->is_string()) return 0;
  if (kind->get_string() == "level") return jsonField(jsonObject(record, "player"), "level");
  if (kind->get_string() == "fates") {
    return static_cast<std::int64_t>(jsonList(jsonObject(record, "ilist"), "fate").size());
  }
  if (kind->get_string() == "beat") {
    // The times the stand-in counted the stage monster "mid" beaten.
    return jsonField(jsonObject(record, "beaten"), std::to_string(jsonField(row, "mid")));
  }
  if (kind->get_string() == "buys") {
    object& merchant = jsonObject(record, "merchant");
    // A "bought" list left from an earlier day counts as 0, since the merchant's own "day" must
    // match.
    return jsonField(merchant, "day") == day ? static_cast<std::int64_t>(jsonList(merchant, "bought").size())
                                             : 0;
  }
  return 0;
}

// The entries of a table for the record; lasting achievements seen reached
// for the first time are stamped with `now`.
object achievementEntries(object& record, const SampleWorld* tables, std::string_view table, bool lasting,
                          std::int64_t day, std::int64_t now) {
  object entries;
  const value* rows = tables ? tables->table(table) : nullptr;
  if (!rows || !rows->is_array()) return entries;
  for (const value& r : rows->as_array()) {
    if (!r.is_object()) continue;
    const object& row = r.as_object();
    const std::int64_t id = jsonField(row, "id");
    // At least 1, so a row with a missing or zero "n" is not reached by a progress of 0.
    const std::int64_t needed = std::max<std::int64_t>(1, jsonField(row, "n"));
    const std::int64_t done = achievementProgress(record, row, day);
    // Fetched after achievementProgress, which works on the same record: a key added to a JSON
    // object can move its members and leave an older reference dangling.
    object& state = achievementState(record, day);
    const bool taken = achievementListed(state.if_contains(lasting ? "everTaken" : "dayTaken"), id);
    const bool reached = row.contains("kind") && done >= needed;
    if (lasting && reached && !state["ever"].as_object().contains(std::to_string(id))) {
      state["ever"].as_object()[std::to_string(id)] = now;
    }
    // Taken outranks reached, so a taken achievement stays at 2 even if its progress has since
    // dropped. With "n" 5, a progress of 3 gives 0 and a progress of 5 gives 1 until the reward is
    // taken.
    entries[std::to_string(id)] = object{{"c", done}, {"n", needed}, {"s", taken ? 2 : reached ? 1 : 0}};
  }
  return entries;
}

Reply achiEnter(object& record, const SampleWorld* tables, std::int64_t now) {
  // Whole days since 1970, so the day turns at midnight UTC: 172805 / 86400 gives 2.
  const std::int64_t day = now / 86400;
  object day_entries = achievementEntries(record, tables, "achi_day", false, day, now);
  // Must run before the answer is built: it stamps newly reached achievements into "ever", which
  // "finish" then copies.
  object ever = achievementEntries(record, tables, "achi_eternal", true, day, now);
  return Reply{1, std::nullopt,
               object{{"day", std::move(day_entries)},
                      {"ever", std::move(ever)},
                      {"finish", achievementState(record, day)["ever"]}}};
}

Reply achiReward(const object& data, object& record, const SampleWorld* tables, std::int64_t now) {
  const std::int64_t day = now / 86400;
  const std::int64_t id = jsonField(data, "id");
  const std::int64_t kind = jsonField(data, "t");
  if (kind != 1 && kind != 2) return Reply{0, value(kErrorBadRequest)};
  const bool lasting = kind == 2;
  const object* row = achievementRow(tables, lasting ? "achi_eternal" : "achi_day", id);
  if (!row) return Reply{0, value(kErrorAchievementUnknown)};
  object& state = achievementState(record, day);
  // The list to look in follows the table: ids of the two tables are kept apart, so a daily and a
  // lasting achievement may share an id.
  if (achievementListed(state.if_contains(lasting ? "everTaken" : "dayTaken"), id))
    return Reply{0, value(kErrorAchievementTaken)};
  const std::int64_t needed = std::max<std::int64_t>(1, jsonField(*row, "n"));
  if (!row->contains("kind") || achievementProgress(record, *row, day) < needed)
    return Reply{0, value(kErrorAchievementNotReached)};
  const object* reward = achievementRow(tables, "reward", jsonField(*row, "rid"));
  const value* text = reward ? reward->if_contains("reward") : nullptr;
  boost::system::error_code error;
  // The goods are stored as JSON text inside the row. A missing text becomes a null value, which
  // the array check below refuses together with text that does not parse.
  value goods = text && text->is_string() ? boost::json::parse(text->get_string(), error) : value();
  if (error || !goods.is_array()) return Reply{0, value(kErrorBadRequest)};
  object delta;
  // Counted before the grant, because bagHoldsGrant compares the bag against this earlier use.
  const std::int64_t inUse = bagEntriesInUse(record);
  if (!grantRewardGoods(record, tables, goods.as_array(), delta)) return Reply{0, value(kErrorBadRequest)};
  // The reward must fit the bag: it stays to take once it does.
  if (!bagHoldsGrant(record, inUse)) return Reply{0, value(kErrorBagFull)};
  // Looked up again, since the grant may have moved the record's members.
  object& after = achievementState(record, day);
  after[lasting ? "everTaken" : "dayTaken"].as_array().push_back(id);
  // A reward can be claimed without an "achiEnter" having seen it reached, so the first-reached
  // time is filled in here; an earlier stamp is kept.
  if (lasting && !after["ever"].as_object().contains(std::to_string(id))) {
    after["ever"].as_object()[std::to_string(id)] = now;
  }
  return Reply{1, std::nullopt, std::move(delta)};
}

}  // namespace

std::optional<Reply> answerAchievementAction(std::string_view action, const object& data, object& record,
                                             const SampleWorld* tables, std::int64_t now) {
  if (action != "achiEnter" && action != "achiReward") return std::nullopt;
  // The helpers write to the record even on paths that end in a refusal, so they get a copy that
  // is dropped then.
  object work = record;
  Reply reply = action == "achiEnter" ? achiEnter(work, tables, now) : achiReward(data, work, tables, now);
  if (reply.status == 1) record = std::move(work);
  return reply;
}

}  // namespace standin
