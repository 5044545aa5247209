/*
 * Answers the hero actions of a character: recruiting roles, wearing and merging fates, drawing
 * fates and sacrificing. answerHeroAction finds the action in a table, copies the character's
 * record and gives the handler a HeroContext over that copy, the request and the world's tables.
 * The handler edits the copy in place and replies with a delta or an error code, and the copy
 * replaces the record only when the reply's status is 1. Handlers may therefore refuse halfway
 * through a change without undoing it. The two draws also share day counters and a generator
 * seeded from the record.
 */
#include "tools/standin/HeroActions.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/BountyActions.h"
#include "tools/standin/QuestActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// The attribute columns of the "fate_level" rows that tell a fate's kind.
constexpr std::array<std::string_view, 24> kFateAttributes{
    "STR", "DEX", "VIT", "INT", "HP",  "MP",  "ATK", "STK", "DEF", "SPD",    "MPS",   "MPT",
    "HIT", "MIS", "BOK", "COT", "CRI", "CPR", "PEN", "TUF", "COB", "hurt_p", "addHp", "addHp_p"};

// The most levels a fate reaches.
constexpr std::int64_t kMostFateLevel = 10;

// Status 0 makes answerHeroAction drop the working copy, so returning this undoes whatever the
// handler has changed so far.
Reply heroRefusal(int code) { return Reply{0, value(code)}; }

// Slots count from 1, so "fate" and 3 give "fate3", a key of the hero's object.
std::string heroSlotKey(const char* prefix, std::int64_t n) { return prefix + std::to_string(n); }

// The "|"-separated parts of a text.
std::vector<std::string_view> heroSplit(std::string_view text, char separator) {
  // Empty parts are kept: "a||b" gives three parts, "a|" gives two and an empty text gives one
  // empty part. The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Wraps the text as a JSON string so that jsonInteger does the reading and this code needs no
// number parser of its own.
std::int64_t heroNumber(std::string_view text) { return jsonInteger(value(std::string(text))); }

// A missing key and a value that is no string both give an empty text, so callers need no check of
// their own.
std::string heroText(const object& row, std::string_view key) {
  auto found = row.find(key);
  return found != row.end() && found->value().is_string() ? std::string(found->value().get_string())
                                                          : std::string();
}

// One hero action on a working copy of the record.
struct HeroContext {
  // The request is read-only, while `record` is the working copy that handlers may change freely.
  // `tables` may be null, in which case the lookups below find nothing. `now` counts seconds,
  // since day() divides it by 86400.
  const object& data;
  object& record;
  const SampleWorld* tables;
  std::int64_t now;

  // These return references into the record. Adding a key to the object that holds them can move
  // its members, so answerHeroAction makes the shared keys before a handler runs.
  object& player() { return jsonObject(record, "player"); }
  array& roles() { return jsonList(record, "roles"); }
  array& bag(std::string_view kind) { return jsonList(jsonObject(record, "ilist"), kind); }
  std::int64_t arg(std::string_view key) const { return jsonField(data, key); }
  std::int64_t coins(std::string_view kind) { return jsonField(player(), kind); }
  std::int64_t level() { return jsonField(player(), "level"); }
  std::int64_t vip() { return jsonField(player(), "vip"); }
  // Whole days since the clock's zero: the counters renew when `now` passes a multiple of 86400,
  // whatever the local time zone.
  std::int64_t day() const { return now / 86400; }

  // For tables that are plain arrays of rows; null when the table is missing or has another shape,
  // which pickByRate accepts.
  const array* rows(std::string_view table) const {
    const value* t = tables ? tables->table(table) : nullptr;
    return t && t->is_array() ? &t->as_array() : nullptr;
  }
  const object* row(std::string_view table, std::int64_t id, std::string_view key = "id") const {
    return tables ? tables->row(table, id, key) : nullptr;
  }
  std::string setting(std::string_view key) const { return worldSetting(tables, key); }
  std::int64_t settingNumber(std::string_view key) const { return heroNumber(setting(key)); }

  // The level rows of a fate, by level.
  const array* fateLevels(std::int64_t fid) const {
    // Unlike the tables rows() reads, this one is an object that maps the fate's id, as text, to
    // its array of level rows.
    const value* groups = tables ? tables->table("fate_level") : nullptr;
    if (!groups || !groups->is_object()) return nullptr;
    auto found = groups->as_object().find(std::to_string(fid));
    return found != groups->as_object().end() && found->value().is_array() ? &found->value().as_array()
                                                                           : nullptr;
  }
  // Searches by the row's "level" field rather than by position, so the rows may stand in any
  // order.
  const object* fateLevelRow(std::int64_t fid, std::int64_t level) const {
    const array* levels = fateLevels(fid);
    if (!levels) return nullptr;
    for (const value& r : *levels) {
      if (r.is_object() && jsonField(r.as_object(), "level") == level) return &r.as_object();
    }
    return nullptr;
  }
  std::int64_t fateQuality(const object& fate) const {
    const object* r = row("fate", jsonField(fate, "fid"));
    return r ? jsonField(*r, "quality") : 0;
  }
  bool isExpFate(const object& fate) const { return jsonField(fate, "fid") == kExpFateFid; }
  // The most experience a fate holds: the largest "exp" of its level rows.
  std::int64_t fateMostExp(std::int64_t fid) const {
    // Stays 0 for a fate without level rows. Its experience, unless negative, has then reached the
    // limit, and feedFate and mergeFt treat it as full.
    std::int64_t most = 0;
    if (const array* levels = fateLevels(fid)) {
      for (const value& r : *levels) {
        if (r.is_object()) most = std::max(most, jsonField(r.as_object(), "exp"));
      }
    }
    return most;
  }
  // The level an amount of experience gives: the highest of levels 1 to 10
  // whose row's "exp" it reaches; at least 1.
  std::int64_t fateLevelOf(std::int64_t fid, std::int64_t exp) const {
    // The loop runs through all levels instead of stopping at a gap, so a missing row is skipped.
    // With "exp" 0, 100 and 250 for levels 1 to 3, an experience of 120 gives level 2.
    std::int64_t level = 1;
    for (std::int64_t n = 1; n <= kMostFateLevel; ++n) {
      const object* r = fateLevelRow(fid, n);
      if (r && exp >= jsonField(*r, "exp")) level = n;
    }
    return level;
  }
  // What a fate is worth when fed: its gathered experience and its base
  // worth.
  std::int64_t fateWorth(const object& fate) const {
    // The base is the level 1 row's "exp", or "feedExp" of the fate's own row when there is no
    // such row. A fate with 120 gathered and a base of 40 feeds 160; negative parts count as 0.
    const std::int64_t fid = jsonField(fate, "fid");
    std::int64_t base = 0;
    if (const object* first = fateLevelRow(fid, 1)) {
      base = jsonField(*first, "exp");
    } else if (const object* r = row("fate", fid)) {
      base = jsonField(*r, "feedExp");
    }
    return std::max<std::int64_t>(0, jsonField(fate, "exp")) + std::max<std::int64_t>(0, base);
  }
  // The attributes a fate's level row raises.
  std::set<std::string_view> fateAttributes(const object& fate) const {
    // The set holds views of the literals in kFateAttributes, so it stays valid whatever happens
    // to the tables or the record. It depends on the fate's present level, because it reads that
    // level's row.
    std::set<std::string_view> raised;
    const object* r = fateLevelRow(jsonField(fate, "fid"), jsonField(fate, "level"));
    if (!r) return raised;
    for (std::string_view key : kFateAttributes) {
      auto found = r->find(key);
      if (found != r->end() && found->value().is_number() && found->value().to_number<double>() > 0) {
        raised.insert(key);
      }
    }
    return raised;
  }
  // Different fates are of one kind when they raise exactly the same attributes; the amounts don't
  // matter. Two fates that raise none of the listed ones compare equal too.
  bool sameKind(const object& a, const object& b) const {
    return jsonField(a, "fid") == jsonField(b, "fid") || fateAttributes(a) == fateAttributes(b);
  }

  // The hero wearing a fate, and the slot.
  object* wearer(std::int64_t fateId, std::int64_t* slotOut = nullptr) {
    // An empty slot holds 0, so ask for a real fate id. `slotOut` is written only when a wearer is
    // found; callers set it to 0 beforehand.
    for (value& h : roles()) {
      if (!h.is_object()) continue;
      for (int slot = 1; slot <= 6; ++slot) {
        if (jsonField(h.as_object(), heroSlotKey("fate", slot)) == fateId) {
          if (slotOut) *slotOut = slot;
          return &h.as_object();
        }
      }
    }
    return nullptr;
  }
  // Whether `hero` wears a fate of `fate`'s kind other than those named.
  bool wearsKindOf(object& hero, const object& fate, std::int64_t exceptA, std::int64_t exceptB = 0) {
    // The exceptions let a caller ignore fates that are about to move or vanish, such as the one
    // being moved between slots. An exception of 0 excludes nothing further, since empty slots are
    // skipped anyway.
    for (int slot = 1; slot <= 6; ++slot) {
      const std::int64_t worn = jsonField(hero, heroSlotKey("fate", slot));
      if (worn == 0 || worn == exceptA || worn == exceptB) continue;
      const object* other = jsonEntry(bag("fate"), "id", worn);
      if (other && sameKind(*other, fate)) return true;
    }
    return false;
  }

  // Pays ingots, the gift ones ("coin3") first; false (nothing paid) when
  // the two hold fewer.
  bool payIngots(std::int64_t ingots) { return payIngotsGiftFirst(player(), ingots); }

  // The day's record under `key`, renewed when it holds another day.
  object& dayRecord(std::string_view key, std::initializer_list<std::string_view> counts) {
    // The `contains` test makes a fresh record get its counters even if today's number equals what
    // a missing field reads as. Keys outside `counts` survive the new day, notably "gen", so the
    // sequence of draws goes on instead of starting over each day.
    object& day = jsonObject(record, key);
    if (!day.contains("day") || jsonField(day, "day") != this->day()) {
      day["day"] = this->day();
      for (std::string_view count : counts) day[count] = 0;
    }
    return day;
  }

  // A generator for the character's `gen`-th draw.
  std::mt19937_64 generator(std::int64_t gen) {
    // The seed depends on the character's id and `gen` alone, so the same pair repeats the same
    // draws. Handlers store gen + 1 after a success; a refused action leaves it as it was, and
    // asking again gives the same outcome. The unsigned arithmetic wraps harmlessly on overflow.
    const auto id = static_cast<std::uint64_t>(jsonField(player(), "id"));
    return std::mt19937_64(id * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(gen));
  }
};

// A row of `rows` picked by its "rate" weight; null when no row weighs.
const object* pickByRate(const array* rows, std::mt19937_64& generator) {
  // Two passes: sum the weights, then walk them down. With rates 5, 0 and 3 the total is 8; a pick
  // of 6 passes the first row, leaving 1, passes the second and lands on the third. Both passes
  // must skip and clamp rows alike, or the second could run off the end.
  if (!rows) return nullptr;
  std::uint64_t total = 0;
  for (const value& r : *rows) {
    if (r.is_object())
      total += static_cast<std::uint64_t>(std::max<std::int64_t>(0, jsonField(r.as_object(), "rate")));
  }
  if (total == 0) return nullptr;
  std::uint64_t pick = generator() % total;
  for (const value& r : *rows) {
    if (!r.is_object()) continue;
    const auto weight =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, jsonField(r.as_object(), "rate")));
    if (pick < weight) return &r.as_object();
    pick -= weight;
  }
  return nullptr;
}

// ---- Recruitment.

std::int64_t teamSize(HeroContext& c) {
  // Heroes with another status stay in "roles" but take no place in the team.
  std::int64_t inTeam = 0;
  for (const value& h : c.roles()) {
    if (h.is_object() && jsonField(h.as_object(), "status") == 1) ++inTeam;
  }
  return inTeam;
}

// Strictly less, because both callers are about to add one hero: at the limit the team is full.
bool teamHasRoom(HeroContext& c) { return teamSize(c) < c.settingNumber("rolesMax"); }

// Whether the character meets the conditions of the role row.
int recruitCondition(HeroContext& c, const object& role) {
  // Roles come in groups of seven by "index", and a group opens with its first role. Index 10
  // gives 10 + 1 - 3 = 8, and index 14, a multiple of seven, gives 14 - 6 = 8, so both belong to
  // the group that starts at 8.
  const std::int64_t index = jsonField(role, "index");
  const std::int64_t first = index % 7 != 0 ? index + 1 - index % 7 : index - 6;
  const object* groupHead = c.row("role", first, "index");
  // Both the group's first role and the role itself must be unlocked by level; a group without a
  // first row counts as locked.
  if (!groupHead || c.level() < jsonField(*groupHead, "disLV") || c.level() < jsonField(role, "disLV")) {
    return kErrorRecruitLocked;
  }
  const std::set<std::int64_t> done = completedQuests(c.record);
  const std::string invs = heroText(role, "invs");
  // The first six roles of a group need a level and at most one finished quest, written as "tid:"
  // and its id. Only the first two parts of "invs" are looked at here.
  if (index % 7 != 0) {
    if (c.level() < jsonField(role, "invLV")) return kErrorLevel;
    const std::vector<std::string_view> parts = heroSplit(invs, ':');
    if (parts.size() >= 2 && parts[0] == "tid") {
      const std::int64_t quest = heroNumber(parts[1]);
      if (quest != 0 && !done.contains(quest)) return kErrorRecruitLocked;
    }
    return 0;
  }
  // The seventh role of a group can ask for several things at once, and all must hold.
  // "lv:30|rid:12|tid:405" wants level 30, the role 12 among the heroes, in the team or not, and
  // quest 405 finished. Entries without a colon or with another name are passed over.
  for (std::string_view entry : heroSplit(invs, '|')) {
    const std::vector<std::string_view> parts = heroSplit(entry, ':');
    if (parts.size() < 2) continue;
    const std::int64_t wanted = heroNumber(parts[1]);
    if (parts[0] == "lv" && c.level() < wanted) return kErrorRecruitLocked;
    if (parts[0] == "rid" && !jsonEntry(c.roles(), "rid", wanted)) return kErrorRecruitLocked;
    if (parts[0] == "tid" && !done.contains(wanted)) return kErrorRecruitLocked;
  }
  return 0;
}

// Checks the request, then the role's conditions, then the room in the team, and takes the seals
// last, so the reported error is the first of these that fails.
Reply invite(HeroContext& c) {
  const std::int64_t roleId = c.arg("rid");
  const object* role = c.row("role", roleId);
  // A role can be held once: a hero of this role blocks a second invitation even when he is out of
  // the team.
  if (!role || roleId > kMostRecruitRoleId || jsonField(*role, "index") <= 0 ||
      jsonEntry(c.roles(), "rid", roleId)) {
    return heroRefusal(kErrorBadRequest);
  }
  if (const int refused = recruitCondition(c, *role)) return heroRefusal(refused);
  if (!teamHasRoom(c)) return heroRefusal(kErrorTeamFull);
  object delta;
  const std::int64_t seals = jsonField(*role, "useNum");
  // Takes the seals from the bag and lets takeBagItems note the change in `delta`, which later
  // also carries the new hero. A role with "useNum" 0 costs nothing.
  if (seals > 0 && !takeBagItems(c.record, jsonField(*role, "useId"), seals, delta))
    return heroRefusal(kErrorNoItem);
  // "id" is the hero's own number in this record and "rid" his role. One above the largest id in
  // use cannot collide with another hero's.
  object hero{{"id", jsonLargestId(c.roles()) + 1},
              {"rid", roleId},
              {"status", 1},
              {"armLevel", 1},
              {"sk", 0},
              {"quality", 0}};
  // All twelve slots are written as 0, the mark for an empty slot that the wearing code tests.
  for (int slot = 1; slot <= 6; ++slot) {
    hero[heroSlotKey("eq", slot)] = 0;
    hero[heroSlotKey("fate", slot)] = 0;
  }
  c.roles().push_back(hero);
  delta["rid"] = roleId;
  delta["role"] = array{value(std::move(hero))};
  return Reply{1, std::nullopt, std::move(delta)};
}

// Brings a hero with status 0 back into the team. The request's "rid" is matched against the
// hero's "id" here, not against his role as in invite.
Reply roleReturn(HeroContext& c) {
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return heroRefusal(kErrorNoRole);
  if (jsonField(*hero, "status") != 0) return heroRefusal(kErrorBadRequest);
  if (!teamHasRoom(c)) return heroRefusal(kErrorTeamFull);
  (*hero)["status"] = 1;
  return Reply{1, std::nullopt, object{{"rid", jsonField(*hero, "id")}}};
}

// ---- Wearing and taking off.

bool slotOpen(HeroContext& c, std::int64_t place) {
  // The setting lists six levels, one for each slot. With "1|10|20|30|40|50" slot 3 opens at level
  // 20. Any other number of parts closes all slots. `text` must stay a named variable, because the
  // parts are views into it.
  const std::string text = c.setting("fateLevels");
  const std::vector<std::string_view> levels = heroSplit(text, '|');
  if (levels.size() != 6 || place < 1 || place > 6) return false;
  return c.level() >= heroNumber(levels[static_cast<std::size_t>(place - 1)]);
}

// Also serves to move a fate to another slot of the same hero. As in roleReturn, "rid" is the
// hero's own id.
Reply wearFt(HeroContext& c) {
  const std::int64_t id = c.arg("id");
  const std::int64_t place = c.arg("place");
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return heroRefusal(kErrorNoRole);
  object* fate = jsonEntry(c.bag("fate"), "id", id);
  if (!fate) return heroRefusal(kErrorNoItem);
  if (place < 1 || place > 6) return heroRefusal(kErrorBadRequest);
  if (!slotOpen(c, place)) return heroRefusal(kErrorFateSlotClosed);
  if (c.isExpFate(*fate)) return heroRefusal(kErrorExpFateWorn);
  object* wornBy = c.wearer(id);
  const std::int64_t inSlot = jsonField(*hero, heroSlotKey("fate", place));
  // The slot must be empty or hold this very fate, and no other hero may wear it, so nothing is
  // swapped or taken off silently.
  if ((inSlot != 0 && inSlot != id) || (wornBy && wornBy != hero)) return heroRefusal(kErrorBadRequest);
  // The fate itself is excepted; otherwise moving it from slot 2 to slot 5 would fail because the
  // hero already wears its kind.
  if (c.wearsKindOf(*hero, *fate, id)) return heroRefusal(kErrorFateKindWorn);
  // Clears the old slot before filling the new one, so that a moved fate is not worn twice.
  for (int slot = 1; slot <= 6; ++slot) {
    if (jsonField(*hero, heroSlotKey("fate", slot)) == id) (*hero)[heroSlotKey("fate", slot)] = 0;
  }
  (*hero)[heroSlotKey("fate", place)] = id;
  (*fate)["used"] = 1;
  return Reply{1, std::nullopt, object{{"id", id}, {"rid", jsonField(*hero, "id")}}};
}

// The slot named must really hold the fate, so a stale request cannot empty a slot that has since
// been filled with another one.
Reply tackOffFt(HeroContext& c) {
  const std::int64_t id = c.arg("id");
  const std::int64_t place = c.arg("place");
  object* hero = jsonEntry(c.roles(), "id", c.arg("rid"));
  if (!hero) return heroRefusal(kErrorNoRole);
  object* fate = jsonEntry(c.bag("fate"), "id", id);
  if (!fate) return heroRefusal(kErrorNoItem);
  if (place < 1 || place > 6 || jsonField(*hero, heroSlotKey("fate", place)) != id) {
    return heroRefusal(kErrorBadRequest);
  }
  // A fate taken off needs a place in the bag again, so the room is checked before anything
  // changes.
  if (bagEntriesInUse(c.record) >= bagCapacity(c.record)) return heroRefusal(kErrorBagFull);
  (*hero)[heroSlotKey("fate", place)] = 0;
  (*fate)["used"] = 0;
  return Reply{1, std::nullopt, object{{"uid", id}}};
}

// ---- Merging.

// Feeds fate `fedId` into `keeperId`, up to the keeper's most experience:
// the fed fate leaves the bag and the hero wearing it. False (nothing
// changed) when the keeper is full already.
bool feedFate(HeroContext& c, std::int64_t keeperId, std::int64_t fedId, object& delta) {
  // Shared by mergeFt and mergeAllFt. Both ids must differ, since the fed fate is erased and the
  // keeper is looked up afterwards.
  array& fates = c.bag("fate");
  const object* fed = jsonEntry(fates, "id", fedId);
  const object* keeperBefore = jsonEntry(fates, "id", keeperId);
  if (!fed || !keeperBefore) return false;
  const std::int64_t fid = jsonField(*keeperBefore, "fid");
  const std::int64_t most = c.fateMostExp(fid);
  if (jsonField(*keeperBefore, "exp") >= most) return false;
  // The worth must be read now: the erase below shifts the array's entries, and `fed` and
  // `keeperBefore` may then point at other fates.
  const std::int64_t gained = c.fateWorth(*fed);
  std::int64_t slot = 0;
  // Empties the slot as well, or the hero would go on pointing at a fate that no longer exists.
  if (object* hero = c.wearer(fedId, &slot)) (*hero)[heroSlotKey("fate", slot)] = 0;
  fates.erase(std::remove_if(
                  fates.begin(), fates.end(),
                  [&](const value& v) { return v.is_object() && jsonField(v.as_object(), "id") == fedId; }),
              fates.end());
  jsonList(delta, "delFids").push_back(fedId);
  object& keeper = *jsonEntry(fates, "id", keeperId);
  // Whatever exceeds the limit is lost: a keeper at 900 of 1000 that is fed 250 ends at 1000.
  const std::int64_t exp = std::min(most, jsonField(keeper, "exp") + gained);
  keeper["exp"] = exp;
  // The larger of the two levels is kept, so feeding cannot lower a fate whose stored level is
  // above what its experience gives.
  keeper["level"] = std::max(jsonField(keeper, "level"), c.fateLevelOf(fid, exp));
  return true;
}

// Merges the dragged fate "id1" with the target "id2". One of them is kept and grows, the other is
// fed to it, and the result ends up where the target was.
Reply mergeFt(HeroContext& c) {
  const std::int64_t draggedId = c.arg("id1");
  const std::int64_t targetId = c.arg("id2");
  const object* dragged = jsonEntry(c.bag("fate"), "id", draggedId);
  const object* target = jsonEntry(c.bag("fate"), "id", targetId);
  if (!dragged || !target) return heroRefusal(kErrorNoItem);
  // A fate cannot be fed to itself, and of two experience fates neither can be the keeper.
  if (draggedId == targetId || (c.isExpFate(*dragged) && c.isExpFate(*target))) {
    return heroRefusal(kErrorBadRequest);
  }
  // The keeper: the experience fate's partner, else the higher quality, the
  // target on a tie.
  bool keepDragged = false;
  // A dragged experience fate falls through to keeping the target. Between two ordinary fates of
  // quality 3 dragged and 2 target the dragged one is kept; at equal quality the target is.
  if (c.isExpFate(*target)) {
    keepDragged = true;
  } else if (!c.isExpFate(*dragged)) {
    keepDragged = c.fateQuality(*target) < c.fateQuality(*dragged);
  }
  const std::int64_t keeperId = keepDragged ? draggedId : targetId;
  const std::int64_t fedId = keepDragged ? targetId : draggedId;
  // The merged fate takes the target's place: worn in its slot, or free.
  std::int64_t targetSlot = 0;
  object* targetHero = c.wearer(targetId, &targetSlot);
  // Matters only when the dragged fate replaces a worn target, as the hero then gains a fate he
  // may already have the like of. Both merging fates are excepted, since neither will remain in
  // its present slot as a separate fate.
  if (keepDragged && targetHero && !c.sameKind(*dragged, *target) &&
      c.wearsKindOf(*targetHero, *dragged, targetId, draggedId)) {
    return heroRefusal(kErrorFateKindWorn);
  }
  // Tested here to give its own error code. With it passed and both fates known to exist, feedFate
  // below cannot fail, so its result is not looked at.
  if (const object* keeper = jsonEntry(c.bag("fate"), "id", keeperId);
      jsonField(*keeper, "exp") >= c.fateMostExp(jsonField(*keeper, "fid"))) {
    return heroRefusal(kErrorFateFull);
  }
  object delta;
  const std::int64_t targetHeroId = targetHero ? jsonField(*targetHero, "id") : 0;
  // A kept dragged fate leaves its own old slot first; it goes to the target's place and would
  // otherwise be worn in two slots.
  if (keepDragged) {
    if (object* hero = c.wearer(draggedId)) {
      for (int slot = 1; slot <= 6; ++slot) {
        if (jsonField(*hero, heroSlotKey("fate", slot)) == draggedId) (*hero)[heroSlotKey("fate", slot)] = 0;
      }
    }
  }
  feedFate(c, keeperId, fedId, delta);
  object& keeper = *jsonEntry(c.bag("fate"), "id", keeperId);
  // When the target was fed, feedFate has just emptied its slot, and the keeper is written there.
  // When the target is the keeper this writes the same id again. "used" follows the target's
  // place, not the dragged fate's.
  if (targetHeroId != 0) {
    object* hero = jsonEntry(c.roles(), "id", targetHeroId);
    (*hero)[heroSlotKey("fate", targetSlot)] = keeperId;
    keeper["used"] = 1;
  } else {
    keeper["used"] = 0;
  }
  delta["fate"] = array{value(keeper)};
  return Reply{1, std::nullopt, std::move(delta)};
}

// Works in two passes over the fates nobody wears: first ordinary fates of equal quality and kind
// are merged, then the experience fates are spent on what is left.
Reply mergeAllFt(HeroContext& c) {
  // The free fates in the fates window's order: quality, then static id,
  // both descending; the bag's order within.
  std::vector<object> free;
  // Takes copies, because feeding erases entries from the bag and would upset pointers into it.
  // The copies serve for order, quality and kind; feedFate reads the current experience from the
  // bag itself.
  for (const value& v : c.bag("fate")) {
    if (v.is_object() && jsonField(v.as_object(), "used") == 0) free.push_back(v.as_object());
  }
  std::stable_sort(free.begin(), free.end(), [&](const object& a, const object& b) {
    const std::int64_t qa = c.fateQuality(a);
    const std::int64_t qb = c.fateQuality(b);
    if (qa != qb) return qa > qb;
    return jsonField(a, "fid") > jsonField(b, "fid");
  });
  object delta;
  // `keepers` lists each grown fate once, in the order of its first meal, for the reply. `gone`
  // marks the fed ones, which are still present in `free`.
  std::vector<std::int64_t> keepers;
  std::set<std::int64_t> gone;
  auto fedInto = [&](std::int64_t keeperId, std::int64_t fedId) {
    if (!feedFate(c, keeperId, fedId, delta)) return false;
    gone.insert(fedId);
    if (std::find(keepers.begin(), keepers.end(), keeperId) == keepers.end()) keepers.push_back(keeperId);
    return true;
  };
  // Each fate still there swallows the later ones that match it, so the one earlier in the order
  // survives. With three alike, the first is fed the second and then the third.
  for (std::size_t a = 0; a < free.size(); ++a) {
    const std::int64_t keeperId = jsonField(free[a], "id");
    if (c.isExpFate(free[a]) || gone.contains(keeperId)) continue;
    for (std::size_t b = a + 1; b < free.size(); ++b) {
      const std::int64_t fedId = jsonField(free[b], "id");
      if (c.isExpFate(free[b]) || gone.contains(fedId) || c.fateQuality(free[b]) != c.fateQuality(free[a]) ||
          !c.sameKind(free[a], free[b])) {
        continue;
      }
      // Only a full keeper can refuse here, so the rest is left for later fates: the next match
      // then becomes a keeper in its turn.
      if (!fedInto(keeperId, fedId)) break;
    }
  }
  // Each experience fate goes whole to the first ordinary fate in the order that still has room;
  // full ones are passed over. With no such fate it stays in the bag.
  for (const object& fed : free) {
    if (!c.isExpFate(fed)) continue;
    for (const object& keeper : free) {
      const std::int64_t keeperId = jsonField(keeper, "id");
      if (c.isExpFate(keeper) || gone.contains(keeperId)) continue;
      if (fedInto(keeperId, jsonField(fed, "id"))) break;
    }
  }
  // Nothing was merged, so the request is refused rather than answered with an empty change.
  if (keepers.empty()) return heroRefusal(kErrorBadRequest);
  array changed;
  // The lookup cannot miss: a fate is fed only to one before it in the order, and those have had
  // their turn by the time it becomes a keeper itself. The entries are read at the end to show the
  // final experience and level.
  for (std::int64_t id : keepers) changed.push_back(*jsonEntry(c.bag("fate"), "id", id));
  delta["fate"] = std::move(changed);
  return Reply{1, std::nullopt, std::move(delta)};
}

// ---- Star-gazing.

struct DrawsLeft {
  std::int64_t silver;
  std::int64_t ingot;
  std::int64_t free;
};

// The day's allowance by VIP level less the draws made. The floor of 0 covers an allowance that
// has shrunk below the count: 10 allowed with 12 made leaves 0, not -2.
DrawsLeft drawsLeft(HeroContext& c, object& day) {
  auto left = [&](const char* setting, const char* made) {
    return std::max<std::int64_t>(0, vipAllowance(c.setting(setting), c.vip()) - jsonField(day, made));
  };
  return DrawsLeft{left("hitFateCoin1Max", "coin1"), left("hitFateCoin2Max", "coin2"),
                   left("hitFateFreeMax", "free")};
}

// These counter names are the ones drawsLeft reads and hitFate raises, so the three must agree.
object& drawDay(HeroContext& c) { return c.dayRecord("hitFateDay", {"coin1", "coin2", "free"}); }

// Looks like a pure query but may renew the day's counters, and since it succeeds that renewal is
// kept in the record.
Reply enterHitFate(HeroContext& c) {
  const DrawsLeft left = drawsLeft(c, drawDay(c));
  return Reply{1, std::nullopt, object{{"num1", left.silver}, {"num2", left.ingot}, {"num3", left.free}}};
}

// Type 1 pays silver, 2 pays ingots and 3 is free. The results go to the wait list "iwait", not
// straight into the bag.
Reply hitFate(HeroContext& c) {
  const std::int64_t type = c.arg("type");
  const std::int64_t batch = c.arg("isBatch");
  if (type < 1 || type > 3 || batch < 0 || batch > 1 || (type == 3 && batch == 1)) {
    return heroRefusal(kErrorBadRequest);
  }
  if (batch == 1 && c.vip() < c.settingNumber("hitFateBatchVip")) return heroRefusal(kErrorVipLevel);
  if (type == 2 && c.vip() < c.settingNumber("hitFateCoin2Vip")) return heroRefusal(kErrorVipLevel);
  // The batch size is a setting, and a missing or zero one must not become a draw of nothing,
  // hence the test that follows.
  const std::int64_t count = batch == 1 ? c.settingNumber("hitFateBatchNum") : 1;
  if (count < 1) return heroRefusal(kErrorBadRequest);
  object& day = drawDay(c);
  const DrawsLeft left = drawsLeft(c, day);
  const char* made = type == 1 ? "coin1" : type == 2 ? "coin2" : "free";
  // A batch is made whole or not at all: with 7 draws left, a batch of 10 is refused.
  if ((type == 1 ? left.silver : type == 2 ? left.ingot : left.free) < count)
    return heroRefusal(kErrorNoDrawsLeft);
  if (type != 3) {
    // The day's next draw of this currency prices the whole batch.
    const object* cost = c.row("fate_cost", jsonField(day, made) + 1);
    if (!cost) return heroRefusal(kErrorNoDrawsLeft);
    if (type == 1) {
      const std::int64_t price = jsonField(*cost, "coin1") * count;
      if (price < 0 || c.coins("coin1") < price) return heroRefusal(kErrorNoSilver);
      c.player()["coin1"] = c.coins("coin1") - price;
    } else if (!c.payIngots((jsonField(*cost, "coin2") + jsonField(*cost, "coin3")) * count)) {
      return heroRefusal(kErrorNoIngot);
    }
  }
  const std::int64_t gen = jsonField(day, "gen");
  // One generator serves the whole batch, so "gen" advances by one for a batch as for a single
  // draw.
  std::mt19937_64 generator = c.generator(gen);
  array& waiting = jsonList(c.record, "iwait");
  array wait;
  for (std::int64_t n = 0; n < count; ++n) {
    const object* rate = pickByRate(c.rows("fate_rate"), generator);
    // Can refuse after the price was taken; the working copy is then dropped, and with it the
    // payment and the entries added so far.
    if (!rate || !c.row("fate", jsonField(*rate, "fid"))) return heroRefusal(kErrorBadRequest);
    // "items" holds the goods as JSON text inside a string, not as a nested array, so it must be
    // serialized here.
    array goods{value(object{{"t", "f"}, {"i", jsonField(*rate, "fid")}, {"c", 1}, {"tr", 0}})};
    object entry{{"id", jsonLargestId(waiting) + 1}, {"type", 1}, {"items", boost::json::serialize(goods)}};
    waiting.push_back(entry);
    wait.push_back(std::move(entry));
  }
  // Looked up again: the wait list may have moved the record's keys.
  object& counted = jsonObject(c.record, "hitFateDay");
  counted[made] = jsonField(counted, made) + count;
  counted["gen"] = gen + 1;
  const DrawsLeft now = drawsLeft(c, counted);
  object delta{{"wait", std::move(wait)},   {"coin1", c.coins("coin1")}, {"coin2", c.coins("coin2")},
               {"coin3", c.coins("coin3")}, {"num1", now.silver},        {"num2", now.ingot},
               {"num3", now.free}};
  return Reply{1, std::nullopt, std::move(delta)};
}

// ---- The sacrifice.

object& feteDay(HeroContext& c) { return c.dayRecord("feteDay", {"free", "paid"}); }

// Counts like drawsLeft, with the free sacrifices first and the paid ones second.
std::pair<std::int64_t, std::int64_t> sacrificesLeft(HeroContext& c, object& day) {
  return {
      std::max<std::int64_t>(0, vipAllowance(c.setting("feteFreeMax"), c.vip()) - jsonField(day, "free")),
      std::max<std::int64_t>(0, vipAllowance(c.setting("feteCoin2Max"), c.vip()) - jsonField(day, "paid"))};
}

Reply enterFete(HeroContext& c) {
  const auto [free, paid] = sacrificesLeft(c, feteDay(c));
  return Reply{1, std::nullopt, object{{"num1", free}, {"num2", paid}}};
}

// Type 1 is free and 2 is paid. The result is drawn before paying, so that a full bag can be
// refused first.
Reply fete(HeroContext& c) {
  const std::int64_t type = c.arg("type");
  if (type != 1 && type != 2) return heroRefusal(kErrorBadRequest);
  object& day = feteDay(c);
  const auto [free, paid] = sacrificesLeft(c, day);
  if ((type == 1 ? free : paid) < 1) return heroRefusal(kErrorNoSacrificeLeft);
  const std::int64_t gen = jsonField(day, "gen");
  std::mt19937_64 generator = c.generator(gen);
  const object* result = pickByRate(c.rows("fete_rate"), generator);
  // A result with "num" 0 is valid and gives nothing, so the item and bag checks apply only above
  // 0.
  if (!result) return heroRefusal(kErrorBadRequest);
  const std::int64_t iid = jsonField(*result, "iid");
  const std::int64_t count = jsonField(*result, "num");
  if (count > 0 && !c.row("item", iid)) return heroRefusal(kErrorBadRequest);
  // A kind already in the bag adds to its stack and needs no further place; only a new kind can
  // fail on a full bag.
  if (count > 0 && !jsonEntry(c.bag("item"), "iid", iid) &&
      bagEntriesInUse(c.record) >= bagCapacity(c.record)) {
    return heroRefusal(kErrorBagFull);
  }
  if (type == 2 && !c.payIngots(c.settingNumber("feteCoin2Num"))) return heroRefusal(kErrorNoIngot);
  object delta{{"frid", jsonField(*result, "id")}};
  if (count > 0) {
    array& items = c.bag("item");
    object* stack = jsonEntry(items, "iid", iid);
    if (!stack) {
      items.push_back(object{{"id", jsonLargestId(items) + 1}, {"iid", iid}, {"count", 0}, {"isTrade", 0}});
      // Taken after the push, which may have moved the array's entries. The new stack starts at 0
      // so that the line below adds the amount in both cases.
      stack = &items.back().as_object();
    }
    (*stack)["count"] = jsonField(*stack, "count") + count;
    delta["item"] = array{value(*stack)};
  }
  // Counts the sacrifice and then works out what is left again, so the reply shows the numbers
  // after this one.
  object& counted = jsonObject(c.record, "feteDay");
  const char* made = type == 1 ? "free" : "paid";
  counted[made] = jsonField(counted, made) + 1;
  counted["gen"] = gen + 1;
  const auto [freeNow, paidNow] = sacrificesLeft(c, counted);
  if (type == 2) {
    delta["coin2"] = c.coins("coin2");
    delta["coin3"] = c.coins("coin3");
  }
  delta["num1"] = freeNow;
  delta["num2"] = paidNow;
  return Reply{1, std::nullopt, std::move(delta)};
}

using HeroAction = Reply (*)(HeroContext&);

struct NamedHeroAction {
  std::string_view name;
  HeroAction answer;
};

// The one list of action names: heroActions publishes it and answerHeroAction looks handlers up in
// it, so a new action needs just an entry here.
constexpr NamedHeroAction kHeroActionTable[] = {
    {"invite", invite},
    {"roleReturn", roleReturn},
    {"wearFt", wearFt},
    {"tackOffFt", tackOffFt},
    {"mergeFt", mergeFt},
    {"mergeAllFt", mergeAllFt},
    {"enterHitFate", enterHitFate},
    {"hitFate", hitFate},
    {"enterFete", enterFete},
    {"fete", fete},
};

}  // namespace

std::span<const std::string_view> heroActions() {
  // The list is built once and kept for the program's life, as the returned span owns nothing and
  // would otherwise dangle.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const NamedHeroAction& action : kHeroActionTable) list.push_back(action.name);
    return list;
  }();
  return names;
}

std::optional<Reply> answerHeroAction(std::string_view action, const boost::json::object& data,
                                      boost::json::object& record, const SampleWorld* tables,
                                      std::int64_t now) {
  // An unknown name falls out of the loop and gives nothing, which differs from a refusal: the
  // caller can tell that the action is not one of these.
  for (const NamedHeroAction& known : kHeroActionTable) {
    if (known.name != action) continue;
    // A full copy, so a handler's half-made changes cannot reach the real record.
    object work = record;
    // Every key an action may touch is made before any is held.
    jsonObject(work, "player");
    jsonList(work, "roles");
    jsonList(work, "iwait");
    jsonObject(work, "hitFateDay");
    jsonObject(work, "feteDay");
    for (const char* kind : {"equip", "item", "fate", "car", "gem"})
      jsonList(jsonObject(work, "ilist"), kind);
    HeroContext context{data, work, tables, now};
    Reply reply = known.answer(context);
    // The reply owns copies of the values it shows, so moving the working copy away does not
    // affect it.
    if (reply.status == 1) record = std::move(work);
    return reply;
  }
  return std::nullopt;
}

std::int64_t vipAllowance(std::string_view setting, std::int64_t vip) {
  // The setting reads "level:amount" parted by "|". With "0:1|3:5|6:10", VIP 3 gets 5, while VIP 4
  // has no entry and gets level 0's amount of 1, not the 5 of the nearest lower level. Without a
  // level 0 entry it gets 0.
  std::optional<std::int64_t> ofLevelZero;
  for (std::string_view entry : heroSplit(setting, '|')) {
    const std::vector<std::string_view> parts = heroSplit(entry, ':');
    if (parts.size() < 2) continue;
    const std::int64_t level = heroNumber(parts[0]);
    // An exact match ends the search at once, and negative amounts count as 0, so callers can
    // subtract from the result without checking its sign.
    if (level == vip) return std::max<std::int64_t>(0, heroNumber(parts[1]));
    if (level == 0) ofLevelZero = std::max<std::int64_t>(0, heroNumber(parts[1]));
  }
  return ofLevelZero.value_or(0);
}

}  // namespace standin
