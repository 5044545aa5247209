#include "tools/standin/HeroCompany.h"

#include <algorithm>
#include <cstdint>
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

struct CompanyHero {
  std::int64_t roleId;
  bool inTeam;
  std::int64_t set;      // the set worn (pieces set + 1 ... set + 6), 0: none
  std::int64_t fateExp;  // experience of its fates together, 0: none
};

constexpr CompanyHero kCompanyHeroes[] = {
    {12, true, 0, 0},       // quality 2
    {11, true, 1040, 100},  // quality 3, the quality-4 set
    {15, true, 1050, 0},    // quality 5, the quality-5 set
    {19, true, 0, 0},       // quality 1
    {16, true, 0, 0},       // quality 2
    {17, true, 0, 0},       // quality 2
    {13, false, 0, 0},      // quality 4, out of the team
    {14, false, 0, 0},      // quality 0, out of the team
};
// The own hero's fates: 15 experience in all.
constexpr std::int64_t kCompanyOwnFateExp = 15;
// The free pieces: the whole quality-0 set (worn from level 1) and one piece
// of each better set, a part each.
constexpr std::int64_t kCompanyFreePieces[] = {1001, 1002, 1003, 1004, 1005, 1006, 1011, 1022, 1033, 1044, 1055};
// The stacks: fragments of the 玄铁盔 (more than ten: a whole stack and a
// rest), consumables, a chest and materials.
constexpr std::pair<std::int64_t, std::int64_t> kCompanyStacks[] = {{301, 12}, {101, 5}, {331, 3},  {103, 2},
                                                                    {203, 30}, {211, 8}, {10002, 5}};
// The seals: enough for a recruit of either kind.
constexpr std::pair<std::int64_t, std::int64_t> kCompanySeals[] = {{121, 5}, {122, 3}};
// Free fates, of these experiences.
constexpr std::int64_t kCompanyFreeFateExp[] = {0, 20, 45};
// Star-gazing draws waiting to be collected, a fate each.
constexpr std::int64_t kCompanyWaitingFates[] = {7, 1, 37};
// The functions of the hero windows, open from the start: formations,
// recruitment, strengthening, the weapon and the fates.
constexpr std::int64_t kCompanyFunctions[] = {1, 2, 3, 6, 7};
// The experience fate: never worn.
constexpr std::int64_t kCompanyExpFate = 37;

const object* companyRow(const SampleWorld& tables, const char* table, std::int64_t id) {
  return tables.row(table, id);
}

class CompanyFiller {
 public:
  CompanyFiller(object& record, const SampleWorld& tables) : record_(record), tables_(tables) {
    // Every list is made before any is held.
    jsonObject(record_, "player");
    jsonList(record_, "roles");
    jsonList(record_, "iwait");
    for (const char* kind : {"equip", "item", "fate"}) jsonList(jsonObject(record_, "ilist"), kind);
  }

  void fill() {
    object& player = record_["player"].as_object();
    player["train"] = std::max(jsonField(player, "train"), kCompanyTraining);
    player["coin1"] = std::max(jsonField(player, "coin1"), kCompanySilver);
    player["coin2"] = std::max(jsonField(player, "coin2"), kCompanyIngots);
    auto functions = static_cast<std::uint32_t>(jsonField(player, "funcs"));
    for (const std::int64_t function : kCompanyFunctions) functions |= 1u << function;
    player["funcs"] = static_cast<std::int32_t>(functions);
    if (const std::int64_t own = recordIdOf(jsonField(player, "rid"))) wearFates(own, kCompanyOwnFateExp);
    for (const CompanyHero& hero : kCompanyHeroes) {
      if (recordIdOf(hero.roleId) || !companyRow(tables_, "role", hero.roleId)) continue;
      const std::int64_t id = join(hero);
      if (hero.set) dress(id, hero.set);
      if (hero.fateExp) wearFates(id, hero.fateExp);
    }
    bagEntries();
    waitingDraws();
  }

 private:
  array& roles() { return record_["roles"].as_array(); }
  array& bag(const char* kind) { return record_["ilist"].as_object()[kind].as_array(); }

  std::int64_t recordIdOf(std::int64_t roleId) {
    for (const value& h : roles()) {
      if (h.is_object() && jsonField(h.as_object(), "rid") == roleId) return jsonField(h.as_object(), "id");
    }
    return 0;
  }

  object* heroById(std::int64_t id) { return jsonEntry(roles(), "id", id); }

  std::int64_t join(const CompanyHero& hero) {
    const std::int64_t id = jsonLargestId(roles()) + 1;
    object entry{{"id", id}, {"rid", hero.roleId}, {"status", hero.inTeam ? 1 : 0},
                 {"armLevel", 1}, {"sk", 0},       {"quality", 0}};
    for (int slot = 1; slot <= 6; ++slot) {
      entry["eq" + std::to_string(slot)] = 0;
      entry["fate" + std::to_string(slot)] = 0;
    }
    roles().push_back(std::move(entry));
    return id;
  }

  // The hero wears pieces set + 1 ... set + 6, strengthened to levels 1-6.
  void dress(std::int64_t heroId, std::int64_t set) {
    for (int part = 1; part <= 6; ++part) {
      const object* row = companyRow(tables_, "equip", set + part);
      object* hero = heroById(heroId);
      if (!row || !hero || jsonField(*hero, "eq" + std::to_string(part)) != 0) continue;
      array& pieces = bag("equip");
      const std::int64_t pieceId = jsonLargestId(pieces) + 1;
      pieces.push_back(object{{"id", pieceId}, {"eid", set + part}, {"level", part}, {"used", 1}, {"isTrade", 0}});
      (*hero)["eq" + std::to_string(jsonField(*row, "part"))] = pieceId;
    }
  }

  // The free pieces, stacks and fates of the bag.
  void bagEntries() {
    for (std::int64_t eid : kCompanyFreePieces) {
      if (!companyRow(tables_, "equip", eid)) continue;
      array& pieces = bag("equip");
      pieces.push_back(object{
          {"id", jsonLargestId(pieces) + 1}, {"eid", eid}, {"level", eid % 10}, {"used", 0}, {"isTrade", 0}});
    }
    for (auto [iid, count] : kCompanyStacks) {
      if (!companyRow(tables_, "item", iid)) continue;
      array& items = bag("item");
      items.push_back(
          object{{"id", jsonLargestId(items) + 1}, {"iid", iid}, {"count", count}, {"isTrade", 0}});
    }
    for (auto [iid, count] : kCompanySeals) {
      if (!companyRow(tables_, "item", iid)) continue;
      array& items = bag("item");
      items.push_back(
          object{{"id", jsonLargestId(items) + 1}, {"iid", iid}, {"count", count}, {"isTrade", 0}});
    }
    const value* rows = tables_.table("fate");
    if (!rows || !rows->is_array()) return;
    std::size_t n = 0;
    for (std::int64_t exp : kCompanyFreeFateExp) {
      const value& row = rows->as_array()[n++ % rows->as_array().size()];
      if (!row.is_object()) continue;
      array& owned = bag("fate");
      owned.push_back(object{{"id", jsonLargestId(owned) + 1},
                             {"fid", jsonField(row.as_object(), "id")},
                             {"level", 1},
                             {"exp", exp},
                             {"used", 0},
                             {"isTrade", 0}});
    }
  }

  // Star-gazing draws waiting: wait-list entries of type 1.
  void waitingDraws() {
    array& waiting = jsonList(record_, "iwait");
    for (std::int64_t fid : kCompanyWaitingFates) {
      if (!companyRow(tables_, "fate", fid)) continue;
      const array goods{value(object{{"t", "f"}, {"i", fid}, {"c", 1}, {"tr", 0}})};
      waiting.push_back(
          object{{"id", jsonLargestId(waiting) + 1}, {"type", 1}, {"items", boost::json::serialize(goods)}});
    }
  }

  // The slots the character's level opens: its parts of the "fateLevels"
  // setting ("l1|...|l6") that the level reaches.
  std::vector<int> openFateSlots() {
    const std::string levels = worldSetting(&tables_, "fateLevels");
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= levels.size();) {
      const std::size_t end = std::min(levels.find('|', start), levels.size());
      parts.push_back(levels.substr(start, end - start));
      start = end + 1;
    }
    std::vector<int> open;
    const std::int64_t level = jsonField(record_["player"].as_object(), "level");
    for (int slot = 1; parts.size() == 6 && slot <= 6; ++slot) {
      if (level >= jsonInteger(value(parts[static_cast<std::size_t>(slot - 1)]))) open.push_back(slot);
    }
    return open;
  }

  // The hero wears a new fate in each free slot its level opens, fates of
  // the fate rows in turn (the experience fate and fates without level rows
  // left out, so that no two are of one kind), `exp` experience in all (the
  // first takes what does not divide evenly).
  void wearFates(std::int64_t heroId, std::int64_t exp) {
    const value* rows = tables_.table("fate");
    const value* levels = tables_.table("fate_level");
    if (!rows || !rows->is_array() || !levels || !levels->is_object()) return;
    std::vector<std::int64_t> fids;
    for (const value& row : rows->as_array()) {
      const std::int64_t fid = row.is_object() ? jsonField(row.as_object(), "id") : 0;
      if (fid > 0 && fid != kCompanyExpFate && levels->as_object().contains(std::to_string(fid)))
        fids.push_back(fid);
    }
    std::vector<int> slots;
    for (int slot : openFateSlots()) {
      object* hero = heroById(heroId);
      if (hero && jsonField(*hero, "fate" + std::to_string(slot)) == 0) slots.push_back(slot);
    }
    const std::size_t count = std::min(slots.size(), fids.size());
    for (std::size_t n = 0; n < count; ++n) {
      const auto share = static_cast<std::int64_t>(count);
      const std::int64_t fateExp = exp / share + (n == 0 ? exp % share : 0);
      array& owned = bag("fate");
      const std::int64_t fateId = jsonLargestId(owned) + 1;
      owned.push_back(object{
          {"id", fateId}, {"fid", fids[n]}, {"level", 1}, {"exp", fateExp}, {"used", 1}, {"isTrade", 0}});
      (*heroById(heroId))["fate" + std::to_string(slots[n])] = fateId;
    }
  }

  object& record_;
  const SampleWorld& tables_;
};

}  // namespace

void addHeroCompany(boost::json::object& record, const SampleWorld& tables) {
  CompanyFiller(record, tables).fill();
}

}  // namespace standin
