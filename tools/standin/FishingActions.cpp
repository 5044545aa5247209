/*
 * Answers the two fishing actions for one character record. answerFishingAction works on a copy:
 * fishEnter only reads the free baits left, while fishUp checks the request, pays the baits, picks
 * a fish and queues the catch in "iwait". The copy replaces the record only when the reply has
 * status 1, so fishUp may change its argument directly and still refuse midway without a trace.
 */
#include "tools/standin/FishingActions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

constexpr std::int64_t kFishMostBaits = 999;

Reply fishRefusal(int code) { return Reply{0, value(code)}; }

// Null when there are no tables, no such table or a table that is not an array; worldFish then
// finds no fish and fishUp refuses with kErrorFishNoFish.
const array* fishRows(const SampleWorld* tables, std::string_view table) {
  const value* rows = tables ? tables->table(table) : nullptr;
  return rows && rows->is_array() ? &rows->as_array() : nullptr;
}

// The fish of the world, worst first.
std::vector<const object*> worldFish(const SampleWorld* tables) {
  std::vector<const object*> fish;
  const array* items = fishRows(tables, "item");
  if (!items) return fish;
  for (const value& r : *items) {
    if (!r.is_object() || jsonField(r.as_object(), "type") != 4) continue;
    const std::int64_t id = jsonField(r.as_object(), "id");
    if (std::find(std::begin(kFishItems), std::end(kFishItems), id) != std::end(kFishItems))
      fish.push_back(&r.as_object());
  }
  // Id breaks ties in quality, so the fish a given bait and grade bring does not depend on the
  // order of the table's rows.
  std::sort(fish.begin(), fish.end(), [](const object* a, const object* b) {
    return std::pair(jsonField(*a, "quality"), jsonField(*a, "id")) <
           std::pair(jsonField(*b, "quality"), jsonField(*b, "id"));
  });
  return fish;
}

// The bait's level: 0 the free bait, 1 to 3 the bought ones; -1 for no bait.
std::int64_t baitLevel(std::int64_t iid) {
  if (iid == kFishFreeBait) return 0;
  for (std::size_t k = 0; k < std::size(kFishBaitItems); ++k) {
    if (kFishBaitItems[k] == iid) return static_cast<std::int64_t>(k) + 1;
  }
  return -1;
}

// The record's free baits, renewed on a new day.
object& freeBaits(object& record, std::int64_t day) {
  object& fish = jsonObject(record, "fish");
  // Only spending resets the count; fishFreeBaitsLeft leaves an old day's entry in place and
  // merely ignores it.
  if (jsonField(fish, "day") != day) {
    fish["day"] = day;
    fish["used"] = 0;
  }
  return fish;
}

Reply fishUp(object& record, const object& data, const SampleWorld* tables, std::int64_t day) {
  const std::int64_t num = jsonField(data, "num");
  const std::int64_t iid = jsonField(data, "iid");
  const std::int64_t grade = jsonField(data, "qt");
  const std::int64_t level = baitLevel(iid);
  if (level < 0) return fishRefusal(kErrorFishBadBait);
  if (grade < 1 || grade > 3) return fishRefusal(kErrorFishBadGrade);
  const std::int64_t vip = jsonField(jsonObject(record, "player"), "vip");
  const std::int64_t limit = fishBatchLimit(worldSetting(tables, "vipFishBatch"), vip);
  // A single bait passes at any VIP level, even with limit 0. With limit 5, 5 baits pass and 6 are
  // refused.
  if (num < 1 || num > kFishMostBaits || (num > 1 && num > limit)) return fishRefusal(kErrorFishBatch);
  const std::vector<const object*> fish = worldFish(tables);
  if (fish.empty()) return fishRefusal(kErrorFishNoFish);

  object delta;
  if (level == 0) {
    if (fishFreeBaitsLeft(record, day) < num) return fishRefusal(kErrorFishNoFreeBait);
    object& free = freeBaits(record, day);
    free["used"] = jsonField(free, "used") + num;
  } else if (!takeBagItems(record, iid, num, delta)) {
    return fishRefusal(kErrorFishNoBait);
  }
  // Level and grade add up to an index into the sorted fish: item 36 (level 2) with grade 3 gives
  // 2 + 3 - 1 = 4, the fifth fish. In a world with only three fish the index is held at 2, the
  // best one.
  const std::size_t pick = static_cast<std::size_t>(
      std::min<std::int64_t>(level + grade - 1, static_cast<std::int64_t>(fish.size()) - 1));
  // One pick serves the whole turn: three baits give three equal entries of count 1, not one entry
  // of count 3.
  array caught;
  for (std::int64_t k = 0; k < num; ++k)
    caught.push_back(object{{"i", jsonField(*fish[pick], "id")}, {"t", "i"}, {"c", 1}});
  array& waiting = jsonList(record, "iwait");
  object entry{{"id", jsonLargestId(waiting) + 1},
               {"pid", jsonField(jsonObject(record, "player"), "id")},
               {"type", kFishWaitType},
               {"items", boost::json::serialize(caught)}};
  waiting.push_back(entry);
  delta["wait"] = array{value(std::move(entry))};
  return Reply{1, std::nullopt, std::move(delta)};
}

}  // namespace

std::span<const std::string_view> fishingActions() {
  static constexpr std::string_view kNames[] = {"fishEnter", "fishUp"};
  return kNames;
}

std::int64_t fishBatchLimit(std::string_view setting, std::int64_t vip) {
  std::vector<std::pair<std::int64_t, std::int64_t>> entries;
  std::size_t start = 0;
  // An empty text still yields one entry, and so does the empty piece after a trailing '|'. An
  // entry without a colon gets limit -1, which the search below passes over.
  while (start <= setting.size()) {
    const std::size_t end = std::min(setting.find('|', start), setting.size());
    const std::string_view entry = setting.substr(start, end - start);
    const std::size_t colon = entry.find(':');
    entries.emplace_back(
        jsonInteger(value(std::string(entry.substr(0, colon)))),
        colon == std::string_view::npos ? -1 : jsonInteger(value(std::string(entry.substr(colon + 1)))));
    start = end + 1;
  }
  if (entries.size() < 2) return 0;
  // Searching from the back lets the last matching entry win: for "0:1|3:5|6:10" and VIP 4, 6:10
  // is out of reach and 3:5 gives 5.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->second >= 0 && it->first <= vip) return it->second;
  }
  return 0;
}

std::int64_t fishFreeBaitsLeft(const object& record, std::int64_t day) {
  // Baits used on another day are none today.
  const value* kept = record.if_contains("fish");
  const bool today = kept && kept->is_object() && jsonField(kept->as_object(), "day") == day;
  return std::max<std::int64_t>(kFishFreeBaitsPerDay - (today ? jsonField(kept->as_object(), "used") : 0), 0);
}

std::optional<Reply> answerFishingAction(std::string_view action, const object& data, object& record,
                                         const SampleWorld* tables, std::int64_t day) {
  const auto known = fishingActions();
  // This check lets the branch below take any name but "fishEnter" for "fishUp"; a name added to
  // fishingActions needs its own branch there.
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  object work = record;
  jsonObject(work, "player");
  jsonList(jsonObject(work, "ilist"), "item");
  jsonList(work, "iwait");
  Reply reply;
  if (action == "fishEnter") {
    reply = Reply{1, std::nullopt, object{{"n", fishFreeBaitsLeft(work, day)}}};
  } else {
    reply = fishUp(work, data, tables, day);
  }
  if (reply.status == 1) record = std::move(work);
  return reply;
}

}  // namespace standin
