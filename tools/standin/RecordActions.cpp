#include "tools/standin/RecordActions.h"

#include "tools/standin/AchievementActions.h"
#include "tools/standin/BountyActions.h"
#include "tools/standin/CashCowActions.h"
#include "tools/standin/ChapterChallenge.h"
#include "tools/standin/DeepActions.h"
#include "tools/standin/FishingActions.h"
#include "tools/standin/GemActions.h"
#include "tools/standin/HeroActions.h"
#include "tools/standin/LuckDraw.h"
#include "tools/standin/MerchantActions.h"
#include "tools/standin/MiningActions.h"
#include "tools/standin/PlayerLevel.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/RewardCode.h"
#include "tools/standin/SignInActions.h"
#include "tools/standin/TopupActions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

std::string slotKey(const char* prefix, std::int64_t n) { return prefix + std::to_string(n); }

Reply refuse(int code) { return Reply{0, value(code)}; }

// The ids of a request's list (numbers or texts), or nothing when the value
// is not a list of positive ids.
std::optional<std::vector<std::int64_t>> idList(const object& data, std::string_view key) {
  std::vector<std::int64_t> ids;
  auto found = data.find(key);
  if (found == data.end()) return ids;
  if (!found->value().is_array()) return std::nullopt;
  for (const value& v : found->value().as_array()) {
    std::int64_t id = jsonInteger(v);
    if (id <= 0) return std::nullopt;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

// Static rows of the sample world.
class Tables {
 public:
  explicit Tables(const SampleWorld* world) : world_(world) {}

  // The row of a plain table whose `key` field is `id`.
  const object* row(std::string_view table, std::int64_t id, std::string_view key = "id") const {
    return world_ ? world_->row(table, id, key) : nullptr;
  }
  // The row of group `group` of a grouped table whose "level" is `level`.
  const object* levelRow(std::string_view table, std::int64_t group, std::int64_t level) const {
    const value* groups = world_ ? world_->table(table) : nullptr;
    if (!groups || !groups->is_object()) return nullptr;
    auto found = groups->as_object().find(std::to_string(group));
    if (found == groups->as_object().end() || !found->value().is_array()) return nullptr;
    for (const value& r : found->value().as_array()) {
      if (r.is_object() && jsonField(r.as_object(), "level") == level) return &r.as_object();
    }
    return nullptr;
  }
  const value* table(std::string_view name) const { return world_ ? world_->table(name) : nullptr; }
  const SampleWorld* world() const { return world_; }

 private:
  const SampleWorld* world_;
};

// One action on a working copy of the record; the copy replaces the record
// only when the reply is an acceptance.
struct Context {
  const object& data;
  object& record;
  const Tables& tables;
  const ActionGround& ground;

  object& player() { return jsonObject(record, "player"); }
  array& roles() { return jsonList(record, "roles"); }
  array& formations() { return jsonList(record, "position"); }
  array& bag(std::string_view kind) { return jsonList(jsonObject(record, "ilist"), kind); }
  std::int64_t arg(std::string_view key) const { return jsonField(data, key); }
  std::int64_t coins(std::string_view kind) { return jsonField(player(), kind); }
  void setCoins(std::string_view kind, std::int64_t amount) { player()[kind] = amount; }

  // Whether the player may wear the piece: a set with "cond" 1 needs the
  // equipment row's "limit".
  bool mayWear(const object& equipRow) {
    const object* set = tables.row("eq_set", jsonField(equipRow, "sid"));
    if (set && jsonField(*set, "cond") == 1)
      return jsonField(player(), "level") >= jsonField(equipRow, "limit");
    return true;
  }

  bool takeItems(std::int64_t iid, std::int64_t count, object& delta) {
    return takeBagItems(record, iid, count, delta);
  }

  // Adds `count` of item `iid` to its first stack, or as a new stack.
  void giveItems(std::int64_t iid, std::int64_t count, object& delta) {
    array& items = bag("item");
    object* stack = jsonEntry(items, "iid", iid);
    if (!stack) {
      items.push_back(object{{"id", jsonLargestId(items) + 1}, {"iid", iid}, {"count", 0}, {"isTrade", 0}});
      stack = &items.back().as_object();
    }
    (*stack)["count"] = jsonField(*stack, "count") + count;
    jsonList(delta, "item").push_back(*stack);
  }
};

// Formations.

// The formation requests name a formation by "pid": the record id for
// "posActive" and "posUpgrade", the formation id for "posStudy". Everything
// else comes from the character's own record and the world's rows.

Reply posActive(Context& c) {
  const std::int64_t id = c.arg("pid");
  const object* formation = jsonEntry(c.formations(), "id", id);
  if (!formation) return refuse(kErrorBadRequest);
  // The party fights in a formation only with the main character in it.
  bool hasMain = false;
  for (int cell = 1; cell <= 15; ++cell) {
    if (jsonField(*formation, slotKey("s", cell)) == jsonField(c.player(), "rid")) hasMain = true;
  }
  if (!hasMain) return refuse(kErrorBadRequest);
  c.player()["posId"] = id;
  return Reply{1, std::nullopt, object{{"playerPhalanxId", id}}};
}

Reply posUpgrade(Context& c) {
  object* formation = jsonEntry(c.formations(), "id", c.arg("pid"));
  if (!formation) return refuse(kErrorBadRequest);
  const std::int64_t posId = jsonField(*formation, "posId");
  const std::int64_t level = jsonField(*formation, "level") + 1;
  const object* next = c.tables.levelRow("pos_level", posId, level);
  if (!next) return refuse(kErrorBadRequest);
  if (jsonField(c.player(), "level") < jsonField(*next, "unlock")) return refuse(kErrorLevel);
  const std::int64_t cost = jsonField(*next, "coin1");
  if (cost < 0 || c.coins("coin1") < cost) return refuse(kErrorNoSilver);
  (*formation)["level"] = level;
  c.setCoins("coin1", c.coins("coin1") - cost);
  return Reply{1, std::nullopt, object{{"posId", posId}, {"level", level}, {"coin1", c.coins("coin1")}}};
}

Reply posStudy(Context& c) {
  const std::int64_t posId = c.arg("pid");
  if (!c.tables.row("position", posId) || jsonEntry(c.formations(), "posId", posId))
    return refuse(kErrorBadRequest);
  const object* first = c.tables.levelRow("pos_level", posId, 1);
  if (!first) return refuse(kErrorBadRequest);
  // Offered from the level-1 row's player level and completed quest.
  if (jsonField(c.player(), "level") < jsonField(*first, "lockLevel") ||
      jsonField(c.player(), "level") < jsonField(*first, "unlock"))
    return refuse(kErrorLevel);
  const std::int64_t quest = jsonField(*first, "lockTask");
  if (quest != 0 && !completedQuests(c.record).count(quest)) return refuse(kErrorBadRequest);
  const std::int64_t cost = jsonField(*first, "coin1");
  if (cost < 0 || c.coins("coin1") < cost) return refuse(kErrorNoSilver);
  const std::int64_t id = jsonLargestId(c.formations()) + 1;
  object formation{{"id", id}, {"pid", jsonField(c.player(), "id")}, {"posId", posId}, {"level", 1}};
  for (int cell = 1; cell <= 15; ++cell) formation[slotKey("s", cell)] = 0;
  c.formations().push_back(std::move(formation));
  c.setCoins("coin1", c.coins("coin1") - cost);
  return Reply{1, std::nullopt, object{{"pid", id}, {"coin1", c.coins("coin1")}}};
}

// The whole formation record with its new cells: each filled cell open at
// the formation's level (its level row's text not empty), each hero one of
// the line-up and placed once, and the main character kept in it. The
// formation and its level are the character's own, whatever the request says.
// A cell that still names a hero who has left the line-up, where the stored
// record names him too, is a leftover of a record kept before a leaving hero
// left the formations as well: it is stored empty instead of refused.
Reply posSet(Context& c) {
  object* formation = jsonEntry(c.formations(), "id", c.arg("id"));
  if (!formation) return refuse(kErrorBadRequest);
  const object* row =
      c.tables.levelRow("pos_level", jsonField(*formation, "posId"), jsonField(*formation, "level"));
  if (!row) return refuse(kErrorBadRequest);
  std::set<std::int64_t> placed;
  std::array<std::int64_t, 16> cells{};
  for (int cell = 1; cell <= 15; ++cell) {
    std::int64_t rid = c.arg(slotKey("s", cell));
    if (rid == 0) continue;
    auto open = row->find(slotKey("s", cell));
    if (open == row->end() || !open->value().is_string() || open->value().as_string().empty())
      return refuse(kErrorBadRequest);
    object* hero = jsonEntry(c.roles(), "rid", rid);
    if (rid > 0 && hero && jsonField(*hero, "status") != 1 &&
        jsonField(*formation, slotKey("s", cell)) == rid)
      continue;
    if (rid < 0 || !hero || jsonField(*hero, "status") != 1 || !placed.insert(rid).second) {
      return refuse(kErrorBadRequest);
    }
    cells[static_cast<std::size_t>(cell)] = rid;
  }
  if (!placed.count(jsonField(c.player(), "rid"))) return refuse(kErrorBadRequest);
  for (int cell = 1; cell <= 15; ++cell)
    (*formation)[slotKey("s", cell)] = cells[static_cast<std::size_t>(cell)];
  return Reply{1, std::nullopt, object{{"id", c.arg("id")}}};
}

// Heroes.

// A hero leaves the line-up ("status" 1 to 0); calling him back
// ("roleReturn") is the heroes' (HeroActions.h). One who leaves leaves every
// formation too: his cells become empty.
Reply roleStatus(Context& c, std::int64_t from, std::int64_t to) {
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  if (jsonField(*hero, "status") != from || jsonField(*hero, "rid") == jsonField(c.player(), "rid")) {
    return refuse(kErrorBadRequest);
  }
  (*hero)["status"] = to;
  if (to == 0) {
    const std::int64_t rid = jsonField(*hero, "rid");
    for (value& formation : c.formations()) {
      if (!formation.is_object()) continue;
      for (int cell = 1; cell <= 15; ++cell) {
        const std::string key = slotKey("s", cell);
        if (jsonField(formation.as_object(), key) == rid) formation.as_object()[key] = 0;
      }
    }
  }
  return Reply{1, std::nullopt, object{{"rid", c.arg("rid")}}};
}

// The weapon: each level is bought with training points ("arm_exp" "exp")
// from a player level ("limit"); level 3 makes the weapon's first skill the
// hero's.
Reply armUpgrade(Context& c) {
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  const object* role = c.tables.row("role", jsonField(*hero, "rid"));
  std::int64_t level = jsonField(*hero, "armLevel") + 1;
  const object* cost = c.tables.row("arm_exp", level, "level");
  if (!role || !cost || !c.tables.levelRow("arm_level", jsonField(*role, "armId"), level)) {
    return refuse(kErrorBadRequest);
  }
  if (jsonField(c.player(), "level") < jsonField(*cost, "limit")) return refuse(kErrorLevel);
  if (c.coins("train") < jsonField(*cost, "exp")) return refuse(kErrorNoTraining);
  c.setCoins("train", c.coins("train") - jsonField(*cost, "exp"));
  (*hero)["armLevel"] = level;
  if (level == 3) {
    const object* arm = c.tables.row("arm", jsonField(*role, "armId"));
    if (arm && jsonField(*arm, "sk1") != 0) (*hero)["sk"] = jsonField(*arm, "sk1");
  }
  return Reply{1, std::nullopt,
               object{{"rid", c.arg("rid")}, {"armLevel", level}, {"train", c.coins("train")}}};
}

// A weapon reset gives back the training points of every level bought (the
// "arm_exp" rows 0 to the weapon's level, as the confirmation shows them);
// the second kind, offered from level 5, costs 5 ingots per level and gives
// half as many points again on top.
Reply skillBack(Context& c) {
  std::int64_t type = c.arg("type");
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  std::int64_t level = jsonField(*hero, "armLevel");
  const object* role = c.tables.row("role", jsonField(*hero, "rid"));
  if (!role || level < 1 || (type != 1 && type != 2) || (type == 2 && level < 5))
    return refuse(kErrorBadRequest);
  std::int64_t ingots = type == 2 ? 5 * level : 0;
  if (c.coins("coin2") < ingots) return refuse(kErrorNoIngot);
  std::int64_t refund = 0;
  for (std::int64_t l = 0; l <= level; ++l) {
    if (const object* row = c.tables.row("arm_exp", l, "level")) refund += jsonField(*row, "exp");
  }
  if (type == 2) refund += refund / 2;
  c.setCoins("train", c.coins("train") + refund);
  c.setCoins("coin2", c.coins("coin2") - ingots);
  (*hero)["armLevel"] = 0;
  (*hero)["sk"] = jsonField(*role, "sk2");
  return Reply{1, std::nullopt,
               object{{"rid", c.arg("rid")}, {"train", c.coins("train")}, {"coin2", c.coins("coin2")}}};
}

// The skills a hero may choose: its own, the weapon's first from weapon
// level 3 and its second from level 6.
Reply armSkill(Context& c) {
  std::int64_t sid = c.arg("sid");
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  const object* role = c.tables.row("role", jsonField(*hero, "rid"));
  if (!role || sid == 0) return refuse(kErrorBadRequest);
  const object* arm = c.tables.row("arm", jsonField(*role, "armId"));
  std::int64_t level = jsonField(*hero, "armLevel");
  bool allowed = sid == jsonField(*role, "sk2") || (arm && level >= 3 && sid == jsonField(*arm, "sk1")) ||
                 (arm && level >= 6 && sid == jsonField(*arm, "sk2"));
  if (!allowed) return refuse(kErrorBadRequest);
  (*hero)["sk"] = sid;
  return Reply{1, std::nullopt, object{{"rid", c.arg("rid")}, {"sid", sid}}};
}

// Equipment.

Reply wearEq(Context& c) {
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  array& equips = c.bag("equip");
  object* piece = jsonEntry(equips, "id", c.arg("id"));
  if (!piece) return refuse(kErrorNoEquipment);
  const object* row = c.tables.row("equip", jsonField(*piece, "eid"));
  std::int64_t part = row ? jsonField(*row, "part") : 0;
  if (part < 1 || part > 6 || jsonField(*piece, "used") == 1) return refuse(kErrorBadRequest);
  if (!c.mayWear(*row)) return refuse(kErrorLevel);
  std::int64_t old = jsonField(*hero, slotKey("eq", part));
  if (object* worn = jsonEntry(equips, "id", old)) (*worn)["used"] = 0;
  (*hero)[slotKey("eq", part)] = c.arg("id");
  (*piece)["used"] = 1;
  return Reply{1, std::nullopt,
               object{{"id", c.arg("id")}, {"uid", old > 0 ? old : 0}, {"rid", c.arg("rid")}}};
}

// A piece taken off goes into the bag: refused when the bag has no free
// entry, so that it never lies beyond the last page.
Reply tackOffEq(Context& c) {
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  object* piece = jsonEntry(c.bag("equip"), "id", c.arg("id"));
  if (!piece) return refuse(kErrorNoEquipment);
  for (int part = 1; part <= 6; ++part) {
    if (jsonField(*hero, slotKey("eq", part)) == c.arg("id")) {
      if (bagEntriesInUse(c.record) >= bagCapacity(c.record)) return refuse(kErrorBagFull);
      (*hero)[slotKey("eq", part)] = 0;
      (*piece)["used"] = 0;
      return Reply{1, std::nullopt, object{{"id", c.arg("id")}, {"rid", c.arg("rid")}}};
    }
  }
  return refuse(kErrorBadRequest);
}

// Puts on a free piece of the part of a worn one, the two exchanging their
// strengthening levels, for the difference of the two levels' "mvCoin".
Reply eqMove(Context& c) {
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return refuse(kErrorNoRole);
  array& equips = c.bag("equip");
  object* worn = jsonEntry(equips, "id", c.arg("eid1"));
  object* next = jsonEntry(equips, "id", c.arg("eid2"));
  if (!worn || !next) return refuse(kErrorNoEquipment);
  const object* wornRow = c.tables.row("equip", jsonField(*worn, "eid"));
  const object* nextRow = c.tables.row("equip", jsonField(*next, "eid"));
  std::int64_t part = wornRow ? jsonField(*wornRow, "part") : 0;
  if (!nextRow || part < 1 || part > 6 || jsonField(*nextRow, "part") != part || worn == next ||
      jsonField(*hero, slotKey("eq", part)) != c.arg("eid1") || jsonField(*next, "used") == 1) {
    return refuse(kErrorBadRequest);
  }
  if (!c.mayWear(*nextRow)) return refuse(kErrorLevel);
  auto moveCoins = [&](std::int64_t level) {
    const object* row = c.tables.row("str_eq", level, "level");
    return row ? jsonField(*row, "mvCoin") : 0;
  };
  std::int64_t cost = std::llabs(moveCoins(jsonField(*worn, "level")) - moveCoins(jsonField(*next, "level")));
  if (c.coins("coin1") < cost) return refuse(kErrorNoSilver);
  std::int64_t level = jsonField(*worn, "level");
  (*worn)["level"] = jsonField(*next, "level");
  (*next)["level"] = level;
  (*worn)["used"] = 0;
  (*next)["used"] = 1;
  (*hero)[slotKey("eq", part)] = c.arg("eid2");
  c.setCoins("coin1", c.coins("coin1") - cost);
  return Reply{1, std::nullopt,
               object{{"eid1", c.arg("eid1")}, {"eid2", c.arg("eid2")}, {"coin1", c.coins("coin1")}}};
}

// Strengthening: the next "str_eq" level's material ("useId", "count") and
// silver ("coin1").
Reply eqStr(Context& c) {
  object* piece = jsonEntry(c.bag("equip"), "id", c.arg("eid"));
  if (!piece) return refuse(kErrorNoEquipment);
  const object* next = c.tables.row("str_eq", jsonField(*piece, "level") + 1, "level");
  if (!next) return refuse(kErrorBadRequest);
  if (c.coins("coin1") < jsonField(*next, "coin1")) return refuse(kErrorNoSilver);
  object delta;
  if (!c.takeItems(jsonField(*next, "useId"), jsonField(*next, "count"), delta)) return refuse(kErrorNoItem);
  (*piece)["level"] = jsonField(*piece, "level") + 1;
  c.setCoins("coin1", c.coins("coin1") - jsonField(*next, "coin1"));
  delta["coin1"] = c.coins("coin1");
  delta["equip"] = array{*piece};
  return Reply{1, std::nullopt, std::move(delta)};
}

// Fusion: "count" products of a "fusion" row, each taking the row's "count"
// of its material and its cost in one currency: "coin2" when the row asks
// for any, else "coin3" when it asks for any, else "coin1" (the cost the
// client shows). A product that would overfill the bag is refused.
Reply mergeItem(Context& c) {
  std::int64_t count = c.arg("count");
  const object* recipe = nullptr;
  if (const value* rows = c.tables.table("fusion"); rows && rows->is_array()) {
    for (const value& r : rows->as_array()) {
      if (r.is_object() && jsonField(r.as_object(), "desId") == c.arg("desId") &&
          jsonField(r.as_object(), "srcId") == c.arg("srcId")) {
        recipe = &r.as_object();
      }
    }
  }
  if (!recipe || count < 1 || count > 9999 || jsonField(*recipe, "count") < 1)
    return refuse(kErrorBadRequest);
  const char* kind = jsonField(*recipe, "coin2") >= 1   ? "coin2"
                     : jsonField(*recipe, "coin3") >= 1 ? "coin3"
                                                        : "coin1";
  const std::int64_t cost = std::max<std::int64_t>(0, jsonField(*recipe, kind)) * count;
  if (c.coins(kind) < cost) return refuse(kind == std::string_view("coin1") ? kErrorNoSilver : kErrorNoIngot);
  const std::int64_t inUse = bagEntriesInUse(c.record);
  object delta;
  c.setCoins(kind, c.coins(kind) - cost);
  for (const char* coin : {"coin1", "coin2", "coin3"}) delta[coin] = c.coins(coin);
  if (!c.takeItems(c.arg("srcId"), jsonField(*recipe, "count") * count, delta)) return refuse(kErrorNoItem);
  c.giveItems(c.arg("desId"), count, delta);
  if (!bagHoldsGrant(c.record, inUse)) return refuse(kErrorBagFull);
  return Reply{1, std::nullopt, std::move(delta)};
}

// The batch sale: free equipment and fates and whole item stacks, for the
// "price" of their rows (an item's per piece).
Reply sellAll(Context& c) {
  auto equipIds = idList(c.data, "equip");
  auto fateIds = idList(c.data, "fate");
  auto itemIds = idList(c.data, "item");
  if (!equipIds || !fateIds || !itemIds || (equipIds->empty() && fateIds->empty() && itemIds->empty())) {
    return refuse(kErrorBadRequest);
  }
  struct Kind {
    const char* list;
    const char* table;
    const char* rowKey;
    const char* deleted;
    const std::vector<std::int64_t>& ids;
    int missing;
  };
  const std::array<Kind, 3> kinds{Kind{"equip", "equip", "eid", "delEids", *equipIds, kErrorNoEquipment},
                                  Kind{"fate", "fate", "fid", "delFids", *fateIds, kErrorNoItem},
                                  Kind{"item", "item", "iid", "delIids", *itemIds, kErrorNoItem}};
  std::int64_t earned = 0;
  for (const Kind& kind : kinds) {
    for (std::int64_t id : kind.ids) {
      const object* entry = jsonEntry(c.bag(kind.list), "id", id);
      if (!entry) return refuse(kind.missing);
      if (jsonField(*entry, "used") == 1) return refuse(kErrorBadRequest);
      const object* row = c.tables.row(kind.table, jsonField(*entry, kind.rowKey));
      std::int64_t pieces = kind.list == std::string_view("item") ? jsonField(*entry, "count") : 1;
      earned += (row ? jsonField(*row, "price") : 0) * pieces;
    }
  }
  object delta;
  for (const Kind& kind : kinds) {
    if (kind.ids.empty()) continue;
    array& list = c.bag(kind.list);
    array deleted;
    for (std::int64_t id : kind.ids) {
      list.erase(std::remove_if(
                     list.begin(), list.end(),
                     [&](const value& v) { return v.is_object() && jsonField(v.as_object(), "id") == id; }),
                 list.end());
      deleted.push_back(id);
    }
    delta[kind.deleted] = std::move(deleted);
  }
  c.setCoins("coin1", c.coins("coin1") + earned);
  delta["coin1"] = c.coins("coin1");
  return Reply{1, std::nullopt, std::move(delta)};
}

// The merchant's shop (MerchantActions.h): a "shop" row of the day's offer,
// once a day, its "c" pieces of its item (or its fate, "fid"), for the one
// price the shop shows: its "coin3" in ingots when it has one (the gift
// ingots, "coin3", spent before the bought ones, "coin2"), else its "coin1"
// in silver. Goods that would overfill the bag are refused.
Reply shopBuy(Context& c) {
  const std::int64_t sid = c.arg("sid");
  const object* row = c.tables.row("shop", sid);
  const std::int64_t fid = row ? jsonField(*row, "fid") : 0;
  if (!row || jsonField(*row, "c") < 1 ||
      (fid > 0 ? !c.tables.row("fate", fid) : !c.tables.row("item", jsonField(*row, "iid"))))
    return refuse(kErrorBadRequest);
  if (std::optional<Reply> refusal = merchantBuyRefusal(c.record, c.tables.world(), sid, currentDay()))
    return *refusal;
  const std::int64_t ingots = std::max<std::int64_t>(0, jsonField(*row, "coin3"));
  const std::int64_t silver = ingots >= 1 ? 0 : std::max<std::int64_t>(0, jsonField(*row, "coin1"));
  if (c.coins("coin1") < silver) return refuse(kErrorNoSilver);
  if (!payIngotsGiftFirst(c.player(), ingots)) return refuse(kErrorNoIngot);
  c.setCoins("coin1", c.coins("coin1") - silver);
  const std::int64_t inUse = bagEntriesInUse(c.record);
  object delta{{"coin1", c.coins("coin1")}, {"coin2", c.coins("coin2")}, {"coin3", c.coins("coin3")}};
  if (fid > 0) {
    array& fates = c.bag("fate");
    for (std::int64_t i = 0; i < jsonField(*row, "c"); ++i) {
      object fate{{"id", jsonLargestId(fates) + 1},
                  {"fid", fid},
                  {"level", 1},
                  {"exp", 0},
                  {"isTrade", 0},
                  {"used", 0}};
      fates.push_back(fate);
      jsonList(delta, "fate").push_back(std::move(fate));
    }
  } else {
    c.giveItems(jsonField(*row, "iid"), jsonField(*row, "c"), delta);
  }
  if (!bagHoldsGrant(c.record, inUse)) return refuse(kErrorBagFull);
  recordMerchantBuy(c.record, sid, currentDay(), fid > 0 ? fid : jsonField(*row, "iid"), fid > 0);
  return Reply{1, std::nullopt, std::move(delta)};
}

// A mount of the "car" table that can be exchanged ("isExchange" 1), once,
// for its coins and "count" of item "useId".
Reply carExchange(Context& c) {
  const std::int64_t cid = c.arg("cid");
  const object* row = c.tables.row("car", cid);
  if (!row || jsonField(*row, "isExchange") != 1 || jsonEntry(c.bag("car"), "cid", cid))
    return refuse(kErrorBadRequest);
  object delta;
  for (auto [kind, code] :
       {std::pair{"coin1", kErrorNoSilver}, {"coin2", kErrorNoIngot}, {"coin3", kErrorNoIngot}}) {
    if (c.coins(kind) < jsonField(*row, kind)) return refuse(code);
    c.setCoins(kind, c.coins(kind) - jsonField(*row, kind));
    delta[kind] = c.coins(kind);
  }
  if (jsonField(*row, "count") > 0 &&
      !c.takeItems(jsonField(*row, "useId"), jsonField(*row, "count"), delta)) {
    return refuse(kErrorNoItem);
  }
  array& mounts = c.bag("car");
  object mount{{"id", jsonLargestId(mounts) + 1}, {"cid", cid}};
  mounts.push_back(mount);
  delta["car"] = array{std::move(mount)};
  return Reply{1, std::nullopt, std::move(delta)};
}

// Riding a mount ("cid" the id of an owned entry of the bag's "car" list)
// or getting off ("cid" 0): the player's "car" becomes the entry's mount id,
// or 0. An entry the player does not own, or whose mount the "car" table
// lacks, is refused.
Reply carDo(Context& c) {
  const std::int64_t entryId = c.arg("cid");
  std::int64_t mount = 0;
  if (entryId != 0) {
    const object* entry = jsonEntry(c.bag("car"), "id", entryId);
    if (!entry) return refuse(kErrorBadRequest);
    mount = jsonField(*entry, "cid");
    if (!c.tables.row("car", mount)) return refuse(kErrorBadRequest);
  }
  c.player()["car"] = mount;
  return Reply{1, std::nullopt, object{{"car", mount}}};
}

// Pays `ingots` with the gift ingots ("coin3") first, then the bought ones
// ("coin2"); false (nothing paid) when the two hold fewer.
bool payIngots(Context& c, std::int64_t ingots) { return payIngotsGiftFirst(c.player(), ingots); }

void putCoins(Context& c, object& delta) {
  for (const char* kind : {"coin1", "coin2", "coin3"}) delta[kind] = c.coins(kind);
}

// Bag items.

bool grantGoods(Context& c, const array& goods, object& delta);

// The goods of a "reward" row (its "reward", the JSON text of a list of
// {"t", "i", "c"}); nothing when the row is missing or its text is no list.
std::optional<array> rewardGoods(const Tables& tables, std::int64_t rewardId) {
  const object* row = rewardId > 0 ? tables.row("reward", rewardId) : nullptr;
  auto text = row ? row->find("reward") : object::const_iterator{};
  if (!row || text == row->end() || !text->value().is_string()) return std::nullopt;
  boost::system::error_code error;
  value goods = boost::json::parse(text->value().get_string(), error);
  if (error || !goods.is_array()) return std::nullopt;
  return std::move(goods.as_array());
}

// Chips (type 3) whose row names a piece ("eid", the stand-in's own column):
// ten of them, counted across the stacks and taken in list order, make a new
// piece.
Reply mergeChips(Context& c, const object& row, std::int64_t iid) {
  const std::int64_t eid = jsonField(row, "eid");
  if (!c.tables.row("equip", eid)) return refuse(kErrorBadRequest);
  object delta;
  if (!c.takeItems(iid, kChipsPerPiece, delta)) return refuse(kErrorNoChips);
  array& pieces = c.bag("equip");
  object piece{{"id", jsonLargestId(pieces) + 1}, {"eid", eid}, {"level", 0}, {"used", 0}};
  pieces.push_back(piece);
  delta["equip"] = array{std::move(piece)};
  return Reply{1, std::nullopt, std::move(delta)};
}

// Using an owned item ("id"). Chips of type 3 merge into their piece. Of the
// others one piece is taken: items of type 4 ("open") and type 7 ("get",
// which needs the player's level to reach the item's "lv") whose row names
// a reward ("rewardId", the stand-in's own column) give its goods; type 4
// items without one hold silver, 100 times their "price"; type 7 items
// without one give nothing more. Other types cannot be used. Goods that
// would overfill the bag are refused (kErrorOpenNotHeld for type 4,
// kErrorBagFull for type 7), the item kept.
Reply useItem(Context& c) {
  const std::int64_t inUse = bagEntriesInUse(c.record);
  object* stack = jsonEntry(c.bag("item"), "id", c.arg("id"));
  if (!stack || jsonField(*stack, "count") < 1) return refuse(kErrorNoItem);
  const std::int64_t iid = jsonField(*stack, "iid");
  const object* row = c.tables.row("item", iid);
  const std::int64_t type = row ? jsonField(*row, "type") : 0;
  if (type == 3) return mergeChips(c, *row, iid);
  if (type != 4 && type != 7) return refuse(kErrorBadRequest);
  if (type == 7 && jsonField(c.player(), "level") < jsonField(*row, "lv")) return refuse(kErrorLevel);
  const std::int64_t rewardId = jsonField(*row, "rewardId");
  std::optional<array> goods = rewardGoods(c.tables, rewardId);
  if (rewardId != 0 && !goods) return refuse(type == 4 ? kErrorOpenNoReward : kErrorBadRequest);
  object delta;
  // One piece of this very stack: the stacks before it are not touched.
  object& owned = *stack;
  jsonList(delta, "item");
  jsonList(delta, "delIids");
  if (jsonField(owned, "count") == 1) {
    delta["delIids"].as_array().push_back(jsonField(owned, "id"));
    array& items = c.bag("item");
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const value& v) {
                                 return v.is_object() && jsonField(v.as_object(), "id") == c.arg("id");
                               }),
                items.end());
  } else {
    owned["count"] = jsonField(owned, "count") - 1;
    delta["item"].as_array().push_back(owned);
  }
  if (goods) {
    if (!grantGoods(c, *goods, delta)) return refuse(type == 4 ? kErrorOpenNotHeld : kErrorBadRequest);
    // What it holds must fit the bag, as a mail's goods must.
    if (!bagHoldsGrant(c.record, inUse)) return refuse(type == 4 ? kErrorOpenNotHeld : kErrorBagFull);
    jsonList(delta, "item");
  } else if (type == 4) {
    c.setCoins("coin1", c.coins("coin1") + 100 * jsonField(*row, "price"));
    delta["coin1"] = c.coins("coin1");
  }
  return Reply{1, std::nullopt, std::move(delta)};
}

// The direct sale: "c" pieces (1 to kMostDirectSale) of a "direct_shop"
// row's item ("id" names the row), each at the price the buy panel quotes:
// the row's "coin2" plus "coin3" in ingots, gift ingots spent first. A
// refusal changes nothing.
Reply dshopBuy(Context& c) {
  const object* row = c.tables.row("direct_shop", c.arg("id"));
  if (!row || !c.tables.row("item", jsonField(*row, "iid"))) return refuse(kErrorNoDirectSale);
  const std::int64_t count = c.arg("c");
  if (count < 1 || count > kMostDirectSale) return refuse(kErrorDirectSaleCount);
  const std::int64_t piece = std::max<std::int64_t>(0, jsonField(*row, "coin2")) +
                             std::max<std::int64_t>(0, jsonField(*row, "coin3"));
  if (!jsonEntry(c.bag("item"), "iid", jsonField(*row, "iid")) &&
      bagEntriesInUse(c.record) >= bagCapacity(c.record))
    return refuse(kErrorBagFull);
  if (!payIngots(c, piece * count)) return refuse(kErrorDirectSaleIngots);
  object delta;
  putCoins(c, delta);
  c.giveItems(jsonField(*row, "iid"), count, delta);
  return Reply{1, std::nullopt, std::move(delta)};
}

std::int64_t nowSeconds();

// A dish of the "buff" table ("id"), paid with the larger of its "coin2" and
// "coin3" in ingots ("t" 2) or with its "cost" in food tickets ("t" 1); a
// price of 0 means the dish is not sold that way. The dish becomes the
// player's buff of type 1, replacing the one before, lasting its "time"
// seconds (kFoodBuffSeconds without one) from now ("et").
Reply foodEat(Context& c) {
  const object* row = c.tables.row("buff", c.arg("id"));
  const std::int64_t pay = c.arg("t");
  if (!row || (pay != 1 && pay != 2)) return refuse(kErrorBadRequest);
  object delta;
  if (pay == 1) {
    const std::int64_t tickets = jsonField(*row, "cost");
    if (tickets <= 0) return refuse(kErrorDishNotSoldThatWay);
    if (!c.takeItems(kFoodTicketItem, tickets, delta)) return refuse(kErrorNoFoodTicket);
  } else {
    const std::int64_t price = std::max(jsonField(*row, "coin2"), jsonField(*row, "coin3"));
    if (price <= 0) return refuse(kErrorDishNotSoldThatWay);
    if (!payIngots(c, price)) return refuse(kErrorNoIngot);
  }
  const std::int64_t lasting = jsonField(*row, "time") > 0 ? jsonField(*row, "time") : kFoodBuffSeconds;
  auto bonus = row->find("buff");
  object buff{{"id", c.arg("id")},
              {"t", 1},
              {"et", nowSeconds() + lasting},
              {"buff", bonus != row->end() && bonus->value().is_string() ? bonus->value() : value("")}};
  array& buffs = jsonList(c.record, "buff");
  buffs.erase(
      std::remove_if(buffs.begin(), buffs.end(),
                     [](const value& v) { return v.is_object() && jsonField(v.as_object(), "t") == 1; }),
      buffs.end());
  buffs.push_back(buff);
  putCoins(c, delta);
  delta["buff"] = array{value(std::move(buff))};
  return Reply{1, std::nullopt, std::move(delta)};
}

// Goods of a reward list ({"t", "i", "c"[, "tr"]}) into the record, noted in
// the delta: items 1 to 6 are the currencies and experiences, other items
// stack; "e", "f" and "c" make new equipment, fates and mounts. False for a
// kind the bag cannot hold (a hero, "r") or a bad entry.
bool grantGoods(Context& c, const array& goods, object& delta) {
  for (const char* kind : {"item", "equip", "fate", "car"}) jsonList(delta, kind);
  const object* levelRow = c.tables.row("role_exp", jsonField(c.player(), "level"), "level");
  const std::int64_t sittingExperience = levelRow ? jsonField(*levelRow, "siteExp") : 0;
  for (const value& g : goods) {
    if (!g.is_object()) return false;
    const object& good = g.as_object();
    auto kindOf = good.find("t");
    if (kindOf == good.end() || !kindOf->value().is_string()) return false;
    const std::string_view kind = kindOf->value().get_string();
    const std::int64_t id = jsonField(good, "i");
    const std::int64_t count = jsonField(good, "c");
    if (count < 1 || count > 1000000) return false;
    if (kind == "i") {
      static const std::map<std::int64_t, const char*> currencies{{1, "coin1"}, {2, "coin2"}, {3, "coin3"},
                                                                  {4, "exp"},   {5, "exp"},   {6, "train"}};
      if (auto currency = currencies.find(id); currency != currencies.end()) {
        // Sitting experience (item 5) counts in hours of sitting: each is the
        // "siteExp" of the level the character had when the goods came.
        const std::int64_t amount = id == 5 ? count * sittingExperience : count;
        c.setCoins(currency->second, c.coins(currency->second) + amount);
        delta[currency->second] = c.coins(currency->second);
      } else if (id == 7) {
        // A reward kind the bag does not keep.
      } else if (c.tables.row("item", id)) {
        object items;
        c.giveItems(id, count, items);
        delta["item"].as_array().push_back(items["item"].as_array().back());
      } else {
        return false;
      }
      continue;
    }
    const char* list = kind == "e" ? "equip" : kind == "f" ? "fate" : kind == "c" ? "car" : nullptr;
    const char* table = list;
    // Equipment, fates and mounts come one entry a piece: a handful at most.
    if (!list || !c.tables.row(table, id) || count > 100) return false;
    for (std::int64_t n = 0; n < count; ++n) {
      array& owned = c.bag(list);
      object entry{{"id", jsonLargestId(owned) + 1}};
      if (kind == "e") {
        entry["eid"] = id;
        entry["level"] = 0;
        entry["used"] = 0;
      } else if (kind == "f") {
        entry["fid"] = id;
        entry["level"] = 1;
        entry["exp"] = 0;
        entry["isTrade"] = 0;
        entry["used"] = 0;
      } else {
        entry["cid"] = id;
      }
      owned.push_back(entry);
      delta[list].as_array().push_back(std::move(entry));
    }
  }
  for (const char* kind : {"item", "equip", "fate", "car"}) {
    if (delta[kind].as_array().empty()) delta.erase(kind);
  }
  return true;
}

// Takes the wait-list entries of "type" (or the one entry "id" of it) into
// the bag; refused when none is waiting, an entry holds goods the world does
// not have, or the goods would take more entries than the bag has room for
// (kErrorBagFull: the entries wait on).
Reply waitFetch(Context& c) {
  array& waiting = jsonList(c.record, "iwait");
  const std::int64_t type = c.arg("type");
  const std::int64_t only = c.arg("id");
  if (type < 1 || type > 4) return refuse(kErrorBadRequest);
  const std::int64_t inUse = bagEntriesInUse(c.record);
  object delta;
  array taken;
  for (auto it = waiting.begin(); it != waiting.end();) {
    if (!it->is_object() || jsonField(it->as_object(), "type") != type ||
        (only != 0 && jsonField(it->as_object(), "id") != only)) {
      ++it;
      continue;
    }
    auto text = it->as_object().find("items");
    boost::system::error_code error;
    value goods = text != it->as_object().end() && text->value().is_string()
                      ? boost::json::parse(text->value().get_string(), error)
                      : value();
    if (error || !goods.is_array() || !grantGoods(c, goods.as_array(), delta))
      return refuse(kErrorBadRequest);
    taken.push_back(jsonField(it->as_object(), "id"));
    it = waiting.erase(it);
  }
  if (taken.empty()) return refuse(kErrorNoItem);
  if (!bagHoldsGrant(c.record, inUse)) return refuse(kErrorBagFull);
  delta["delWids"] = std::move(taken);
  return Reply{1, std::nullopt, std::move(delta)};
}

// ---- Battles.

// The level of the monster of a fight-row cell ("monster:level", or
// "monster:n:mode" with mode 2 the player's level + n, mode 3 the player's
// level - n, any other mode n; at least 1), the way the client builds its
// team; 0 for an empty or malformed cell or a monster the world lacks.
std::int64_t cellMonsterLevel(const Tables& tables, const value& cell, std::int64_t playerLevel) {
  if (!cell.is_string()) return 0;
  std::vector<std::int64_t> parts;
  const std::string text(cell.get_string());
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(':', start), text.size());
    const std::string part = text.substr(start, end - start);
    if (part.empty() || part.size() > 9 || part.find_first_not_of("-0123456789") != std::string::npos)
      return 0;
    parts.push_back(jsonInteger(value(part)));
    start = end + 1;
  }
  if ((parts.size() != 2 && parts.size() != 3) || parts[0] < 1 || !tables.row("monster", parts[0])) return 0;
  std::int64_t level = parts[1];
  if (parts.size() == 2 && level < 1) return 0;
  if (parts.size() == 3) {
    if (parts[2] == 2) level = playerLevel + parts[1];
    if (parts[2] == 3) level = playerLevel - parts[1];
  }
  return std::max<std::int64_t>(level, 1);
}

// Battles a record keeps rewarded for the stage counts (stageUpdate): the
// newest ones.
constexpr std::size_t kKeptStageWins = 32;

// A stage row's monster entries ("monster:{x, y}:fight" joined by "|"), in
// order; none when the row has no monster text.
std::vector<std::string> stageMonsterEntries(const object& stageRow) {
  std::vector<std::string> entries;
  auto found = stageRow.find("monster");
  if (found == stageRow.end() || !found->value().is_string()) return entries;
  const std::string text(found->value().get_string());
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// The fight ids of a stage row's monster entries, by index; 0 for an entry
// without three parts.
std::vector<std::int64_t> stageFights(const object& stageRow) {
  std::vector<std::int64_t> fights;
  for (const std::string& entry : stageMonsterEntries(stageRow)) {
    const std::size_t first = entry.find(':');
    const std::size_t last = entry.rfind(':');
    const bool threeParts = first != std::string::npos && last != first && entry.find(':', first + 1) == last;
    fights.push_back(threeParts ? jsonInteger(value(entry.substr(last + 1))) : 0);
  }
  return fights;
}

// The fight of an NPC row whose function is a battle ("4:<fight id>"); 0
// for any other function.
std::int64_t npcBattle(const object& npcRow) {
  auto func = npcRow.find("func");
  if (func == npcRow.end() || !func->value().is_string()) return 0;
  const std::string text(func->value().get_string());
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || jsonInteger(value(text.substr(0, colon))) != 4) return 0;
  return jsonInteger(value(text.substr(colon + 1)));
}

// Whether `fightId` is a battle of the character's map: a monster's of a
// stage on it, or an NPC's standing on it whose function is a battle, among
// the NPCs its file places and those the character's quests have put there.
bool fightOfCurrentMap(Context& c, std::int64_t fightId) {
  const std::int64_t mapId = jsonField(c.player(), "mapId");
  if (const value* stages = c.tables.table("stage"); stages && stages->is_array()) {
    for (const value& stage : stages->as_array()) {
      if (!stage.is_object() || jsonField(stage.as_object(), "mapId") != mapId) continue;
      const std::vector<std::int64_t> fights = stageFights(stage.as_object());
      if (std::find(fights.begin(), fights.end(), fightId) != fights.end()) return true;
    }
  }
  std::vector<std::int64_t> npcs = questPlacedNpcs(c.record, c.tables.world(), mapId);
  if (c.ground.grids) {
    if (auto grid = c.ground.grids->find(mapId); grid != c.ground.grids->end()) {
      npcs.insert(npcs.end(), grid->second.npcs().begin(), grid->second.npcs().end());
    }
  }
  return std::any_of(npcs.begin(), npcs.end(), [&](std::int64_t npcId) {
    const object* npc = c.tables.row("npc", npcId);
    return npc && npcBattle(*npc) == fightId;
  });
}

std::int64_t systemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Whether the record's quest `quest` is still running at step `step`.
bool questStillAt(const object& record, std::int64_t quest, std::int64_t step) {
  auto task = record.find("task");
  if (task == record.end() || !task->value().is_object()) return false;
  auto tasks = task->value().as_object().find("tasks");
  if (tasks == task->value().as_object().end() || !tasks->value().is_array()) return false;
  return std::any_of(tasks->value().as_array().begin(), tasks->value().as_array().end(), [&](const value& v) {
    if (!v.is_object() || jsonField(v.as_object(), "id") != quest) return false;
    auto running = v.as_object().find("isRun");
    return jsonField(v.as_object(), "step") == step && jsonField(v.as_object(), "status") != 2 &&
           running != v.as_object().end() && running->value().is_bool() && running->value().get_bool();
  });
}

// "fightWin" {"fid"}: a won battle of a fight-table id. The reward is the
// stand-in's own, from the fight row: its "coin1", "coin2", "coin3", "train"
// and "exp" when it names them, otherwise 20 silver and 50 experience per
// monster level of its cells. The new totals go into the record and back as
// "d", as the client merges them. A fight id without a row, or a row
// without monsters and rewards, is refused. The battle itself is the
// client's, so what the stand-in checks is that the character can be in it
// now (kErrorFightNotHere, kErrorFightStepPaid: a battle of his map, of a
// running quest step, or of an enemy standing in his chapter challenge) and that no win comes
// sooner than a battle plays (kErrorFightTooSoon). The record keeps the
// time of the last win paid and the running quest steps whose battle was
// paid ("fightWins": {"at", "steps": [{"quest", "step"}]}).
Reply fightWin(Context& c) {
  const std::int64_t fightId = c.arg("fid");
  const object* row = c.tables.row("fight", fightId);
  if (!row || fightId < 1) return refuse(kErrorBadRequest);
  static constexpr const char* kRewards[] = {"coin1", "coin2", "coin3", "train", "exp"};
  std::map<std::string, std::int64_t> reward;
  for (const char* currency : kRewards) {
    const std::int64_t amount = jsonField(*row, currency);
    if (amount > 0 && amount <= 1000000) reward[currency] = amount;
  }
  if (reward.empty()) {
    std::int64_t levels = 0;
    for (int cell = 1; cell <= 15; ++cell) {
      auto found = row->find(slotKey("s", cell));
      if (found != row->end())
        levels += std::min<std::int64_t>(
            cellMonsterLevel(c.tables, found->value(), jsonField(c.player(), "level")), 1000);
    }
    if (levels < 1) return refuse(kErrorBadRequest);
    reward["coin1"] = 20 * levels;
    reward["exp"] = 50 * levels;
  }

  // What was paid before, kept for the steps still running.
  const auto keptAt = c.record.find("fightWins");
  const object kept =
      keptAt != c.record.end() && keptAt->value().is_object() ? keptAt->value().as_object() : object{};
  const bool paidBefore = kept.contains("at");
  const std::int64_t lastPaid = paidBefore ? jsonField(kept, "at") : 0;
  std::vector<QuestBattleStep> paidSteps;
  if (auto steps = kept.find("steps"); steps != kept.end() && steps->value().is_array()) {
    for (const value& v : steps->value().as_array()) {
      if (!v.is_object()) continue;
      const QuestBattleStep step{jsonField(v.as_object(), "quest"), jsonField(v.as_object(), "step")};
      if (questStillAt(c.record, step.quest, step.step)) paidSteps.push_back(step);
    }
  }
  const std::vector<QuestBattleStep> fighting = runningQuestBattles(c.record, c.tables.world(), fightId);
  auto unpaid = std::find_if(fighting.begin(), fighting.end(), [&](const QuestBattleStep& step) {
    return std::find(paidSteps.begin(), paidSteps.end(), step) == paidSteps.end();
  });
  if (unpaid == fighting.end() && !fightOfCurrentMap(c, fightId) &&
      !(c.tables.world() && challengeFightOpen(*c.tables.world(), c.record, fightId))) {
    return refuse(fighting.empty() ? kErrorFightNotHere : kErrorFightStepPaid);
  }
  const std::int64_t now = c.ground.milliseconds.value_or(systemMilliseconds());
  // A clock set back (now before the last win) holds nothing up.
  if (paidBefore && now >= lastPaid && now - lastPaid < kShortestBattleMilliseconds) {
    return refuse(kErrorFightTooSoon);
  }

  object delta;
  for (const auto& [currency, amount] : reward) {
    c.setCoins(currency, c.coins(currency) + amount);
    delta[currency] = c.coins(currency);
  }
  if (unpaid != fighting.end()) paidSteps.push_back(*unpaid);
  array steps;
  for (const QuestBattleStep& step : paidSteps) {
    steps.push_back(object{{"quest", step.quest}, {"step", step.step}});
  }
  c.record["fightWins"] = object{{"at", now}, {"steps", std::move(steps)}};
  // A stage monster's battle won: its stage's count may rise (stageUpdate).
  array& wins = jsonList(c.record, "stageWins");
  wins.push_back(fightId);
  if (wins.size() > kKeptStageWins) wins.erase(wins.begin());
  return Reply{1, std::nullopt, std::move(delta)};
}

// ---- Stages. The record's "player"."stage" is the client's stage text:
// entries "<stage id>:<kills>:<1 for the current one, else 0>" joined by
// "|". The stand-in keeps its own count of each stage's kills
// ("stageKills", stage id -> kills, kept when the client drops an entry)
// and the fight ids of the battles it rewarded ("fightWin") that have not
// yet raised a count ("stageWins").

// The monster ids of a stage row's monster entries, by index; 0 for an
// entry without one.
std::vector<std::int64_t> stageMonsters(const object& stageRow) {
  std::vector<std::int64_t> monsters;
  for (const std::string& entry : stageMonsterEntries(stageRow)) {
    const std::string id = entry.substr(0, entry.find(':'));
    monsters.push_back(id.empty() ? 0 : jsonInteger(value(id)));
  }
  return monsters;
}

// The stage text read whole: (stage id, kills) of each entry, or nothing
// when an entry is not three whole numbers, a flag is not 0 or 1, or a
// stage comes twice.
std::optional<std::vector<std::pair<std::int64_t, std::int64_t>>> readStageText(const std::string& text) {
  std::vector<std::pair<std::int64_t, std::int64_t>> entries;
  if (text.empty()) return entries;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    const std::string entry = text.substr(start, end - start);
    std::vector<std::int64_t> numbers;
    for (std::size_t from = 0; from <= entry.size();) {
      const std::size_t colon = std::min(entry.find(':', from), entry.size());
      const std::string part = entry.substr(from, colon - from);
      if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
      numbers.push_back(jsonInteger(value(part)));
      from = colon + 1;
    }
    if (numbers.size() != 3 || numbers[2] > 1) return std::nullopt;
    for (const auto& [stageId, kills] : entries) {
      if (stageId == numbers[0]) return std::nullopt;
    }
    entries.emplace_back(numbers[0], numbers[1]);
    start = end + 1;
  }
  return entries;
}

// "stageUpdate" {"stage"}: the client's new stage text. Every stage must be
// a stage of the sample world and every count within its monsters. A count
// may rise by one over the stand-in's own count of the stage, and only when
// the stand-in rewarded the battle of the monster with that index since
// (each reward raises one count); a count may fall (a stage played again).
// Anything else is refused and nothing is kept.
Reply stageUpdate(Context& c) {
  auto stage = c.data.find("stage");
  if (stage == c.data.end() || !stage->value().is_string() || stage->value().get_string().size() > 4096)
    return refuse(kErrorBadRequest);
  const std::string text(stage->value().get_string());
  const auto entries = readStageText(text);
  if (!entries) return refuse(kErrorBadRequest);
  // All made before any is held: a new key may move the others.
  jsonObject(c.record, "stageKills");
  jsonList(c.record, "stageWins");
  jsonObject(c.record, "beaten");
  object& kills = c.record["stageKills"].as_object();
  array& wins = c.record["stageWins"].as_array();
  // Each stage monster beaten, counted as its count rises (the achievements
  // read them).
  std::vector<std::int64_t> beaten;
  // The counts the record's present text holds also count as known.
  const std::string stored = c.player().contains("stage") && c.player()["stage"].is_string()
                                 ? std::string(c.player()["stage"].get_string())
                                 : std::string();
  const auto storedEntries = readStageText(stored);
  for (const auto& [stageId, count] : *entries) {
    const object* row = c.tables.row("stage", stageId);
    if (stageId < 1 || !row) return refuse(kErrorBadRequest);
    const std::vector<std::int64_t> fights = stageFights(*row);
    if (count > static_cast<std::int64_t>(fights.size())) return refuse(kErrorBadRequest);
    std::int64_t known = jsonField(kills, std::to_string(stageId));
    if (storedEntries) {
      for (const auto& [storedId, storedCount] : *storedEntries) {
        if (storedId == stageId) known = std::max(known, storedCount);
      }
    }
    if (count <= known) continue;
    if (count != known + 1) return refuse(kErrorBadRequest);
    const std::int64_t fight = fights[static_cast<std::size_t>(known)];
    auto won =
        std::find_if(wins.begin(), wins.end(), [fight](const value& v) { return jsonInteger(v) == fight; });
    if (fight < 1 || won == wins.end()) return refuse(kErrorBadRequest);
    wins.erase(won);
    const std::vector<std::int64_t> monsters = stageMonsters(*row);
    if (static_cast<std::size_t>(known) < monsters.size() && monsters[static_cast<std::size_t>(known)] > 0)
      beaten.push_back(monsters[static_cast<std::size_t>(known)]);
  }
  for (const auto& [stageId, count] : *entries) kills[std::to_string(stageId)] = count;
  object& beatenCounts = c.record["beaten"].as_object();
  for (const std::int64_t monster : beaten) {
    const std::string key = std::to_string(monster);
    beatenCounts[key] = jsonField(beatenCounts, key) + 1;
  }
  c.player()["stage"] = text;
  return Reply{1, std::nullopt, object{}};
}

// "speedUp" {"mul"}: one of the day's free battle speed-ups, for a factor of
// the "fightSpeeds" levels. The VIP record's "FSpeedNum" (the speed-ups
// left today) falls by one and is answered; with none left it stays 0 and the
// answer is -1, which the client takes as a refusal.
Reply speedUp(Context& c) {
  auto mul = c.data.find("mul");
  const double factor =
      mul == c.data.end() || !mul->value().is_number() ? 0.0 : mul->value().to_number<double>();
  bool known = false;
  const std::string levels = worldSetting(c.tables.world(), "fightSpeeds");
  for (std::size_t start = 0; start < levels.size();) {
    const std::size_t end = std::min(levels.find('|', start), levels.size());
    const std::string pair = levels.substr(start, end - start);
    const std::size_t colon = pair.find(':');
    if (colon != std::string::npos) {
      char* stop = nullptr;
      const std::string text = pair.substr(colon + 1);
      const double level = std::strtod(text.c_str(), &stop);
      if (stop && *stop == '\0' && std::fabs(level - factor) < 1e-6) known = true;
    }
    start = end + 1;
  }
  if (!(factor > 0) || !known) return refuse(kErrorBadRequest);
  refreshDailyVip(c.record, currentDay());
  object& vip = jsonObject(c.record, "vip");
  const std::int64_t left = jsonField(vip, "FSpeedNum");
  if (left < 1) return Reply{1, std::nullopt, object{{"FSpeedNum", -1}}};
  vip["FSpeedNum"] = left - 1;
  return Reply{1, std::nullopt, object{{"FSpeedNum", left - 1}}};
}

// ---- Sitting. The record's "sit" keeps since when the sitting under way
// has not been counted yet ("since", Unix seconds, 0 while standing), the
// seconds counted on its day ("day", "used") and the experience of the
// sitting under way ("exp"). A whole minute sat earns the character's level
// in experience, up to "sitTimeMax" seconds a day; sitting opens at the
// level "sitBeginLevel".

std::int64_t nowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

object& sitOf(object& record) {
  object& sit = jsonObject(record, "sit");
  const std::int64_t day = currentDay();
  if (jsonField(sit, "day") != day) {
    sit["day"] = day;
    sit["used"] = 0;
  }
  return sit;
}

std::int64_t sitSecondsLeft(Context& c, const object& sit) {
  const std::int64_t most = std::max<std::int64_t>(0, worldSettingNumber(c.tables.world(), "sitTimeMax"));
  return std::max<std::int64_t>(0, most - jsonField(sit, "used"));
}

// The seconds sat since the last count and not counted yet.
std::int64_t sitUncounted(const object& sit) {
  const std::int64_t since = jsonField(sit, "since");
  return since > 0 ? std::max<std::int64_t>(0, nowSeconds() - since) : 0;
}

// The whole minutes sat since the last count are counted and earn their
// experience; the seconds short of a minute go on toward the next one. The
// day's last seconds count all at once.
void settleSit(Context& c, object& sit) {
  const std::int64_t since = jsonField(sit, "since");
  if (since <= 0) return;
  const std::int64_t left = sitSecondsLeft(c, sit);
  const std::int64_t sat = std::min(sitUncounted(sit), left);
  const std::int64_t counted = sat == left ? sat : sat / 60 * 60;
  sit["used"] = jsonField(sit, "used") + counted;
  sit["since"] = since + counted;
  const std::int64_t earned = counted / 60 * std::max<std::int64_t>(1, jsonField(c.player(), "level"));
  sit["exp"] = jsonField(sit, "exp") + earned;
  c.player()["exp"] = jsonField(c.player(), "exp") + earned;
}

// "startSit": the character sits down (again: nothing changes); refused
// below the sitting level.
Reply startSit(Context& c) {
  if (jsonField(c.player(), "level") < worldSettingNumber(c.tables.world(), "sitBeginLevel")) {
    return refuse(kErrorLevel);
  }
  object& sit = sitOf(c.record);
  if (jsonField(sit, "since") <= 0) {
    if (sitSecondsLeft(c, sit) < 1) return refuse(kErrorBadRequest);
    sit["since"] = nowSeconds();
    sit["exp"] = 0;
  }
  return Reply{1, std::nullopt, object{}};
}

// "stopSit": the character stands up; the sitting's time and experience count.
Reply stopSit(Context& c) {
  object& sit = sitOf(c.record);
  settleSit(c, sit);
  sit["since"] = 0;
  return Reply{1, std::nullopt, object{{"exp", jsonField(c.player(), "exp")}}};
}

// "onlineSitExp": the sitting's experience so far, the seconds still to sit
// today and the character's experience; with none left the character stands.
Reply onlineSitExp(Context& c) {
  object& sit = sitOf(c.record);
  settleSit(c, sit);
  const std::int64_t left = std::max<std::int64_t>(0, sitSecondsLeft(c, sit) - sitUncounted(sit));
  if (left < 1) sit["since"] = 0;
  return Reply{
      1, std::nullopt,
      object{{"addExp", jsonField(sit, "exp")}, {"canSitTime", left}, {"exp", jsonField(c.player(), "exp")}}};
}

// ---- The world: map entry and the map left (the walks and the players on
// the map are the world's, World.h).

// "enterMap" {"mid"}: a map of the sample world becomes the character's map;
// an unknown map is refused with the server's text, so that the client shows
// it and reloads the map it was leaving.
Reply enterMap(Context& c) {
  const std::int64_t mid = c.arg("mid");
  if (!c.tables.row("map", mid)) return Reply{0, value("地图不存在")};
  c.player()["mapId"] = mid;
  return Reply{1, std::nullopt, object{{"mid", mid}}};
}

// "preMapUpdate" {"pmid"}: the map the character left, a map of the "map"
// table.
Reply preMapUpdate(Context& c) {
  const std::int64_t mid = c.arg("pmid");
  if (!c.tables.row("map", mid)) return refuse(kErrorBadRequest);
  c.player()["preMId"] = mid;
  return Reply{};
}

// "cliAttrSet" {"key", "value"}: a client attribute of the record (the
// tutorial's step, the world map's text, ...). A client keeps small things
// there: a short key, and a number or a short text; a new key only while the
// record holds fewer than kMaxClientAttributes.
Reply cliAttrSet(Context& c) {
  auto key = c.data.find("key");
  auto attribute = c.data.find("value");
  if (key == c.data.end() || !key->value().is_string() || key->value().as_string().empty() ||
      key->value().as_string().size() > kMaxClientAttributeKey || attribute == c.data.end()) {
    return refuse(kErrorBadRequest);
  }
  const value& given = attribute->value();
  const bool number =
      given.is_int64() || given.is_uint64() || (given.is_double() && std::isfinite(given.get_double()));
  const bool text = given.is_string() && given.get_string().size() <= kMaxClientAttributeText;
  if (!number && !text) return refuse(kErrorBadRequest);
  object& attributes = jsonObject(c.record, "cliAttr");
  if (!attributes.contains(key->value().as_string()) && attributes.size() >= kMaxClientAttributes) {
    return refuse(kErrorBadRequest);
  }
  attributes[key->value().as_string()] = given;
  return Reply{};
}

using Action = Reply (*)(Context&);

// The bounty board's actions (BountyActions.h), at the stand-in's time.
Reply bountyAction(std::string_view action, Context& c) {
  return answerBountyAction(action, c.data, c.record, c.tables.world(), nowSeconds()).value_or(Reply{});
}

// The heroes' actions (HeroActions.h), at the stand-in's time.
Reply heroAction(std::string_view action, Context& c) {
  return answerHeroAction(action, c.data, c.record, c.tables.world(), nowSeconds()).value_or(Reply{});
}

// The abyss tower's actions (DeepActions.h), at the stand-in's time.
Reply deepAction(std::string_view action, Context& c) {
  return answerDeepAction(action, c.data, c.record, c.tables.world(), nowSeconds()).value_or(Reply{});
}

// The achievements (AchievementActions.h), at the stand-in's time.
Reply achievementAction(std::string_view action, Context& c) {
  return answerAchievementAction(action, c.data, c.record, c.tables.world(), nowSeconds()).value_or(Reply{});
}

// The cash cow's actions (CashCowActions.h), on the stand-in's day.
Reply cashCowAction(std::string_view action, Context& c) {
  return answerCashCowAction(action, c.record, c.tables.world(), currentDay()).value_or(Reply{});
}

// The top-up shop's actions (TopupActions.h).
Reply topupAction(std::string_view action, Context& c) {
  return answerTopupAction(action, c.data, c.record, c.tables.world()).value_or(Reply{});
}

// The fishing ground's actions (FishingActions.h), on the stand-in's day.
Reply fishingAction(std::string_view action, Context& c) {
  return answerFishingAction(action, c.data, c.record, c.tables.world(), currentDay()).value_or(Reply{});
}

// The daily luck draw (LuckDraw.h), on the stand-in's day.
Reply luckDrawAction(std::string_view action, Context& c) {
  return answerLuckDrawAction(action, c.data, c.record, c.tables.world(), currentDay()).value_or(Reply{});
}

// The jewels' actions (GemActions.h), at the stand-in's time.
Reply gemAction(std::string_view action, Context& c) {
  return answerGemAction(action, c.data, c.record, c.tables.world(), nowSeconds()).value_or(Reply{});
}

const std::map<std::string_view, Action>& actionTable() {
  static const std::map<std::string_view, Action> table{
      {"enterMap", enterMap},
      {"cliAttrSet", cliAttrSet},
      {"preMapUpdate", preMapUpdate},
      {"posActive", posActive},
      {"posUpgrade", posUpgrade},
      {"posStudy", posStudy},
      {"posSet", posSet},
      {"roleLeave", [](Context& c) { return roleStatus(c, 1, 0); }},
      {"armUpgrade", armUpgrade},
      {"skillBack", skillBack},
      {"armSkill", armSkill},
      // The training points: the record's total.
      {"train",
       [](Context& c) {
         return Reply{1, std::nullopt, object{{"train", c.coins("train")}}};
       }},
      {"wearEq", wearEq},
      {"tackOffEq", tackOffEq},
      {"eqMove", eqMove},
      {"eqStr", eqStr},
      {"mergeItem", mergeItem},
      {"sellAll", sellAll},
      {"shop", [](Context& c) { return answerMerchantShop(c.record, c.tables.world(), currentDay()); }},
      {"shopBuy", shopBuy},
      {"goodsList", [](Context& c) { return topupAction("goodsList", c); }},
      {"goodsBuy", [](Context& c) { return topupAction("goodsBuy", c); }},
      {"goodsPay", [](Context& c) { return topupAction("goodsPay", c); }},
      {"carExchange", carExchange},
      {"carDo", carDo},
      {"useItem", useItem},
      {"dshopBuy", dshopBuy},
      {"foodEat", foodEat},
      {"ctreeEnter", [](Context& c) { return cashCowAction("ctreeEnter", c); }},
      {"ctreeExchange", [](Context& c) { return cashCowAction("ctreeExchange", c); }},
      {"waitFetch", waitFetch},
      {"fightWin", fightWin},
      {"stageUpdate", stageUpdate},
      {"speedUp", speedUp},
      {"startSit", startSit},
      {"stopSit", stopSit},
      {"onlineSitExp", onlineSitExp},
      {"rewardCode", [](Context& c) { return answerRewardCode(c.data, c.record, c.tables.world()); }},
      {"achiEnter", [](Context& c) { return achievementAction("achiEnter", c); }},
      {"achiReward", [](Context& c) { return achievementAction("achiReward", c); }},
      {"bfTaskEnter", [](Context& c) { return bountyAction("bfTaskEnter", c); }},
      {"bfTaskGet", [](Context& c) { return bountyAction("bfTaskGet", c); }},
      {"bfTaskFinish", [](Context& c) { return bountyAction("bfTaskFinish", c); }},
      {"bfTaskRe", [](Context& c) { return bountyAction("bfTaskRe", c); }},
      {"bfTaskBox", [](Context& c) { return bountyAction("bfTaskBox", c); }},
      {"invite", [](Context& c) { return heroAction("invite", c); }},
      {"roleReturn", [](Context& c) { return heroAction("roleReturn", c); }},
      {"wearFt", [](Context& c) { return heroAction("wearFt", c); }},
      {"tackOffFt", [](Context& c) { return heroAction("tackOffFt", c); }},
      {"mergeFt", [](Context& c) { return heroAction("mergeFt", c); }},
      {"mergeAllFt", [](Context& c) { return heroAction("mergeAllFt", c); }},
      {"enterHitFate", [](Context& c) { return heroAction("enterHitFate", c); }},
      {"hitFate", [](Context& c) { return heroAction("hitFate", c); }},
      {"enterFete", [](Context& c) { return heroAction("enterFete", c); }},
      {"fete", [](Context& c) { return heroAction("fete", c); }},
      {"gemInlay", [](Context& c) { return gemAction("gemInlay", c); }},
      {"gemRemove", [](Context& c) { return gemAction("gemRemove", c); }},
      {"gemShop", [](Context& c) { return gemAction("gemShop", c); }},
      {"gemShopBuy", [](Context& c) { return gemAction("gemShopBuy", c); }},
      {"gemShopAdd", [](Context& c) { return gemAction("gemShopAdd", c); }},
      {"gemShopReset", [](Context& c) { return gemAction("gemShopReset", c); }},
      {"fishEnter", [](Context& c) { return fishingAction("fishEnter", c); }},
      {"fishUp", [](Context& c) { return fishingAction("fishUp", c); }},
      {"deepEnter", [](Context& c) { return deepAction("deepEnter", c); }},
      {"deepFight", [](Context& c) { return deepAction("deepFight", c); }},
      {"deepBox", [](Context& c) { return deepAction("deepBox", c); }},
      {"deepAuto", [](Context& c) { return deepAction("deepAuto", c); }},
      {"mine",
       [](Context& c) {
         return answerMiningAction("mine", c.data, c.record, c.tables.world()).value_or(Reply{});
       }},
      {"dayLuckEnter", [](Context& c) { return luckDrawAction("dayLuckEnter", c); }},
      {"dayLuckDraw", [](Context& c) { return luckDrawAction("dayLuckDraw", c); }},
  };
  return table;
}

}  // namespace

bool takeBagItems(object& record, std::int64_t iid, std::int64_t count, object& delta) {
  array& items = jsonList(jsonObject(record, "ilist"), "item");
  std::int64_t held = 0;
  for (const value& v : items) {
    if (v.is_object() && jsonField(v.as_object(), "iid") == iid) held += jsonField(v.as_object(), "count");
  }
  if (held < count) return false;
  jsonList(delta, "item");
  jsonList(delta, "delIids");  // both keys made before either is held: a new key may move the others
  array& changed = delta["item"].as_array();
  array& removed = delta["delIids"].as_array();
  for (auto it = items.begin(); it != items.end() && count > 0;) {
    if (!it->is_object() || jsonField(it->as_object(), "iid") != iid) {
      ++it;
      continue;
    }
    object& stack = it->as_object();
    const std::int64_t taken = std::min(count, jsonField(stack, "count"));
    count -= taken;
    if (taken == jsonField(stack, "count")) {
      removed.push_back(jsonField(stack, "id"));
      it = items.erase(it);
    } else {
      stack["count"] = jsonField(stack, "count") - taken;
      changed.push_back(stack);
      ++it;
    }
  }
  return true;
}

std::string worldSetting(const SampleWorld* tables, std::string_view key) {
  const value* text = tables ? tables->setting(key) : nullptr;
  return text && text->is_string() ? std::string(text->get_string()) : std::string();
}

std::int64_t worldSettingNumber(const SampleWorld* tables, std::string_view key) {
  return jsonInteger(value(worldSetting(tables, key)));
}

namespace {
std::atomic<std::int64_t> dayOffset{0};
}  // namespace

void setDayOffset(std::int64_t days) { dayOffset = days; }

std::int64_t currentDay() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() / 86400 + dayOffset.load();
}

bool refreshDailyVip(boost::json::object& record, std::int64_t day) {
  object& vip = jsonObject(record, "vip");
  if (vip.contains("FSpeedNum") && jsonField(vip, "FSpeedDay") == day) return false;
  vip["FSpeedNum"] = kFreeSpeedUpsPerDay;
  vip["FSpeedDay"] = day;
  return true;
}

bool isSitting(const boost::json::object& record) {
  const auto sit = record.find("sit");
  if (sit == record.end() || !sit->value().is_object()) return false;
  const auto since = sit->value().as_object().find("since");
  return since != sit->value().as_object().end() && since->value().is_int64() &&
         since->value().as_int64() > 0;
}

std::int64_t bagCapacity(const boost::json::object& record) {
  auto player = record.find("player");
  const std::int64_t vip =
      player != record.end() && player->value().is_object()
          ? std::clamp<std::int64_t>(jsonField(player->value().as_object(), "vip"), 0, 1000)
          : 0;
  return kBagPageSlots * (kBagBasePages + vip);
}

std::int64_t bagEntriesInUse(const boost::json::object& record) {
  auto bag = record.find("ilist");
  if (bag == record.end() || !bag->value().is_object()) return 0;
  std::int64_t used = 0;
  for (const char* kind : {"equip", "fate", "item"}) {
    auto list = bag->value().as_object().find(kind);
    if (list == bag->value().as_object().end() || !list->value().is_array()) continue;
    for (const value& entry : list->value().as_array()) {
      if (!entry.is_object()) continue;
      if (std::string_view(kind) == "item" || jsonField(entry.as_object(), "used") == 0) ++used;
    }
  }
  return used;
}

bool bagHoldsGrant(const boost::json::object& record, std::int64_t before) {
  const std::int64_t now = bagEntriesInUse(record);
  return now <= before || now <= bagCapacity(record);
}

std::span<const std::string_view> recordActions() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const auto& [name, action] : actionTable()) list.push_back(name);
    for (std::string_view name : questActions()) list.push_back(name);
    for (std::string_view name : signInActions()) list.push_back(name);
    return list;
  }();
  return names;
}

namespace {

// Every list an action may touch is made first, so that no key is added
// to the record while an action holds a reference into it.
void makeRecordLists(object& work) {
  jsonObject(work, "player");
  jsonList(work, "roles");
  jsonList(work, "position");
  jsonList(work, "buff");
  jsonList(work, "iwait");
  for (const char* kind : {"equip", "item", "fate", "car", "gem"}) jsonList(jsonObject(work, "ilist"), kind);
}

}  // namespace

std::optional<Reply> answerActionOnRecord(std::string_view action, const boost::json::object& data,
                                          boost::json::object& record, const SampleWorld* tables,
                                          std::vector<ActionPush>* pushes, const ActionGround& ground) {
  auto found = actionTable().find(action);
  std::vector<ActionPush> made;
  object work = record;
  std::optional<Reply> reply;
  if (std::optional<Reply> signIn = answerSignInAction(action, work, tables, currentDay(), made)) {
    reply = std::move(signIn);
  } else if (found == actionTable().end()) {
    reply = answerQuestAction(action, data, work, tables, made);
  } else {
    makeRecordLists(work);
    Tables rows(tables);
    Context context{data, work, rows, ground};
    reply = found->second(context);
  }
  if (!reply || reply->status != 1) return reply;
  // Experience the action brought may raise the level: the reply keeps the
  // total it reports, and the character is told its new level and what is
  // left of its experience.
  // The level goes first, so that quests it unlocks are known as open.
  if (raiseLevelByExperience(work, tables)) {
    made.insert(made.begin(), ActionPush{"upLevel", object{{"player", work.at("player")}}});
  }
  record = std::move(work);
  if (pushes) std::move(made.begin(), made.end(), std::back_inserter(*pushes));
  return reply;
}

bool grantRewardGoods(boost::json::object& record, const SampleWorld* tables, const boost::json::array& goods,
                      boost::json::object& delta) {
  jsonObject(record, "player");
  for (const char* kind : {"equip", "item", "fate", "car"}) jsonList(jsonObject(record, "ilist"), kind);
  const object noData;
  Tables rows(tables);
  const ActionGround noGround;
  Context context{noData, record, rows, noGround};
  return grantGoods(context, goods, delta);
}

bool grantRewardGoodsIntoBag(boost::json::object& record, const SampleWorld* tables,
                             const boost::json::array& goods, boost::json::object& delta) {
  const std::int64_t before = bagEntriesInUse(record);
  return grantRewardGoods(record, tables, goods, delta) && bagHoldsGrant(record, before);
}

std::optional<boost::json::array> rewardRowGoods(const SampleWorld* tables, std::int64_t rewardId) {
  return rewardGoods(Tables(tables), rewardId);
}

}  // namespace standin
