/*
 * Derives a day's offer from the "shop" table and the day number alone, and keeps the character's
 * purchases in the record. answerMerchantShop shows the offer, and a purchase passes
 * merchantBuyRefusal before recordMerchantBuy notes it. These three reach the record's "merchant"
 * object through merchantState, which first brings it to the day asked for. The offer itself is
 * not stored, so the calls of one purchase need the same tables and day to agree.
 */
#include "tools/standin/MerchantActions.h"

#include <algorithm>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The record's merchant state, its bought list emptied on a new day.
object& merchantState(object& record, std::int64_t day) {
  object& state = jsonObject(record, "merchant");
  if (jsonField(state, "day") != day) {
    state["day"] = day;
    // Only "bought" belongs to one day; "lately" is left alone and carries over.
    state["bought"] = array{};
  }
  jsonList(state, "bought");
  jsonList(state, "lately");
  return state;
}

bool merchantBought(const object& state, std::int64_t sid) {
  const value* bought = state.if_contains("bought");
  if (!bought || !bought->is_array()) return false;
  const array& list = bought->as_array();
  return std::any_of(list.begin(), list.end(), [sid](const value& v) { return jsonInteger(v) == sid; });
}

// A goods id of 0 never matches, since 0 stands for a sold goods in the "shop" answer.
const object* merchantRow(const SampleWorld* tables, std::int64_t sid) {
  const value* rows = tables ? tables->table("shop") : nullptr;
  if (!rows || !rows->is_array() || sid == 0) return nullptr;
  for (const value& r : rows->as_array()) {
    if (r.is_object() && jsonField(r.as_object(), "id") == sid) return &r.as_object();
  }
  return nullptr;
}

}  // namespace

std::vector<std::int64_t> merchantOffer(const SampleWorld* tables, std::int64_t day) {
  std::vector<std::int64_t> ids;
  const value* rows = tables ? tables->table("shop") : nullptr;
  if (rows && rows->is_array()) {
    for (const value& r : rows->as_array()) {
      if (r.is_object() && jsonField(r.as_object(), "id") > 0) ids.push_back(jsonField(r.as_object(), "id"));
    }
  }
  // Sorting makes the offer independent of the order of the table's rows.
  std::sort(ids.begin(), ids.end());
  if (ids.size() <= kMerchantOfferSize) return ids;
  // A day below 0 counts as 0. With the ids 1 to 8, day 7 starts at index 7 and wraps round to
  // offer 8, 1, 2, 3, 4, 5.
  const std::size_t start = static_cast<std::size_t>(std::max<std::int64_t>(day, 0)) % ids.size();
  std::vector<std::int64_t> offer;
  for (std::size_t i = 0; i < kMerchantOfferSize; ++i) offer.push_back(ids[(start + i) % ids.size()]);
  return offer;
}

Reply answerMerchantShop(object& record, const SampleWorld* tables, std::int64_t day) {
  object& state = merchantState(record, day);
  array sids;
  object fids;
  for (std::int64_t sid : merchantOffer(tables, day)) {
    const bool bought = merchantBought(state, sid);
    // The 0 keeps the sold goods' place, so the others do not shift.
    sids.push_back(bought ? 0 : sid);
    const object* row = merchantRow(tables, sid);
    if (!bought && row && jsonField(*row, "fid") > 0) fids[std::to_string(sid)] = jsonField(*row, "fid");
  }
  return Reply{1, std::nullopt,
               object{{"ret", object{{"sids", std::move(sids)}, {"fids", std::move(fids)}}},
                      {"lately", state["lately"]}}};
}

std::optional<Reply> merchantBuyRefusal(object& record, const SampleWorld* tables, std::int64_t sid,
                                        std::int64_t day) {
  const std::vector<std::int64_t> offer = merchantOffer(tables, day);
  if (std::find(offer.begin(), offer.end(), sid) == offer.end()) {
    return Reply{0, value(kErrorMerchantNotOffered)};
  }
  // The offer is checked first, so goods not on it are refused before merchantState can change the
  // record.
  if (merchantBought(merchantState(record, day), sid)) return Reply{0, value(kErrorMerchantSoldOut)};
  return std::nullopt;
}

void recordMerchantBuy(object& record, std::int64_t sid, std::int64_t day, std::int64_t id, bool fate) {
  // The name is copied out before merchantState runs, as that may write to the record the text
  // lives in.
  const std::string name(jsonObject(record, "player").contains("name") &&
                                 jsonObject(record, "player")["name"].is_string()
                             ? std::string_view(jsonObject(record, "player")["name"].get_string())
                             : std::string_view());
  object& state = merchantState(record, day);
  state["bought"].as_array().push_back(sid);
  array& lately = state["lately"].as_array();
  lately.insert(lately.begin(), value(object{{"name", name}, {"iid", id}, {"t", fate ? 2 : 1}}));
  // The newest entry went in at the front, so the cut drops the oldest one.
  if (lately.size() > kMerchantLately) lately.resize(kMerchantLately);
}

}  // namespace standin
