/*
 * Answers a request for one page of a ranking. World::rankEnter takes the world's lock, turns the
 * stored characters into RankedPlayer rows, resolves the arena ladder's ids to such rows and hands
 * both lists to answerRankEnter. That function locks nothing: it checks kind and page, orders a
 * copy of the players, cuts out the page and looks up the asker's own rank. The generated players
 * are made once and shared by both steps.
 */
#include "tools/standin/RankActions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/World.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The whole number a request names under `key`: a number without a fraction,
// or text of digits (with a sign); nothing otherwise.
std::optional<std::int64_t> rankWholeAt(const object& data, std::string_view key) {
  auto found = data.find(key);
  if (found == data.end()) return std::nullopt;
  const value& v = found->value();
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    // Checked before the cast, which would turn a larger number negative.
    if (v.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v.get_uint64());
  }
  if (v.is_double()) {
    const double d = v.get_double();
    // Up to 1e15 a double holds whole numbers exactly and the cast cannot overflow; 2.0 passes as
    // 2, while 2.5 is refused.
    if (!std::isfinite(d) || std::fabs(d) > 1e15 || d != std::trunc(d)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    std::string_view text = v.get_string();
    const bool negative = !text.empty() && text.front() == '-';
    if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
    // Runs after the sign is gone, so a lone "-" is empty and refused. At most 15 digits keep the
    // sum below from overflowing; leading zeros count toward them.
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    std::int64_t n = 0;
    for (char c : text) n = n * 10 + (c - '0');
    return negative ? -n : n;
  }
  return std::nullopt;
}

// The "office" of a role's row; empty without one.
std::string rankOffice(const SampleWorld* tables, std::int64_t roleId) {
  const value* roles = tables ? tables->table("role") : nullptr;
  if (!roles || !roles->is_array()) return {};
  for (const value& row : roles->get_array()) {
    if (!row.is_object()) continue;
    const object& r = row.get_object();
    auto id = r.find("id");
    if (id == r.end() || !id->value().is_int64() || id->value().get_int64() != roleId) continue;
    auto office = r.find("office");
    // The first row with this id decides: without a text "office" the title is empty, and no later
    // row is tried.
    return office != r.end() && office->value().is_string() ? std::string(office->value().get_string())
                                                            : std::string();
  }
  return {};
}

}  // namespace

const std::vector<RankedPlayer>& generatedRankPlayers() {
  // Built on the first call and never changed afterwards, so pointers into it stay valid.
  static const std::vector<RankedPlayer> players = [] {
    static constexpr std::array<std::string_view, 12> kFamily{"赵", "钱", "孙", "李", "周", "吴",
                                                              "郑", "王", "冯", "陈", "褚", "卫"};
    static constexpr std::array<std::string_view, 10> kGiven{"长风", "青云", "明月", "飞雪", "惊鸿",
                                                             "子墨", "若水", "凌霄", "听雨", "问天"};
    std::vector<RankedPlayer> made;
    made.reserve(kRankGeneratedPlayers);
    for (int n = 0; n < kRankGeneratedPlayers; ++n) {
      RankedPlayer p;
      // Ids run on without gaps in list order; generatedRankPlayer depends on this to turn an id
      // into an index.
      p.id = kFirstGeneratedRankId + n;
      // The family name changes with each player and the given name after every 12, so the 12 x 10
      // pairs give 120 players different names; n = 13 takes the second of each.
      p.name = std::string(kFamily[static_cast<std::size_t>(n) % kFamily.size()]) +
               std::string(kGiven[static_cast<std::size_t>(n / 12) % kGiven.size()]);
      // The six characters' roles in turn.
      p.roleId = 1 + n % 6;
      // Levels from 60 down to 1, a few players sharing each; battle power
      // grows with the level, but not in the same order.
      p.level = std::max(1, 60 - n / 2);
      // Players 0 and 1 share level 60 but get 25200 and 25200 + 7919 % 2600 = 25319, so the
      // second ranks above the first.
      p.power = p.level * 420 + (n * 7919) % 2600;
      made.push_back(std::move(p));
    }
    return made;
  }();
  return players;
}

const RankedPlayer* generatedRankPlayer(std::int64_t id) {
  const std::vector<RankedPlayer>& players = generatedRankPlayers();
  // Accepts 800001 to 800120, which become indexes 0 to 119.
  if (id < kFirstGeneratedRankId || id >= kFirstGeneratedRankId + static_cast<std::int64_t>(players.size())) {
    return nullptr;
  }
  return &players[static_cast<std::size_t>(id - kFirstGeneratedRankId)];
}

Reply answerRankEnter(const object& data, std::int64_t me, const std::vector<RankedPlayer>& characters,
                      const SampleWorld* tables, const std::vector<RankedPlayer>* arenaLadder) {
  const std::optional<std::int64_t> kind = rankWholeAt(data, "t");
  const std::optional<std::int64_t> page = rankWholeAt(data, "p");
  if (!kind || *kind < 0 || *kind > 3 || !page || *page < 1 || *page > kRankMostPages) {
    return Reply{0, value(kErrorBadRequest)};
  }
  std::vector<RankedPlayer> all;
  if (*kind == 3 && arenaLadder) {
    // The ladder's order is the ranking, so it is not sorted. Without a ladder, kind 3 falls
    // through to the level order.
    all = *arenaLadder;
  } else {
    all = characters;
    const std::vector<RankedPlayer>& generated = generatedRankPlayers();
    all.insert(all.end(), generated.begin(), generated.end());
    const bool byPower = *kind == 2;
    // The id settles full ties. std::sort may reorder equal elements, so without it players could
    // shift between pages from one request to the next.
    std::sort(all.begin(), all.end(), [byPower](const RankedPlayer& a, const RankedPlayer& b) {
      if (byPower && a.power != b.power) return a.power > b.power;
      if (a.level != b.level) return a.level > b.level;
      if (a.power != b.power) return a.power > b.power;
      return a.id < b.id;
    });
  }

  const bool office = *kind <= 1;
  array rows;
  // Page 2 starts at index 10 and shows ranks 11 to 20; a start past the end leaves the rows
  // empty.
  const auto first = static_cast<std::size_t>((*page - 1) * kRankPageSize);
  for (std::size_t i = first; i < all.size() && i < first + kRankPageSize; ++i) {
    const RankedPlayer& p = all[i];
    object row{{"pid", p.id},
               {"rid", p.roleId},
               {"r", static_cast<std::int64_t>(i + 1)},
               {"name", p.name},
               {"level", p.level}};
    const std::string title = office ? rankOffice(tables, p.roleId) : std::string();
    if (!title.empty()) {
      row["office"] = title;
    } else {
      row["CBE"] = p.power;
    }
    rows.push_back(std::move(row));
  }
  // Stays at rank 0 when the asker is not in the list. The search covers all players, not just the
  // page shown.
  object mine{{"r", 0}, {"value", 0}};
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].id != me) continue;
    mine = object{{"r", static_cast<std::int64_t>(i + 1)}, {"value", office ? all[i].level : all[i].power}};
    break;
  }
  // With 25 players, page 2 gives 1 (20 < 25) and page 3 gives 0; page 10 gives 0 however many
  // players follow.
  const bool next = *page < kRankMostPages && first + kRankPageSize < all.size();
  return Reply{1, std::nullopt,
               object{{"ret", std::move(rows)}, {"mine", std::move(mine)}, {"next", next ? 1 : 0}}};
}

Reply World::rankEnter(std::uint64_t connection, const boost::json::object& data) {
  // Held until the reply is built, since the accounts, the records and `me` are read throughout.
  std::lock_guard lock(mutex_);
  const Character* me = enteredLocked(connection);
  if (!me) return Reply{0, value(kErrorNotEntered)};
  std::vector<RankedPlayer> characters;
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      // The values must follow RankedPlayer's field order; level and battle power are both
      // numbers, so a swap would still compile.
      RankedPlayer p{character.id, character.name, character.roleId, character.level, character.battlePower};
      // The record, once made, holds the level experience raises.
      if (auto stored = records_.find(character.id); stored != records_.end()) {
        auto player = stored->second.find("player");
        if (player != stored->second.end() && player->value().is_object()) {
          auto level = player->value().get_object().find("level");
          if (level != player->value().get_object().end() && level->value().is_int64()) {
            p.level = level->value().get_int64();
          }
        }
      }
      characters.push_back(std::move(p));
    }
  }
  // The arena's ladder as its players.
  std::vector<RankedPlayer> ladder;
  // Keeps the ladder's order. An id that is neither a character nor a generated player is dropped,
  // and those after it move up a place.
  for (std::int64_t id : rankingLocked()) {
    auto character = std::find_if(characters.begin(), characters.end(),
                                  [id](const RankedPlayer& p) { return p.id == id; });
    if (character != characters.end()) {
      ladder.push_back(*character);
    } else if (const RankedPlayer* generated = generatedRankPlayer(id)) {
      ladder.push_back(*generated);
    }
  }
  return answerRankEnter(data, me->id, characters, tables_, &ladder);
}

}  // namespace standin
