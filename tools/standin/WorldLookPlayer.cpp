// The world's answer to "lookPlayer" (World.h): another player's heroes as
// that player's panel shows them, from the stand-in's own records.

#include <cmath>
#include <set>
#include <string>

#include <boost/json/array.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/World.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Status 0 with a numeric code, one of the kError constants below, instead of a message text.
Reply lookRefusal(int code) { return Reply{0, value(code)}; }

// A whole number under `key`: an integer, a finite double (cut) or a text of
// digits; nothing otherwise.
std::optional<std::int64_t> lookWhole(const object& o, std::string_view key) {
  const value* found = o.if_contains(key);
  if (!found) return std::nullopt;
  if (found->is_double()) {
    const double d = found->get_double();
    // The bound keeps the cast inside the 64-bit range, which ends a little above 9.2e18; a cast
    // beyond it would be undefined. A value of 12.9 gives 12, while 1e19, infinity and NaN give
    // nothing.
    return std::isfinite(d) && std::fabs(d) < 9.0e18
               ? std::optional<std::int64_t>(static_cast<std::int64_t>(d))
               : std::nullopt;
  }
  return jsonWhole(*found);
}

// Hands back a reference into `o`, or to one shared empty list when the key is absent or holds
// something else, so callers can loop without a check. The reference into `o` must not outlive it.
const array& lookList(const object& o, std::string_view key) {
  static const array kNone;
  auto found = o.find(key);
  return found != o.end() && found->value().is_array() ? found->value().get_array() : kNone;
}

const object& lookObject(const object& o, std::string_view key) {
  static const object kNone;
  auto found = o.find(key);
  return found != o.end() && found->value().is_object() ? found->value().get_object() : kNone;
}

// The entries of `owned` whose "id" one of the heroes wears under
// `prefix`1 to 6: what another player may see of the bag.
array wornEntries(const array& heroes, const array& owned, const char* prefix) {
  // Zero and negative ids are left out here. That also keeps an entry without a readable "id" out
  // of the result, because it is looked up below as 0.
  std::set<std::int64_t> worn;
  for (const value& hero : heroes) {
    if (!hero.is_object()) continue;
    for (int slot = 1; slot <= 6; ++slot) {
      const std::int64_t id = lookWhole(hero.get_object(), prefix + std::to_string(slot)).value_or(0);
      if (id > 0) worn.insert(id);
    }
  }
  array out;
  for (const value& entry : owned) {
    if (entry.is_object() && worn.count(lookWhole(entry.get_object(), "id").value_or(0)))
      out.push_back(entry);
  }
  return out;
}

}  // namespace

// Copies five named fields of the player and leaves the others behind, while the heroes go out
// whole. Their slots then decide which bag entries follow, so an item that no hero wears is not
// revealed.
object lookPlayerData(const object& record, std::int64_t power, const object& heroPowers) {
  const object& player = lookObject(record, "player");
  object shown;
  for (const char* key : {"id", "name", "level", "rid", "vip"}) {
    if (auto found = player.find(key); found != player.end()) shown[key] = found->value();
  }
  const array& heroes = lookList(record, "roles");
  const object& bag = lookObject(record, "ilist");
  return object{{"player", std::move(shown)},
                {"roles", heroes},
                {"ilist", object{{"equip", wornEntries(heroes, lookList(bag, "equip"), "eq")},
                                 {"fate", wornEntries(heroes, lookList(bag, "fate"), "fate")}}},
                {"CBE", object{{"CBE", power}, {"CBES", heroPowers}}}};
}

Reply World::lookPlayer(std::uint64_t connection, const boost::json::object& data) {
  std::lock_guard lock(mutex_);
  if (!enteredLocked(connection)) return lookRefusal(kErrorNotEntered);
  const std::optional<std::int64_t> pid = lookWhole(data, "pid");
  auto named = data.find("name");
  // A positive "pid" wins over "name". With a missing, zero or negative one the search goes by
  // name, which must then be a text; the loops below rely on that check when they read `named`.
  const bool byId = pid && *pid > 0;
  if (!byId && (named == data.end() || !named->value().is_string())) return lookRefusal(kErrorBadRequest);
  for (const auto& [uid, account] : accounts_) {
    for (const Character& character : account.characters) {
      if (byId ? character.id != *pid : character.name != named->value().get_string()) continue;
      const object* record = recordLocked(character, uid);
      if (!record) return storeFailed();
      auto powers = heroPowers_.find(character.id);
      return Reply{1, std::nullopt,
                   lookPlayerData(*record, character.battlePower,
                                  powers != heroPowers_.end() ? powers->second : object())};
    }
  }
  // Reached when no stored character matched, so a character of an account comes before a
  // simulated player of the same name or id.
  for (const auto& [id, player] : simulated_) {
    if (byId ? id != *pid : player.name != named->value().get_string()) continue;
    // A simulated player has no record: its hero wears its suit, and its
    // power is not known.
    object hero{{"id", 1}, {"rid", player.roleId}, {"status", 1}, {"armLevel", 1}, {"sk", 0}, {"quality", 0}};
    array equipment;
    for (int slot = 1; slot <= 6; ++slot) {
      hero["eq" + std::to_string(slot)] = 0;
      hero["fate" + std::to_string(slot)] = 0;
    }
    if (player.suitId > 0) {
      // Points at the entry with id 1 added next. wornEntries() collects the 1 from "eq2" and so
      // keeps that entry; without the link the suit would be dropped from the answer.
      hero["eq2"] = 1;
      equipment.push_back(
          object{{"id", 1}, {"eid", player.suitId}, {"level", 0}, {"used", 1}, {"isTrade", 0}});
    }
    // Laid out like a stored record, so that lookPlayerData() filters both kinds of player the
    // same way.
    const object record{
        {"player",
         object{{"id", id}, {"name", player.name}, {"level", player.level}, {"rid", player.roleId}}},
        {"roles", array{value(std::move(hero))}},
        {"ilist", object{{"equip", std::move(equipment)}, {"fate", array()}}}};
    return Reply{1, std::nullopt, lookPlayerData(record, 0, object())};
  }
  return lookRefusal(kErrorNoRole);
}

}  // namespace standin
