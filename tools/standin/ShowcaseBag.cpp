#include "tools/standin/ShowcaseBag.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/GemActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The recruit who joins the showcase's team, and the sets the two wear.
constexpr std::int64_t kShowcaseRecruit = 12;
constexpr std::int64_t kShowcaseHeroSet = 1030;     // quality 3: 1031-1036
constexpr std::int64_t kShowcaseRecruitSet = 1020;  // quality 2: 1021-1026
constexpr std::int64_t kShowcaseHeroLevels[] = {5, 6, 7, 8, 5, 6};
constexpr std::int64_t kShowcaseRecruitLevel = 3;

// The rows of a plain table, in table order.
std::vector<const object*> showcaseRows(const SampleWorld& tables, std::string_view table) {
  std::vector<const object*> rows;
  const value* list = tables.table(table);
  if (!list || !list->is_array()) return rows;
  for (const value& r : list->as_array()) {
    if (r.is_object()) rows.push_back(&r.as_object());
  }
  return rows;
}

const object* showcaseRow(const SampleWorld& tables, std::string_view table, std::int64_t id) {
  for (const object* row : showcaseRows(tables, table)) {
    if (jsonField(*row, "id") == id) return row;
  }
  return nullptr;
}

bool showcaseJewelFits(const object& gemRow, std::int64_t part) {
  auto parts = gemRow.find("parts");
  if (parts == gemRow.end() || !parts->value().is_string()) return false;
  const std::string text = "|" + std::string(parts->value().get_string()) + "|";
  return text.find("|" + std::to_string(part) + "|") != std::string::npos;
}

class ShowcaseFiller {
 public:
  ShowcaseFiller(object& record, const SampleWorld& tables) : record_(record), tables_(tables) {
    // Every list is made before any is held.
    jsonObject(record_, "player");
    jsonList(record_, "roles");
    jsonList(record_, "position");
    for (const char* kind : {"equip", "item", "fate", "car", "gem"}) jsonList(jsonObject(record_, "ilist"), kind);
  }

  void fill() {
    object& player = record_["player"].as_object();
    player["vip"] = kShowcaseVip;
    player["coin1"] = 200000;
    player["coin2"] = 3000;
    player["coin3"] = 500;
    // By record id: a hero's entry may move when the list grows.
    const object* hero = heroOf(jsonField(player, "rid"));
    const std::int64_t heroId = hero ? jsonField(*hero, "id") : 0;
    const object* recruit = recruitJoins();
    const std::int64_t recruitId = recruit ? jsonField(*recruit, "id") : 0;
    if (heroId) dress(heroId, kShowcaseHeroSet, kShowcaseHeroLevels);
    if (recruitId) {
      const std::int64_t levels[] = {kShowcaseRecruitLevel, kShowcaseRecruitLevel, kShowcaseRecruitLevel,
                                     kShowcaseRecruitLevel, kShowcaseRecruitLevel, kShowcaseRecruitLevel};
      dress(recruitId, kShowcaseRecruitSet, levels);
    }
    // Item stacks and fates first, each at most half the slots left; the
    // equipment takes the rest. What the bag holds already (the dressing
    // above wears its pieces) counts against them.
    int slots =
        std::max(0, showcaseBagCapacity(tables_, kShowcaseVip) - kShowcaseFreeSlots - showcaseBagTaken(record_));
    slots -= itemStacks(slots / 2);
    slots -= fates(slots / 2);
    freeEquipment(slots);
    jewels();
  }

 private:
  array& bag(const char* kind) { return record_["ilist"].as_object()[kind].as_array(); }
  array& roles() { return record_["roles"].as_array(); }

  object* heroOf(std::int64_t roleId) {
    for (value& h : roles()) {
      if (h.is_object() && jsonField(h.as_object(), "rid") == roleId) return &h.as_object();
    }
    return nullptr;
  }

  // The recruit in the team and in the first formation's first free cell
  // beside the middle one.
  object* recruitJoins() {
    if (object* there = heroOf(kShowcaseRecruit)) {
      // Already owned (the hero company brings it along): it stands in the
      // team and, as it would had it joined here, in the formation.
      (*there)["status"] = 1;
      standsInFormation();
      return heroOf(kShowcaseRecruit);
    }
    if (!showcaseRow(tables_, "role", kShowcaseRecruit)) return nullptr;
    object hero{{"id", jsonLargestId(roles()) + 1},
                {"rid", kShowcaseRecruit},
                {"status", 1},
                {"armLevel", 1},
                {"sk", 0},
                {"quality", 0}};
    for (int slot = 1; slot <= 6; ++slot) {
      hero["eq" + std::to_string(slot)] = 0;
      hero["fate" + std::to_string(slot)] = 0;
    }
    roles().push_back(std::move(hero));
    standsInFormation();
    return heroOf(kShowcaseRecruit);
  }

  // The recruit in the first formation's first free cell beside the middle
  // one, unless it stands in a cell of it already.
  void standsInFormation() {
    array& formations = record_["position"].as_array();
    if (formations.empty() || !formations[0].is_object()) return;
    object& formation = formations[0].as_object();
    for (int cell = 1; cell <= 15; ++cell) {
      if (jsonField(formation, "s" + std::to_string(cell)) == kShowcaseRecruit) return;
    }
    for (const char* cell : {"s7", "s9", "s2", "s14"}) {
      if (jsonField(formation, cell) == 0) {
        formation[cell] = kShowcaseRecruit;
        break;
      }
    }
  }

  // The hero with record id `heroId` wears pieces set + 1 to set + 6 at
  // `levels`, each with jewels of its part in its open slots.
  void dress(std::int64_t heroId, std::int64_t set, const std::int64_t (&levels)[6]) {
    const std::string maxIndex = worldSetting(&tables_, "gemMaxIndex");
    for (int part = 1; part <= 6; ++part) {
      const object* row = showcaseRow(tables_, "equip", set + part);
      if (!row) continue;
      array& pieces = bag("equip");
      const std::int64_t pieceId = jsonLargestId(pieces) + 1;
      object gems;
      const int open = openJewelSlots(maxIndex, jsonField(*row, "limit"));
      for (int slot = 1; slot <= open; ++slot) {
        const object* gem = fittingJewel(jsonField(*row, "part"), slot);
        if (!gem) break;
        array& jewels = bag("gem");
        const std::int64_t jewelId = jsonLargestId(jewels) + 1;
        jewels.push_back(object{{"id", jewelId},
                                {"gid", jsonField(*gem, "id")},
                                {"level", 1 + slot % 3},
                                {"used", 1},
                                {"isTrade", 0}});
        gems[std::to_string(slot)] = jewelId;
      }
      pieces.push_back(object{{"id", pieceId},
                              {"eid", set + part},
                              {"level", levels[part - 1]},
                              {"used", 1},
                              {"isTrade", 0},
                              {"gem", std::move(gems)}});
      for (value& h : roles()) {
        if (h.is_object() && jsonField(h.as_object(), "id") == heroId) {
          h.as_object()["eq" + std::to_string(jsonField(*row, "part"))] = pieceId;
        }
      }
    }
  }

  // The `nth` jewel row (from 1, cycling) that fits `part`.
  const object* fittingJewel(std::int64_t part, int nth) {
    std::vector<const object*> fitting;
    for (const object* gem : showcaseRows(tables_, "gem")) {
      if (showcaseJewelFits(*gem, part)) fitting.push_back(gem);
    }
    if (fitting.empty()) return nullptr;
    return fitting[static_cast<std::size_t>(nth - 1 + part) % fitting.size()];
  }

  void freeEquipment(int count) {
    const std::vector<const object*> rows = showcaseRows(tables_, "equip");
    if (rows.empty()) return;
    for (int n = 0; n < count; ++n) {
      array& pieces = bag("equip");
      pieces.push_back(object{{"id", jsonLargestId(pieces) + 1},
                              {"eid", jsonField(*rows[static_cast<std::size_t>(n) % rows.size()], "id")},
                              {"level", n % 11},
                              {"used", 0},
                              {"isTrade", 0}});
    }
  }

  // A stack of each item the bag keeps (not the currencies, type 0), at most
  // `most`: first 150 strengthening stones and a dozen chips, then the other
  // rows in turn. Answers the stacks made.
  int itemStacks(int most) {
    std::vector<std::int64_t> kept;
    for (const object* row : showcaseRows(tables_, "item")) {
      if (jsonField(*row, "type") >= 1) kept.push_back(jsonField(*row, "id"));
    }
    auto stack = [&](std::int64_t iid, std::int64_t count) {
      array& items = bag("item");
      items.push_back(
          object{{"id", jsonLargestId(items) + 1}, {"iid", iid}, {"count", count}, {"isTrade", 0}});
    };
    int made = 0;
    std::vector<std::int64_t> first;
    for (auto [iid, count] : {std::pair<std::int64_t, std::int64_t>{203, 150}, {301, 12}}) {
      if (made >= most || std::find(kept.begin(), kept.end(), iid) == kept.end()) continue;
      stack(iid, count);
      first.push_back(iid);
      ++made;
    }
    for (std::size_t n = 0; n < kept.size() && made < most; ++n) {
      if (std::find(first.begin(), first.end(), kept[n]) != first.end()) continue;
      stack(kept[n], 1 + (static_cast<std::int64_t>(n) * 7) % 30);
      ++made;
    }
    return made;
  }

  // A fate of each row, at most `most`; answers the fates made.
  int fates(int most) {
    const std::vector<const object*> rows = showcaseRows(tables_, "fate");
    const int count = std::min(most, static_cast<int>(rows.size()));
    for (int n = 0; n < count; ++n) {
      array& owned = bag("fate");
      owned.push_back(object{{"id", jsonLargestId(owned) + 1},
                             {"fid", jsonField(*rows[static_cast<std::size_t>(n) % rows.size()], "id")},
                             {"level", 1 + n % 3},
                             {"exp", 0},
                             {"used", 0},
                             {"isTrade", 0}});
    }
    return count;
  }

  void jewels() {
    const std::vector<const object*> rows = showcaseRows(tables_, "gem");
    if (rows.empty()) return;
    for (int n = 0; n < kShowcaseJewels; ++n) {
      array& owned = bag("gem");
      owned.push_back(object{{"id", jsonLargestId(owned) + 1},
                             {"gid", jsonField(*rows[static_cast<std::size_t>(n) % rows.size()], "id")},
                             {"level", 1 + n % 3},
                             {"used", 0},
                             {"isTrade", 0}});
    }
  }

  object& record_;
  const SampleWorld& tables_;
};

}  // namespace

int showcaseBagCapacity(const SampleWorld& tables, int vip) {
  int size = 0;
  const std::string text = worldSetting(&tables, "vipLvBags");
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    const std::string entry = text.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = entry.find(':');
    if (colon == std::string::npos) continue;
    int level = 0;
    int slots = 0;
    const char* levelEnd = entry.data() + colon;
    const char* slotsEnd = entry.data() + entry.size();
    if (std::from_chars(entry.data(), levelEnd, level).ptr != levelEnd ||
        std::from_chars(levelEnd + 1, slotsEnd, slots).ptr != slotsEnd) {
      continue;
    }
    size = slots;
    if (level >= vip) return size;
  }
  return size;
}

int showcaseBagTaken(const boost::json::object& record) {
  const auto bag = record.find("ilist");
  if (bag == record.end() || !bag->value().is_object()) return 0;
  int taken = 0;
  for (const char* kind : {"equip", "fate", "item"}) {
    const auto list = bag->value().as_object().find(kind);
    if (list == bag->value().as_object().end() || !list->value().is_array()) continue;
    for (const value& entry : list->value().as_array()) {
      if (!entry.is_object()) continue;
      // A stack takes its slot whatever it says; worn pieces and fates none.
      if (std::string_view(kind) == "item" || jsonField(entry.as_object(), "used") == 0) ++taken;
    }
  }
  return taken;
}

void addShowcaseBag(boost::json::object& record, const SampleWorld& tables) {
  ShowcaseFiller(record, tables).fill();
}

}  // namespace standin
