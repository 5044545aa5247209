/*
 * Plays the abyss tower on a character's record: each request works on a copy of the record,
 * brings the stored tower up to date, then runs one of four handlers, and the copy replaces the
 * record only when the reply accepts. The handlers share a view of the "deep" object, whose flags
 * for standing enemies and the waiting chest decide which doors, fights and chests are allowed.
 * Arriving on a floor sets those flags from the static tables; winning and opening clear them.
 */
#include "tools/standin/DeepActions.h"

#include <algorithm>
#include <string>
#include <vector>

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

// The second guard's team is a company of wandering heroes.
constexpr std::int64_t kDeepSecondGuardRoles[] = {13, 14};

Reply deepRefusal(int code) { return Reply{0, value(code)}; }

// Null tables, a missing table and one that is not an array all come back as null, so callers need
// a single check.
const array* deepRows(const SampleWorld* tables, std::string_view table) {
  const value* rows = tables ? tables->table(table) : nullptr;
  return rows && rows->is_array() ? &rows->as_array() : nullptr;
}

// The "deep_pos" row of a floor: the one with the highest "floor" at or
// below it (the hall takes the first floor's).
const object* deepPositionRow(const SampleWorld* tables, std::int64_t floor) {
  const array* rows = deepRows(tables, "deep_pos");
  if (!rows) return nullptr;
  const object* best = nullptr;
  const std::int64_t wanted = std::max<std::int64_t>(floor, 1);
  for (const value& r : *rows) {
    if (!r.is_object()) continue;
    const std::int64_t at = jsonField(r.as_object(), "floor");
    // The rows may be in any order: with floors 10, 1 and 5 in the table, floor 7 ends on the row
    // of 5. On equal floors the earlier row stays.
    if (at <= wanted && (!best || at > jsonField(*best, "floor"))) best = &r.as_object();
  }
  return best;
}

// The "deep_box" row of a floor, or null.
const object* deepBoxRow(const SampleWorld* tables, std::int64_t floor) {
  const array* rows = deepRows(tables, "deep_box");
  if (!rows) return nullptr;
  for (const value& r : *rows) {
    if (r.is_object() && jsonField(r.as_object(), "floor") == floor) return &r.as_object();
  }
  return nullptr;
}

// Each row that is an object counts as one chest; this is the "total" that chestInfo() reports.
std::int64_t deepChestCount(const SampleWorld* tables) {
  const array* rows = deepRows(tables, "deep_box");
  return rows ? static_cast<std::int64_t>(
                    std::count_if(rows->begin(), rows->end(), [](const value& r) { return r.is_object(); }))
              : 0;
}

// The monsters of a guard's battle: the cells of the "fight" row its
// "deep_guard" row names ("monster:level[:...]"), in cell order.
array deepGuardMonsters(const SampleWorld* tables, std::int64_t leader) {
  array ids;
  const array* guards = deepRows(tables, "deep_guard");
  const array* fights = deepRows(tables, "fight");
  if (!guards || !fights) return ids;
  std::int64_t fightId = 0;
  for (const value& r : *guards) {
    // No break here: when several rows name the same leader, the last one decides the battle.
    if (r.is_object() && jsonField(r.as_object(), "mid") == leader) fightId = jsonField(r.as_object(), "fid");
  }
  for (const value& r : *fights) {
    if (!r.is_object() || jsonField(r.as_object(), "id") != fightId) continue;
    for (int cell = 1; cell <= 15; ++cell) {
      auto found = r.as_object().find("s" + std::to_string(cell));
      // Empty cells are skipped, so the result is a dense list and an index in it is not a cell
      // number.
      if (found == r.as_object().end() || !found->value().is_string()) continue;
      const std::string text(found->value().get_string());
      // Only the part before the first colon is the monster: "301:5" gives 301. Without a colon
      // find() returns npos and substr takes the whole text.
      const std::int64_t id = jsonInteger(value(text.substr(0, text.find(':'))));
      if (id > 0) ids.push_back(id);
    }
  }
  return ids;
}

// The first item of "deepBuff" ("KEY:value|..."): the buff one won battle
// adds; nothing without a key.
std::pair<std::string, std::int64_t> deepBuffStep(const SampleWorld* tables) {
  // "ATK:5|DEF:3" gives {"ATK", 5}; the items after the first bar are not read, and a negative
  // value becomes 0 so that a win cannot lower a buff.
  const std::string text = worldSetting(tables, "deepBuff");
  const std::string first = text.substr(0, text.find('|'));
  const std::size_t colon = first.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  return {first.substr(0, colon), std::max<std::int64_t>(0, jsonInteger(value(first.substr(colon + 1))))};
}

// A view, not a copy: `state` refers to the "deep" object inside `record`, so a tower must not
// outlive that record, and adding a new key to the record while one exists could move the object
// and leave the reference dangling.
struct DeepTower {
  object& record;
  object& state;
  const SampleWorld* tables;
  std::int64_t now;

  std::int64_t floor() const { return jsonField(state, "floor"); }
  std::int64_t status() const { return jsonField(state, "s"); }
  bool stands(std::string_view key) const { return jsonField(state, key) != 0; }
  std::int64_t bossStart() const { return worldSettingNumber(tables, "deepBossStart"); }
  bool isBossFloor() const { return floor() >= bossStart(); }
  object& player() { return jsonObject(record, "player"); }

  // Every key is made first, so that none is added while a caller holds a
  // reference into the tower.
  void settle() {
    for (const char* key : {"floor", "s", "seen", "gd1", "gd2", "bid", "box", "autoEnd"}) {
      if (!state.contains(key)) state[key] = 0;
    }
    jsonList(state, "opened");
    jsonObject(state, "buff");
    // Status 0 marks a tower just made, as arrive() and the handlers set 1 to 3. "opened" has to
    // exist by now, because arrive() looks through it for the hall's chest.
    if (status() == 0) arrive(0);
    // Automatic climbing that has run its time ends on the floor it
    // reached.
    if (status() == 2 && now >= jsonField(state, "autoEnd")) {
      state["s"] = 1;
      state["autoEnd"] = 0;
    }
  }

  bool chestOpened(std::int64_t at) {
    const array& opened = jsonList(state, "opened");
    return std::any_of(opened.begin(), opened.end(), [at](const value& v) { return jsonInteger(v) == at; });
  }

  // The character arrives on floor `at`: its enemies stand, its chest waits
  // (on a boss floor only once the boss is beaten).
  void arrive(std::int64_t at) {
    // Everything about the old floor is overwritten, so enemies stand again on each arrival, while
    // a chest once opened stays gone through "opened".
    at = std::clamp<std::int64_t>(at, 0, kDeepTopFloor);
    state["floor"] = at;
    state["s"] = 1;
    const object* row = deepPositionRow(tables, at);
    const bool boss = at >= bossStart();
    state["gd1"] = !boss && row && jsonField(*row, "gd1") > 0 ? 1 : 0;
    // The hall borrows the first floor's row but has no second guard, hence the test for a floor
    // above 0.
    state["gd2"] = !boss && at > 0 && row && jsonField(*row, "gd2") > 0 ? 1 : 0;
    state["bid"] = boss && row && jsonField(*row, "bid") > 0 ? 1 : 0;
    state["box"] = 0;
    // A boss floor whose row names no boss offers its chest at once, since there is nobody to beat
    // first.
    if (!boss || !stands("bid")) offerChest();
  }

  // Reads the current floor from the state, so "floor" must be set before the call. It does not
  // look at the boss; callers make sure he is beaten.
  void offerChest() { state["box"] = deepBoxRow(tables, floor()) && !chestOpened(floor()) ? 1 : 0; }

  void addBuff() {
    const auto [key, step] = deepBuffStep(tables);
    if (key.empty()) return;
    object& buff = jsonObject(state, "buff");
    // Wins add up under one key: a step of 5 gives 15 after three battles.
    buff[key] = jsonField(buff, key) + step;
  }

  object chestInfo() {
    // The opened floors stay in the record while the total comes from the tables, so with fewer
    // rows than opened chests the difference would be negative; it is held at 0.
    const std::int64_t total = deepChestCount(tables);
    const std::int64_t opened = static_cast<std::int64_t>(jsonList(state, "opened").size());
    return object{
        {"box", stands("box")}, {"remain", std::max<std::int64_t>(0, total - opened)}, {"total", total}};
  }

  // The floor record the client lays out.
  object floorRecord() {
    const object* row = deepPositionRow(tables, floor());
    // "fsi" is 1 until the first record has been sent. "autoTimes" is the seconds left of a climb:
    // an "autoEnd" of 1300 at time 1120 gives 180.
    object d{{"floor", floor()},
             {"mid", floor() == 0 ? kDeepHallMapId : kDeepFloorMapId},
             {"s", status()},
             {"fsi", stands("seen") ? 0 : 1},
             {"autoTimes", status() == 2 ? std::max<std::int64_t>(0, jsonField(state, "autoEnd") - now) : 0},
             {"box", chestInfo()},
             {"buff", jsonObject(state, "buff")}};
    object npc;
    if (isBossFloor()) {
      const std::int64_t boss = row ? jsonField(*row, "bid") : 0;
      // The boss stays among the figures after he is beaten; only the "bid" of the record itself
      // tells that he still stands.
      if (boss > 0) npc["bid"] = boss;
      if (stands("bid")) d["bid"] = boss;
    } else {
      // Only the guards that stand are figures of the floor.
      if (stands("gd1")) npc["gd1"] = kDeepFirstGuardNpc;
      if (stands("gd2")) npc["gd2"] = kDeepSecondGuardNpc;
      if (stands("gd1")) {
        // The row's "gd1" is the leading monster's id; deepGuardMonsters() follows it through
        // "deep_guard" to the cells of the battle.
        d["gd1"] = object{{"pid", kDeepGuardFormation},
                          {"rids", deepGuardMonsters(tables, row ? jsonField(*row, "gd1") : 0)}};
      }
      if (stands("gd2")) {
        array roles;
        for (std::int64_t role : kDeepSecondGuardRoles) roles.push_back(role);
        d["gd2"] = object{{"pid", kDeepGuardFormation}, {"rids", std::move(roles)}};
      }
    }
    d["npc"] = std::move(npc);
    return d;
  }

  // Automatic climbing may start: below the highest floor it reaches, or on
  // it while the floor's enemies all stand.
  bool autoAllowed() {
    const std::int64_t top = worldSettingNumber(tables, "deepAutoFloor");
    if (floor() < top) return true;
    if (floor() != top) return false;
    return isBossFloor() ? stands("bid") : stands("gd1") && stands("gd2");
  }

  // Floors automatic climbing does: those above up to the highest it
  // reaches, and this one when nothing of it is beaten yet.
  std::int64_t autoFloors() {
    // With a highest floor of 20, standing on floor 5 with both guards up gives 20 - 5 + 1 = 16
    // floors; with one of them beaten it gives 15. In the hall the first guard alone decides.
    const std::int64_t top = worldSettingNumber(tables, "deepAutoFloor");
    const std::int64_t untouched = stands("gd1") && (floor() == 0 || stands("gd2")) ? 1 : 0;
    return std::max<std::int64_t>(0, top - floor() + untouched);
  }
};

DeepTower deepTowerOf(object& record, const SampleWorld* tables, std::int64_t now) {
  DeepTower tower{record, jsonObject(record, "deep"), tables, now};
  tower.settle();
  return tower;
}

Reply deepReplyFloor(DeepTower& tower) {
  // Built before "seen" is set, or the very first record would already carry "fsi" 0.
  object d = tower.floorRecord();
  tower.state["seen"] = 1;
  return Reply{1, std::nullopt, std::move(d)};
}

Reply deepEnter(DeepTower& tower, const object& data) {
  const std::int64_t type = jsonField(data, "type");
  if (type < 0 || type > 3) return deepRefusal(kErrorBadRequest);
  // Answered ahead of the status check, so the floor can still be shown during an automatic climb,
  // when the doors are closed.
  if (type == 0) return deepReplyFloor(tower);
  const std::int64_t floor = tower.floor();
  const std::int64_t bossStart = tower.bossStart();
  if (tower.status() == 2) return deepRefusal(kErrorDeepDoorClosed);
  bool open = false;
  std::int64_t to = floor;
  if (type == 1) {
    // The first door opens on the first guard's defeat, on boss floors on the boss's, and leads
    // nowhere from the top floor.
    open = floor < bossStart ? !tower.stands("gd1") : floor < kDeepTopFloor && !tower.stands("bid");
    to = floor + 1;
  } else if (type == 2) {
    open = floor > 0 && floor < bossStart && !tower.stands("gd2");
    // With the first boss floor at 91, floor 88 leads to 90, 89 to 91, and 90 also to 91 instead
    // of 92, so the first boss floor cannot be jumped over.
    to = std::min(floor + 2, std::max(bossStart, floor + 1));
  } else {
    // Going down needs no victory; only the hall has no back door.
    open = floor > 0;
    to = floor - 1;
  }
  if (!open) return deepRefusal(kErrorDeepDoorClosed);
  tower.arrive(to);
  return deepReplyFloor(tower);
}

Reply deepFight(DeepTower& tower, const object& data) {
  const std::int64_t type = jsonField(data, "type");
  if (type < 1 || type > 3) return deepRefusal(kErrorBadRequest);
  if (tower.status() != 1) return deepRefusal(kErrorDeepNoEnemy);
  const char* key = type == 1 ? "gd1" : type == 2 ? "gd2" : "bid";
  if (!tower.stands(key)) return deepRefusal(kErrorDeepNoEnemy);
  // Clearing the flag makes a repeated report of the same win fail the check above, so it adds its
  // buff once.
  tower.state[key] = 0;
  tower.addBuff();
  if (type == 3) {
    // Has to follow the clearing of "bid": arrive() held the chest back while the boss stood.
    tower.offerChest();
    if (tower.floor() >= kDeepTopFloor) tower.state["s"] = 3;
  }
  return Reply{1, std::nullopt, object{{"buff", tower.state.at("buff")}}};
}

Reply deepBox(DeepTower& tower) {
  // deepAuto() sets the chest of the final floor at the start of the climb, so the flag alone is
  // not enough: it cannot be opened until the climb has ended.
  if (tower.status() == 2 || !tower.stands("box")) return deepRefusal(kErrorDeepNoChest);
  const object* row = deepBoxRow(tower.tables, tower.floor());
  if (!row) return deepRefusal(kErrorDeepNoChest);
  array goods;
  const array* rewards = deepRows(tower.tables, "reward");
  for (const value& r : rewards ? *rewards : array()) {
    if (!r.is_object() || jsonField(r.as_object(), "id") != jsonField(*row, "rid")) continue;
    auto text = r.as_object().find("reward");
    if (text == r.as_object().end() || !text->value().is_string()) continue;
    // Parsing with an error code does not throw; a malformed reward text leaves the goods as they
    // were, and without any goods the chest is refused below.
    boost::system::error_code error;
    value parsed = boost::json::parse(text->value().get_string(), error);
    if (!error && parsed.is_array()) goods = parsed.as_array();
  }
  if (goods.empty()) return deepRefusal(kErrorDeepNoChest);
  object delta;
  // The goods go in before the chest is marked as opened. With a full bag the refusal makes
  // answerDeepAction() drop the working copy, so the chest still waits.
  if (!grantRewardGoodsIntoBag(tower.record, tower.tables, goods, delta)) return deepRefusal(kErrorBagFull);
  jsonList(tower.state, "opened").push_back(tower.floor());
  tower.state["box"] = 0;
  // A climb that ended on the top floor left status 1; opening the chest there completes the
  // tower.
  if (tower.floor() >= kDeepTopFloor) tower.state["s"] = 3;
  return Reply{1, std::nullopt, object{{"data", std::move(delta)}, {"box", tower.chestInfo()}}};
}

Reply deepAuto(DeepTower& tower) {
  if (tower.status() != 1 || !tower.autoAllowed()) return deepRefusal(kErrorDeepNoAuto);
  // Counted before arrive() below, which changes the floor and sets the guards up again, both of
  // which the count reads.
  const std::int64_t floors = tower.autoFloors();
  const std::int64_t price =
      std::max<std::int64_t>(0, worldSettingNumber(tower.tables, "deepAutoCost")) * floors;
  // Paid before anything of the tower changes. At a cost of 10 a floor, 16 floors take 160 ingots
  // and, at 30 seconds each, 480 seconds.
  if (!payIngotsGiftFirst(tower.player(), price)) return deepRefusal(kErrorNoIngot);
  // The climb is decided now: it ends on the highest floor it reaches with
  // that floor's enemies beaten, a battle's buff for every floor.
  const std::int64_t seconds = std::max<std::int64_t>(1, floors) * kDeepAutoSecondsPerFloor;
  tower.arrive(std::max(tower.floor(), worldSettingNumber(tower.tables, "deepAutoFloor")));
  for (const char* key : {"gd1", "gd2", "bid"}) tower.state[key] = 0;
  // Asked again because arrive() offers no chest on a boss floor while its boss stands, and he has
  // just been cleared.
  tower.offerChest();
  for (std::int64_t i = 0; i < floors; ++i) tower.addBuff();
  // Set after arrive(), which puts the status back to 1.
  tower.state["s"] = 2;
  tower.state["autoEnd"] = tower.now + seconds;
  return Reply{1, std::nullopt,
               object{{"wasteTimes", seconds},
                      {"data", object{{"coin2", jsonField(tower.player(), "coin2")},
                                      {"coin3", jsonField(tower.player(), "coin3")}}}}};
}

}  // namespace

std::span<const std::string_view> deepActions() {
  // Static, so the span returned stays valid after the call.
  static constexpr std::string_view kNames[] = {"deepEnter", "deepFight", "deepBox", "deepAuto"};
  return kNames;
}

std::optional<Reply> answerDeepAction(std::string_view action, const object& data, object& record,
                                      const SampleWorld* tables, std::int64_t now) {
  const auto known = deepActions();
  // Nothing means "not a tower action" and lets the caller try elsewhere; a refused tower action
  // is a reply with status 0.
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  if (!deepRows(tables, "setting")) return deepRefusal(kErrorBadRequest);
  // "player", the bag lists and "deep" are made in the copy before the tower takes its references,
  // so the handlers find them in place.
  object work = record;
  jsonObject(work, "player");
  for (const char* kind : {"equip", "item", "fate", "car"}) jsonList(jsonObject(work, "ilist"), kind);
  jsonObject(work, "deep");
  DeepTower tower = deepTowerOf(work, tables, now);
  // The last branch takes whatever is left, so a name added to deepActions() needs its own branch
  // here or it would start a climb.
  Reply reply = action == "deepEnter"   ? deepEnter(tower, data)
                : action == "deepFight" ? deepFight(tower, data)
                : action == "deepBox"   ? deepBox(tower)
                                        : deepAuto(tower);
  // Entering settles the tower (its first floor, a finished climb): kept
  // with the reply.
  if (reply.status == 1) record = std::move(work);
  return reply;
}

}  // namespace standin
