#include "tools/standin/HeroCompany.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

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
  std::int64_t fateExp;  // experience of each of its fates, 0: none
  int fates;
};

constexpr CompanyHero kCompanyHeroes[] = {
    {12, true, 0, 0, 0},     // quality 2
    {11, true, 1040, 50, 2},  // quality 3, the quality-4 set
    {15, true, 1050, 0, 0},   // quality 5, the quality-5 set
    {13, false, 0, 0, 0},     // quality 4, out of the team
    {14, false, 0, 0, 0},     // quality 0, out of the team
};
// The own hero's fates: five of 3 experience, 15 in all.
constexpr int kCompanyOwnFates = 5;
constexpr std::int64_t kCompanyOwnFateExp = 3;
// The free pieces: the whole quality-0 set (worn from level 1) and one piece
// of each better set, a part each.
constexpr std::int64_t kCompanyFreePieces[] = {1001, 1002, 1003, 1004, 1005, 1006, 1011, 1022, 1033, 1044, 1055};
// The stacks: fragments of the 玄铁盔 (more than ten: a whole stack and a
// rest), consumables, a chest and materials.
constexpr std::pair<std::int64_t, std::int64_t> kCompanyStacks[] = {{301, 12}, {101, 5}, {331, 3}, {103, 2},
                                                                    {203, 30}, {211, 8}};
// Free fates, of these experiences.
constexpr std::int64_t kCompanyFreeFateExp[] = {0, 20, 45};

const object* companyRow(const SampleWorld& tables, const char* table, std::int64_t id) {
  const value* rows = tables.table(table);
  if (!rows || !rows->is_array()) return nullptr;
  for (const value& r : rows->as_array()) {
    if (r.is_object() && jsonField(r.as_object(), "id") == id) return &r.as_object();
  }
  return nullptr;
}

std::int64_t companyNextId(const array& list) {
  std::int64_t largest = 0;
  for (const value& entry : list) {
    if (entry.is_object()) largest = std::max(largest, jsonField(entry.as_object(), "id"));
  }
  return largest + 1;
}

class CompanyFiller {
 public:
  CompanyFiller(object& record, const SampleWorld& tables) : record_(record), tables_(tables) {
    // Every list is made before any is held.
    jsonObject(record_, "player");
    jsonList(record_, "roles");
    for (const char* kind : {"equip", "item", "fate"}) jsonList(jsonObject(record_, "ilist"), kind);
  }

  void fill() {
    object& player = record_["player"].as_object();
    player["train"] = std::max(jsonField(player, "train"), kCompanyTraining);
    player["coin1"] = std::max(jsonField(player, "coin1"), kCompanySilver);
    player["coin2"] = std::max(jsonField(player, "coin2"), kCompanyIngots);
    if (const std::int64_t own = recordIdOf(jsonField(player, "rid"))) {
      wearFates(own, kCompanyOwnFates, kCompanyOwnFateExp);
    }
    for (const CompanyHero& hero : kCompanyHeroes) {
      if (recordIdOf(hero.roleId) || !companyRow(tables_, "role", hero.roleId)) continue;
      const std::int64_t id = join(hero);
      if (hero.set) dress(id, hero.set);
      if (hero.fates) wearFates(id, hero.fates, hero.fateExp);
    }
    bagEntries();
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

  object* heroById(std::int64_t id) {
    for (value& h : roles()) {
      if (h.is_object() && jsonField(h.as_object(), "id") == id) return &h.as_object();
    }
    return nullptr;
  }

  std::int64_t join(const CompanyHero& hero) {
    const std::int64_t id = companyNextId(roles());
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
      const std::int64_t pieceId = companyNextId(pieces);
      pieces.push_back(object{{"id", pieceId}, {"eid", set + part}, {"level", part}, {"used", 1}, {"isTrade", 0}});
      (*hero)["eq" + std::to_string(jsonField(*row, "part"))] = pieceId;
    }
  }

  // The free pieces, stacks and fates of the bag.
  void bagEntries() {
    for (std::int64_t eid : kCompanyFreePieces) {
      if (!companyRow(tables_, "equip", eid)) continue;
      array& pieces = bag("equip");
      pieces.push_back(
          object{{"id", companyNextId(pieces)}, {"eid", eid}, {"level", eid % 10}, {"used", 0}, {"isTrade", 0}});
    }
    for (auto [iid, count] : kCompanyStacks) {
      if (!companyRow(tables_, "item", iid)) continue;
      array& items = bag("item");
      items.push_back(object{{"id", companyNextId(items)}, {"iid", iid}, {"count", count}, {"isTrade", 0}});
    }
    const value* rows = tables_.table("fate");
    if (!rows || !rows->is_array()) return;
    std::size_t n = 0;
    for (std::int64_t exp : kCompanyFreeFateExp) {
      const value& row = rows->as_array()[n++ % rows->as_array().size()];
      if (!row.is_object()) continue;
      array& owned = bag("fate");
      owned.push_back(object{{"id", companyNextId(owned)},
                             {"fid", jsonField(row.as_object(), "id")},
                             {"level", 1},
                             {"exp", exp},
                             {"used", 0},
                             {"isTrade", 0}});
    }
  }

  // The hero wears `count` new fates of the fate rows in turn, each of `exp`
  // experience, in its first free fate slots.
  void wearFates(std::int64_t heroId, int count, std::int64_t exp) {
    const value* rows = tables_.table("fate");
    if (!rows || !rows->is_array() || rows->as_array().empty()) return;
    const array& fateRows = rows->as_array();
    for (int n = 0, slot = 1; n < count && slot <= 6; ++slot) {
      object* hero = heroById(heroId);
      if (!hero) return;
      if (jsonField(*hero, "fate" + std::to_string(slot)) != 0) continue;
      const value& row = fateRows[static_cast<std::size_t>(n) % fateRows.size()];
      if (!row.is_object()) return;
      array& owned = bag("fate");
      const std::int64_t fateId = companyNextId(owned);
      owned.push_back(object{{"id", fateId},
                             {"fid", jsonField(row.as_object(), "id")},
                             {"level", 1},
                             {"exp", exp},
                             {"used", 1},
                             {"isTrade", 0}});
      (*hero)["fate" + std::to_string(slot)] = fateId;
      ++n;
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
