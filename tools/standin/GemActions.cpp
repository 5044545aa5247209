/*
 * Answers the jewel actions by finding the name in one table and running its function on a copy of
 * the record. The functions reach request, record, tables and time through a GemContext; the copy
 * replaces the record only when the Reply has status 1. Inlay and removal keep two places in step,
 * the piece's slot and the jewel's "used" mark. The shop functions begin with gemShopOffer, which
 * starts or renews the offer, so what they read after it is current.
 */
#include "tools/standin/GemActions.h"

#include <algorithm>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The status 0 is what makes answerGemAction throw the working copy away.
Reply gemRefusal(int code) { return Reply{0, value(code)}; }

// The "|"-joined entries of a setting text, each split at ":" into whole
// numbers; an entry that is not `fields` whole numbers is left out.
std::vector<std::vector<std::int64_t>> gemSettingEntries(std::string_view text, std::size_t fields) {
  std::vector<std::vector<std::int64_t>> entries;
  for (std::size_t start = 0; start <= text.size();) {
    // For the last entry `find` gives npos; the minimum turns that into the text's size, so
    // `start` ends up past it and the loop stops.
    const std::size_t end = std::min(text.find('|', start), text.size());
    const std::string_view entry = text.substr(start, end - start);
    std::vector<std::int64_t> numbers;
    bool whole = !entry.empty();
    for (std::size_t from = 0; whole && from <= entry.size();) {
      const std::size_t colon = std::min(entry.find(':', from), entry.size());
      const std::string_view part = entry.substr(from, colon - from);
      const bool negative = !part.empty() && part.front() == '-';
      const std::string_view digits = negative ? part.substr(1) : part;
      // The limit of 9 digits keeps std::stoll from going out of range. With `fields` 3,
      // "3:1:20|x:2:3|5:6" gives the single entry {3, 1, 20}.
      if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        whole = false;
        break;
      }
      const std::int64_t number = std::stoll(std::string(digits));
      numbers.push_back(negative ? -number : number);
      from = colon + 1;
    }
    if (whole && numbers.size() == fields) entries.push_back(std::move(numbers));
    start = end + 1;
  }
  return entries;
}

const object* gemTableRow(const SampleWorld* tables, std::string_view table, std::int64_t id) {
  return tables ? tables->row(table, id) : nullptr;
}

object* gemBagEntry(array& list, std::int64_t id) { return jsonEntry(list, "id", id); }

// Whether the "|"-joined parts of a jewel row name `part`.
bool jewelFitsPart(const object& gemRow, std::int64_t part) {
  auto parts = gemRow.find("parts");
  if (parts == gemRow.end() || !parts->value().is_string()) return false;
  const std::string_view text = parts->value().get_string();
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    // Whole parts are compared as text, so part 1 does not match an entry "11".
    if (text.substr(start, end - start) == std::to_string(part)) return true;
    start = end + 1;
  }
  return false;
}

// One jewel action on a working copy of the record.
struct GemContext {
  const object& data;
  // This is the copy answerGemAction made, so an action may change it before it knows whether it
  // will refuse.
  object& record;
  const SampleWorld* tables;
  std::int64_t now;

  object& player() { return jsonObject(record, "player"); }
  array& bag(std::string_view kind) { return jsonList(jsonObject(record, "ilist"), kind); }
  std::int64_t arg(std::string_view key) const { return jsonField(data, key); }
  std::int64_t coins(std::string_view kind) { return jsonField(player(), kind); }
  std::int64_t setting(std::string_view key) const { return worldSettingNumber(tables, key); }

  // Pays ingots, the gift ones ("coin3") first; false (nothing paid) when
  // the two hold fewer.
  bool payIngots(std::int64_t ingots) { return payIngotsGiftFirst(player(), ingots); }
  object coinsNow() {
    object coins;
    for (const char* kind : {"coin1", "coin2", "coin3"}) coins[kind] = this->coins(kind);
    return coins;
  }
};

// ---- Inlay and removal.

Reply gemInlay(GemContext& c) {
  const std::int64_t index = c.arg("index");
  object* piece = gemBagEntry(c.bag("equip"), c.arg("eid"));
  if (!piece) return gemRefusal(kErrorNoEquipment);
  object* jewel = gemBagEntry(c.bag("gem"), c.arg("gid"));
  if (!jewel) return gemRefusal(kErrorNoJewel);
  if (jsonField(*jewel, "used") == 1) return gemRefusal(kErrorJewelUsed);
  // The same names now mean other ids: the request's "eid" and "gid" name entries of the bags,
  // while those inside the piece and the jewel name table rows.
  const object* equipRow = gemTableRow(c.tables, "equip", jsonField(*piece, "eid"));
  const object* gemRow = gemTableRow(c.tables, "gem", jsonField(*jewel, "gid"));
  if (!equipRow || !gemRow) return gemRefusal(kErrorBadRequest);
  const int open = openJewelSlots(worldSetting(c.tables, "gemMaxIndex"), jsonField(*equipRow, "limit"));
  if (index < 1 || index > open) return gemRefusal(kErrorSlotClosed);
  object& slots = jsonObject(*piece, "gem");
  if (jsonField(slots, std::to_string(index)) != 0) return gemRefusal(kErrorSlotTaken);
  if (!jewelFitsPart(*gemRow, jsonField(*equipRow, "part"))) return gemRefusal(kErrorJewelPart);
  // The slot holds the jewel's bag id, not its table row, because gemRemove finds the jewel by it
  // to clear "used". Both writes come after the last check and belong together.
  slots[std::to_string(index)] = c.arg("gid");
  (*jewel)["used"] = 1;
  return Reply{1, std::nullopt, object{{"eid", c.arg("eid")}, {"gid", c.arg("gid")}, {"index", index}}};
}

Reply gemRemove(GemContext& c) {
  const std::int64_t index = c.arg("index");
  object* piece = gemBagEntry(c.bag("equip"), c.arg("eid"));
  if (!piece) return gemRefusal(kErrorNoEquipment);
  object& slots = jsonObject(*piece, "gem");
  const std::string key = std::to_string(index);
  // An index outside 1 to 6 is treated as an empty slot. The number of open slots is not asked
  // here, so a jewel can come out even if the tables now open fewer.
  const std::int64_t jewelId = index >= 1 && index <= 6 ? jsonField(slots, key) : 0;
  if (jewelId == 0) return gemRefusal(kErrorSlotEmpty);
  slots.erase(key);
  // If the bag no longer holds the jewel, the slot is emptied all the same and the removal
  // accepted.
  if (object* jewel = gemBagEntry(c.bag("gem"), jewelId)) (*jewel)["used"] = 0;
  return Reply{1, std::nullopt, object{{"eid", c.arg("eid")}, {"index", index}, {"gid", jewelId}}};
}

// ---- The shop.

// The shop's rows whose jewel the world has, in table order.
std::vector<std::int64_t> gemShopRows(const SampleWorld* tables) {
  std::vector<std::int64_t> ids;
  const value* rows = tables ? tables->table("gem_shop") : nullptr;
  if (!rows || !rows->is_array()) return ids;
  for (const value& r : rows->as_array()) {
    if (!r.is_object()) continue;
    const std::int64_t id = jsonField(r.as_object(), "id");
    // Only ids above 0 are taken, since 0 in an offer marks a bought cell.
    if (id > 0 && gemTableRow(tables, "gem", jsonField(r.as_object(), "gid"))) ids.push_back(id);
  }
  return ids;
}

// The row of cell `cell` of draw `gen`: consecutive rows from a start that
// moves with each draw, so that one offer holds no row twice while the shop
// has rows enough.
std::int64_t gemShopDrawn(const std::vector<std::int64_t>& rows, std::int64_t gen, std::size_t cell) {
  // Without rows a cell gets 0, the same as a bought one, and gemShopBuy refuses it.
  if (rows.empty()) return 0;
  // With 10 rows, draw 1 starts at position 7, so four cells take positions 7, 8, 9 and 0; draw 2
  // starts at 4. The result depends only on the rows, `gen` and the cell, so a single cell can be
  // worked out later.
  const std::size_t start = static_cast<std::size_t>(gen * 7) % rows.size();
  return rows[(start + cell) % rows.size()];
}

void gemShopDraw(object& shop, const std::vector<std::int64_t>& rows, std::size_t cells) {
  // The raised count is used for this draw and stored with it, so gemShopAdd can continue the same
  // run of rows.
  const std::int64_t gen = jsonField(shop, "gen") + 1;
  array sids;
  for (std::size_t cell = 0; cell < cells; ++cell) sids.push_back(gemShopDrawn(rows, gen, cell));
  shop["gen"] = gen;
  shop["sids"] = std::move(sids);
}

// The record's offer, drawn anew when it is missing or its time is up; the
// day's refresh count starts again on a new day.
object& gemShopOffer(GemContext& c) {
  object& shop = jsonObject(c.record, "gemShop");
  // `most` is settled first because it is the upper bound for `free`; std::clamp needs its lower
  // bound to be no greater than its upper one.
  const std::int64_t most = std::clamp<std::int64_t>(c.setting("gemShopMaxIndex"), 0, 100);
  const std::int64_t free = std::clamp<std::int64_t>(c.setting("gemShopDefaultIndex"), 0, most);
  const std::int64_t day = c.now / 86400;
  if (jsonField(shop, "rcDay") != day) {
    shop["rcDay"] = day;
    shop["rc"] = 0;
  }
  const bool drawn = shop.contains("sids") && shop["sids"].is_array();
  if (!drawn || c.now >= jsonField(shop, "until")) {
    // A first offer has `free` cells, while a renewal keeps the number already unlocked, held
    // between `free` and `most`. With 4 and 8 as those bounds, an offer of 6 cells is renewed with
    // 6.
    const std::int64_t cells =
        std::clamp<std::int64_t>(drawn ? static_cast<std::int64_t>(shop["sids"].as_array().size()) : free, free, most);
    gemShopDraw(shop, gemShopRows(c.tables), static_cast<std::size_t>(cells));
    // Counted from now rather than from the old end, so a long absence leads to one renewal, not
    // several.
    shop["until"] = c.now + kGemShopOfferSeconds;
  }
  return shop;
}

object gemShopAnswer(GemContext& c, object& shop) {
  return object{{"sids", shop["sids"]},
                {"rc", jsonField(shop, "rc")},
                {"t", std::max<std::int64_t>(0, jsonField(shop, "until") - c.now)}};
}

// Merely looking may draw a new offer, and as the reply has status 1 that offer is stored.
Reply gemShop(GemContext& c) { return Reply{1, std::nullopt, gemShopAnswer(c, gemShopOffer(c))}; }

Reply gemShopBuy(GemContext& c) {
  const std::int64_t sid = c.arg("sid");
  object& shop = gemShopOffer(c);
  array& sids = shop["sids"].as_array();
  auto cell = std::find_if(sids.begin(), sids.end(), [sid](const value& v) { return jsonInteger(v) == sid; });
  // The test for `sid` below 1 is needed because bought cells hold 0, which a request for 0 would
  // otherwise match.
  if (sid < 1 || cell == sids.end()) return gemRefusal(kErrorNotOffered);
  const object* row = gemTableRow(c.tables, "gem_shop", sid);
  if (!row || !gemTableRow(c.tables, "gem", jsonField(*row, "gid"))) return gemRefusal(kErrorBadRequest);
  // A row with an ingot price is paid in ingots alone; its silver price counts only when "coin3"
  // is below 1.
  if (jsonField(*row, "coin3") >= 1) {
    if (!c.payIngots(jsonField(*row, "coin3"))) return gemRefusal(kErrorNoIngot);
  } else {
    const std::int64_t silver = std::max<std::int64_t>(0, jsonField(*row, "coin1"));
    if (c.coins("coin1") < silver) return gemRefusal(kErrorNoSilver);
    c.player()["coin1"] = c.coins("coin1") - silver;
  }
  *cell = 0;
  array& jewels = c.bag("gem");
  object jewel{{"id", jsonLargestId(jewels) + 1},
               {"gid", jsonField(*row, "gid")},
               {"level", jsonField(*row, "lv")},
               {"used", 0},
               {"isTrade", 0}};
  // Pushed as a copy, because the same object is moved into the answer below.
  jewels.push_back(jewel);
  object data = c.coinsNow();
  data["gem"] = array{std::move(jewel)};
  return Reply{1, std::nullopt, object{{"data", std::move(data)}}};
}

Reply gemShopAdd(GemContext& c) {
  object& shop = gemShopOffer(c);
  const std::int64_t most = std::clamp<std::int64_t>(c.setting("gemShopMaxIndex"), 0, 100);
  const std::int64_t free = std::clamp<std::int64_t>(c.setting("gemShopDefaultIndex"), 0, most);
  array& sids = shop["sids"].as_array();
  const auto cells = static_cast<std::int64_t>(sids.size());
  if (cells >= most) return gemRefusal(kErrorShopFull);
  // Counts the cells beyond the free ones, starting at 1: with 4 free and 6 unlocked, the next
  // cell is number 3.
  const std::int64_t ordinal = cells - free + 1;
  std::int64_t cost = 0;
  for (const auto& entry : gemSettingEntries(worldSetting(c.tables, "gemShopIndexCost"), 2)) {
    if (entry[0] == ordinal) {
      // A negative price counts as 0, so unlocking cannot ask for a negative payment.
      cost = std::max<std::int64_t>(0, entry[1]);
      break;
    }
  }
  if (!c.payIngots(cost)) return gemRefusal(kErrorNoIngot);
  // The old size is the new cell's index, so the cell takes the row after the last one drawn under
  // the same `gen`. With 10 rows, draw 1 and 4 cells that is position (7 + 4) % 10 = 1.
  sids.push_back(gemShopDrawn(gemShopRows(c.tables), jsonField(shop, "gen"), sids.size()));
  object answer = gemShopAnswer(c, shop);
  answer["data"] = c.coinsNow();
  return Reply{1, std::nullopt, std::move(answer)};
}

Reply gemShopReset(GemContext& c) {
  object& shop = gemShopOffer(c);
  // Read after gemShopOffer, which has set "rc" back to 0 on a new day, so the day's first refresh
  // is priced as number 1.
  const std::int64_t refresh = jsonField(shop, "rc") + 1;
  if (!c.payIngots(gemShopRefreshCost(worldSetting(c.tables, "gemShopResetCost"), refresh)))
    return gemRefusal(kErrorNoIngot);
  // All cells are drawn again, bought ones included, and their number stays. "until" is left
  // alone, so a paid refresh does not prolong the offer.
  gemShopDraw(shop, gemShopRows(c.tables), shop["sids"].as_array().size());
  shop["rc"] = refresh;
  object answer = gemShopAnswer(c, shop);
  answer["data"] = c.coinsNow();
  return Reply{1, std::nullopt, std::move(answer)};
}

using GemAction = Reply (*)(GemContext&);

struct NamedGemAction {
  std::string_view name;
  GemAction answer;
};

// Both gemActions and answerGemAction read this table, so a new action needs its row here and
// nowhere else in this code.
constexpr NamedGemAction kGemActionTable[] = {
    {"gemInlay", gemInlay},       {"gemRemove", gemRemove},   {"gemShop", gemShop},
    {"gemShopBuy", gemShopBuy},   {"gemShopAdd", gemShopAdd}, {"gemShopReset", gemShopReset},
};

}  // namespace

std::span<const std::string_view> gemActions() {
  // Built once and kept for the program's life, so the returned span stays valid.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const NamedGemAction& action : kGemActionTable) list.push_back(action.name);
    return list;
  }();
  return names;
}

std::optional<Reply> answerGemAction(std::string_view action, const boost::json::object& data,
                                     boost::json::object& record, const SampleWorld* tables, std::int64_t now) {
  for (const NamedGemAction& known : kGemActionTable) {
    if (known.name != action) continue;
    object work = record;
    // Every list an action may touch is made before any is held.
    jsonObject(work, "player");
    // Adding a key to a boost::json::object can move its contents and leave references dangling,
    // such as the `shop` that gemShopBuy holds while it asks for the player and the bag.
    jsonObject(work, "gemShop");
    jsonList(jsonObject(work, "ilist"), "equip");
    jsonList(jsonObject(work, "ilist"), "gem");
    GemContext context{data, work, tables, now};
    Reply reply = known.answer(context);
    // A refusal also drops a renewal that gemShopOffer made on the way; the stored offer is still
    // out of date then, and the next shop action renews it again.
    if (reply.status == 1) record = std::move(work);
    return reply;
  }
  return std::nullopt;
}

int openJewelSlots(std::string_view gemMaxIndex, std::int64_t limit) {
  for (const auto& entry : gemSettingEntries(gemMaxIndex, 3)) {
    // The first matching range wins: "2:1:20|4:21:40" gives 4 for a limit of 30 and, with no range
    // holding it, 0 for a limit of 50.
    if (entry[1] <= limit && limit <= entry[2]) return static_cast<int>(std::clamp<std::int64_t>(entry[0], 0, 6));
  }
  return 0;
}

std::int64_t gemShopRefreshCost(std::string_view resetCost, std::int64_t n) {
  std::int64_t sum = 0;
  for (const auto& tier : gemSettingEntries(resetCost, 3)) {
    const std::int64_t price = tier[0];
    const std::int64_t first = tier[1];
    const std::int64_t last = tier[2];
    // Tiers must be listed in rising order, since the first one reaching `n` ends the sum. For
    // "10:1:3|20:4:6" and refresh 5, the first tier adds 3 * 10 = 30 and the second (5 - 4 + 1) *
    // 20 = 40, in all 70.
    if (last >= n) return sum + (n - first + 1) * price;
    sum += (last - first + 1) * price;
  }
  return sum;
}

}  // namespace standin
