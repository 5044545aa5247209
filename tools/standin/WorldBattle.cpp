// The world's answers for battles against other players: their data, the
// arena's ranking and the guilds' practice teams (World.h, GuildPractice.h).

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <boost/json/array.hpp>

#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RankActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/World.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

Reply refusal(const char* message) { return Reply{0, value(message)}; }

// The whole number under `key`: a number (a fraction cut), or text of digits; 0 otherwise.
std::int64_t wholeAt(const object& o, std::string_view key) {
  const value* found = o.if_contains(key);
  if (found && found->is_string()) return jsonWhole(*found).value_or(0);
  return jsonField(o, key);
}

// The positive id or rank a request names under `key`; nothing otherwise.
std::optional<std::int64_t> positiveAt(const object& data, std::string_view key) {
  const std::int64_t n = wholeAt(data, key);
  if (n < 1) return std::nullopt;
  return n;
}

const value& memberOr(const object& o, std::string_view key, const value& fallback) {
  auto found = o.find(key);
  return found == o.end() ? fallback : found->value();
}

// What the client's battle reads of a player's record.
object dataOfRecord(const object& record) {
  static const value kNoObject = object();
  static const value kNoList = array();
  const value& bag = memberOr(record, "ilist", kNoObject);
  const object& items = bag.is_object() ? bag.get_object() : kNoObject.get_object();
  auto listOr = [](const value& v) { return v.is_array() ? v : value(array()); };
  auto objectOr = [](const value& v) { return v.is_object() ? v : value(object()); };
  return object{{"player", objectOr(memberOr(record, "player", kNoObject))},
                {"position", listOr(memberOr(record, "position", kNoList))},
                {"roles", listOr(memberOr(record, "roles", kNoList))},
                {"ilist", object{{"equip", listOr(memberOr(items, "equip", kNoList))},
                                 {"fate", listOr(memberOr(items, "fate", kNoList))}}}};
}

// The same for a simulated player: its hero alone in the middle cell of the
// first formation, wearing its suit.
object dataOfSimulated(const SimulatedPlayer& p) {
  object hero{{"id", 1}, {"rid", p.roleId}, {"status", 1}, {"armLevel", 1}, {"sk", 0}, {"quality", 0}};
  object formation{{"id", 1}, {"posId", kStartFormationId}, {"level", 1}};
  for (int slot = 1; slot <= 6; ++slot) {
    hero["eq" + std::to_string(slot)] = 0;
    hero["fate" + std::to_string(slot)] = 0;
  }
  for (int cell = 1; cell <= 15; ++cell) formation["s" + std::to_string(cell)] = 0;
  formation["s8"] = p.roleId;
  array equipment;
  if (p.suitId > 0) {
    hero["eq2"] = 1;
    equipment.push_back(object{{"id", 1}, {"eid", p.suitId}, {"level", 0}, {"used", 1}});
  }
  object player{{"id", p.id},      {"name", p.name}, {"level", p.level},
                {"rid", p.roleId}, {"posId", 1},     {"vip", 0}};
  return object{{"player", std::move(player)},
                {"position", array{std::move(formation)}},
                {"roles", array{std::move(hero)}},
                {"ilist", object{{"equip", std::move(equipment)}, {"fate", array()}}}};
}

// The attribute columns a lone hero's battle power reads, in the order of
// the weights below.
constexpr std::array<std::string_view, 18> kPowerFields{"STR", "INT", "VIT", "DEX", "HP",  "MP",
                                                        "ATK", "DEF", "SPD", "HIT", "MIS", "BOK",
                                                        "COT", "CRI", "CPR", "PEN", "TUF", "COB"};
enum PowerField : std::size_t {
  kSTR,
  kINT,
  kVIT,
  kDEX,
  kHP,
  kMP,
  kATK,
  kDEF,
  kSPD,
  kHIT,
  kMIS,
  kBOK,
  kCOT,
  kCRI,
  kCPR,
  kPEN,
  kTUF,
  kCOB
};
using PowerSheet = std::array<double, kPowerFields.size()>;

double powerNumber(const value& v) {
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  if (v.is_double()) return std::isfinite(v.get_double()) ? v.get_double() : 0;
  return 0;
}

// The attribute columns of a table row.
PowerSheet powerSheetOf(const object* row) {
  PowerSheet sheet{};
  if (!row) return sheet;
  for (std::size_t i = 0; i < kPowerFields.size(); ++i) {
    if (const value* v = row->if_contains(kPowerFields[i])) sheet[i] = powerNumber(*v);
  }
  return sheet;
}

// The row of `table` whose `key` is `wanted`: the table a list of rows, or
// (with `group`) an object of such lists by group.
const object* powerRow(const SampleWorld* tables, std::string_view table, std::optional<std::int64_t> group,
                       std::string_view key, std::int64_t wanted) {
  const value* t = tables ? tables->table(table) : nullptr;
  if (!t) return nullptr;
  const value* rows = t;
  if (group) {
    rows = t->is_object() ? t->get_object().if_contains(std::to_string(*group)) : nullptr;
  }
  if (!rows || !rows->is_array()) return nullptr;
  for (const value& r : rows->get_array()) {
    if (r.is_object() && jsonField(r.get_object(), key) == wanted) return &r.get_object();
  }
  return nullptr;
}

// The level row of `group` in `table` for `level`: the row of the highest
// level not above it (the sample world's rows stop below the levels its
// players reach).
const object* powerLevelRow(const SampleWorld* tables, std::string_view table, std::int64_t group,
                            std::int64_t level) {
  const value* t = tables ? tables->table(table) : nullptr;
  const value* rows = t && t->is_object() ? t->get_object().if_contains(std::to_string(group)) : nullptr;
  if (!rows || !rows->is_array()) return nullptr;
  const object* best = nullptr;
  for (const value& r : rows->get_array()) {
    if (!r.is_object()) continue;
    const std::int64_t at = jsonField(r.get_object(), "level");
    if (at <= level && (!best || at > jsonField(*best, "level"))) best = &r.get_object();
  }
  return best;
}

}  // namespace

// The battle power of a hero standing alone in the middle cell of the first
// formation, as a client reckons a character's from the same tables: the
// role's level row (the highest the table holds up to the hero's level) and
// its weapon's first level, the worn suit's row and the
// cell's bonus; each primary scales its fields of the level row, the
// percentages of the cell apply, the whole fields are cut and the weighted
// sum is the power.
std::int64_t loneHeroPower(const SampleWorld* tables, std::int64_t roleId, std::int64_t level,
                           std::int64_t suitId) {
  const object* role = powerRow(tables, "role", std::nullopt, "id", roleId);
  const object* levelRow = powerLevelRow(tables, "role_level", roleId, level);
  if (!role || !levelRow) return 0;
  const PowerSheet L = powerSheetOf(levelRow);
  const PowerSheet W = powerSheetOf(powerRow(tables, "arm_level", jsonField(*role, "armId"), "level", 1));
  const PowerSheet E =
      suitId > 0 ? powerSheetOf(powerRow(tables, "equip", std::nullopt, "id", suitId)) : PowerSheet{};
  // The cell's text: "FIELD:n" adds, "FIELD_P:n" (and the middle cell's
  // "CENTER_SPD_P") raises by a percentage.
  PowerSheet C{}, CP{};
  if (const object* cell = powerRow(tables, "pos_level", kStartFormationId, "level", 1)) {
    const value* text = cell->if_contains("s8");
    std::string_view rest =
        text && text->is_string() ? std::string_view(text->get_string()) : std::string_view();
    while (!rest.empty()) {
      const std::size_t bar = rest.find('|');
      const std::string_view entry = rest.substr(0, bar);
      rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      const std::size_t colon = entry.find(':');
      if (colon == std::string_view::npos) continue;
      std::string_view name = entry.substr(0, colon);
      const double amount =
          powerNumber(value(jsonWhole(value(std::string(entry.substr(colon + 1)))).value_or(0)));
      if (name == "CENTER_SPD_P") name = "SPD_P";
      const bool percent = name.size() > 2 && name.substr(name.size() - 2) == "_P";
      if (percent) name.remove_suffix(2);
      for (std::size_t i = 0; i < kPowerFields.size(); ++i) {
        if (kPowerFields[i] == name) (percent ? CP : C)[i] += amount;
      }
    }
  }
  PowerSheet total{};
  for (std::size_t i = 0; i < kPowerFields.size(); ++i) total[i] = L[i] + W[i] + E[i] + C[i];
  // Fields of the level row scaled by a primary: HP and DEF by VIT, ATK and
  // COT by STR, SPD, MIS and COB by DEX.
  constexpr std::pair<PowerField, PowerField> kScaled[] = {
      {kHP, kVIT}, {kDEF, kVIT}, {kATK, kSTR}, {kCOT, kSTR}, {kSPD, kDEX}, {kMIS, kDEX}, {kCOB, kDEX}};
  for (const auto& [field, primary] : kScaled) {
    total[field] = total[primary] * L[field] + W[field] + E[field] + C[field];
  }
  for (std::size_t i = kHP; i < kPowerFields.size(); ++i) total[i] *= 1 + CP[i] / 100;
  for (std::size_t i : {kSTR, kINT, kVIT, kDEX, kHP, kMP, kATK, kDEF, kSPD}) total[i] = std::trunc(total[i]);
  for (double& v : total) v = std::max(v, 0.0);
  const double sum = 0.8 * total[kSTR] + 0.7 * total[kINT] + 2 * total[kVIT] + 2 * total[kDEX] +
                     total[kHP] / 5 + 0.5 * total[kATK] + 2 * total[kDEF] + 2 * total[kSPD] +
                     (total[kHIT] - 95) + 2 * total[kMIS] + 2 * total[kBOK] + 2 * total[kCOT] +
                     0.5 * total[kCRI] + 0.5 * total[kCPR] + 0.5 * total[kPEN] + total[kTUF] + total[kCOB];
  return sum > 0 && sum < 1e15 ? static_cast<std::int64_t>(sum) : 0;
}

std::vector<std::int64_t> World::rankingLocked() const {
  // The ladder as the arena's battles left it, then everyone not on it yet
  // by level, power and id; a player who is gone keeps no place. The
  // players the stand-in walks about the town are not on it: they come and
  // go, and would move the places between a battle and its report.
  std::vector<std::int64_t> byLevel = levelRankingLocked();
  std::vector<std::int64_t> ids;
  for (std::int64_t id : store_->arenaLadder()) {
    if (std::find(byLevel.begin(), byLevel.end(), id) != byLevel.end()) ids.push_back(id);
  }
  for (std::int64_t id : byLevel) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

std::vector<std::int64_t> World::levelRankingLocked() const {
  struct Ranked {
    std::int64_t id;
    std::int64_t level;
    std::int64_t power;
  };
  std::vector<Ranked> all;
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      std::int64_t level = character.level;
      if (auto stored = records_.find(character.id); stored != records_.end()) {
        auto player = stored->second.find("player");
        if (player != stored->second.end() && player->value().is_object()) {
          level = wholeAt(player->value().get_object(), "level");
        }
      }
      all.push_back({character.id, level, character.battlePower});
    }
  }
  for (const RankedPlayer& player : generatedRankPlayers())
    all.push_back({player.id, player.level, player.power});
  std::sort(all.begin(), all.end(), [](const Ranked& a, const Ranked& b) {
    if (a.level != b.level) return a.level > b.level;
    if (a.power != b.power) return a.power > b.power;
    return a.id < b.id;
  });
  std::vector<std::int64_t> ids;
  for (const Ranked& r : all) ids.push_back(r.id);
  return ids;
}

std::vector<std::int64_t> World::arenaRanking() const {
  std::lock_guard lock(mutex_);
  return rankingLocked();
}

std::optional<boost::json::object> World::battleDataLocked(std::int64_t id) {
  if (auto simulated = simulated_.find(id); simulated != simulated_.end())
    return dataOfSimulated(simulated->second);
  if (const RankedPlayer* generated = generatedRankPlayer(id)) {
    SimulatedPlayer made;
    made.id = generated->id;
    made.name = generated->name;
    made.level = generated->level;
    made.roleId = generated->roleId;
    return dataOfSimulated(made);
  }
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (character.id != id) continue;
      const boost::json::object* record = recordLocked(character, uid);
      if (!record) return std::nullopt;
      return dataOfRecord(*record);
    }
  }
  return std::nullopt;
}

std::int64_t World::arenaPowerLocked(std::int64_t id) const {
  if (const RankedPlayer* generated = generatedRankPlayer(id)) return generated->power;
  if (auto simulated = simulated_.find(id); simulated != simulated_.end()) {
    const SimulatedPlayer& p = simulated->second;
    return loneHeroPower(tables_, p.roleId, p.level, p.suitId);
  }
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (character.id == id) return character.battlePower;
    }
  }
  return 0;
}

Reply World::arenaStart(std::uint64_t connection, const boost::json::object& data) {
  std::lock_guard lock(mutex_);
  const Character* me = enteredLocked(connection);
  if (!me) return refusal("未进入游戏");
  // "rk" names the rival by his player id; he must stand on the ladder.
  const std::optional<std::int64_t> rival = positiveAt(data, "rk");
  const std::vector<std::int64_t> ranking = rankingLocked();
  if (!rival || std::find(ranking.begin(), ranking.end(), *rival) == ranking.end()) {
    return refusal("该对手不在竞技场中");
  }
  if (*rival == me->id) return refusal("不能挑战自己");
  std::optional<boost::json::object> found = battleDataLocked(*rival);
  if (!found) return refusal("对手不存在");
  return Reply{1, std::nullopt, std::move(*found)};
}

Reply World::socialFight(std::uint64_t connection, const boost::json::object& data) {
  std::lock_guard lock(mutex_);
  const Character* me = enteredLocked(connection);
  if (!me) return refusal("未进入游戏");
  const std::optional<std::int64_t> id = positiveAt(data, "pid");
  if (id && *id == me->id) return refusal("不能挑战自己");
  std::optional<boost::json::object> found = id ? battleDataLocked(*id) : std::nullopt;
  if (!found) return refusal("玩家不存在");
  return Reply{1, std::nullopt, std::move(*found)};
}

Reply World::teamFight(std::uint64_t connection, const boost::json::object& data) {
  std::lock_guard lock(mutex_);
  const Character* me = enteredLocked(connection);
  if (!me) return refusal("未进入游戏");
  const std::optional<std::int64_t> id = positiveAt(data, "tid");
  std::optional<PracticeTeam> team = id ? store_->practiceTeam(*id) : std::nullopt;
  // Only the team's own members see it.
  const bool member = team && std::any_of(team->members.begin(), team->members.end(),
                                          [&](const PracticeMember& m) { return m.player == me->id; });
  if (!member) return refusal("队伍不存在");
  array players;
  for (const PracticeMember& m : team->members) {
    std::optional<boost::json::object> one = battleDataLocked(m.player);
    if (!one) {
      // A guild member known only by the team's row (a simulated player off
      // the map) fights with his hero alone, as the row last saw him.
      SimulatedPlayer known;
      known.id = m.player;
      known.name = m.name;
      known.level = m.level;
      known.roleId = m.roleId;
      one = dataOfSimulated(known);
    }
    players.push_back(std::move(*one));
  }
  object cells;
  for (const PracticeCell& cell : team->cells) {
    cells[std::to_string(cell.position)] = object{{"pid", cell.player}, {"rid", cell.roleId}};
  }
  return Reply{1, std::nullopt,
               object{{"players", std::move(players)}, {"mb", std::move(cells)}, {"lid", team->leader}}};
}

}  // namespace standin
