/*
 * Answers the client's quest requests by checking each against the character's JSON record and the
 * sample world's tables, then changing the record. answerQuestAction finds the handler by name,
 * makes the lists it needs and runs it on a QuestContext; a handler checks first with the helpers
 * above it and replies with status 1 or a refusal code. What a running quest permits comes from
 * the step script of its row, read at the step the record holds. Finished quests leave the task
 * list and live on as bits in a base64 text, which completedQuests reads and completedQuestsText
 * writes.
 */
#include "tools/standin/QuestActions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <variant>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>

#include "tools/standin/BountyActions.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// ---- Reading values ----

// The integer a value holds: a whole number, or text that is one; nothing otherwise.
std::optional<std::int64_t> questNumber(const value& v) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    // An unsigned value above INT64_MAX has no signed equal, so it counts as no number instead of
    // wrapping to a negative id.
    if (v.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v.get_uint64());
  }
  if (v.is_double()) {
    const double d = v.get_double();
    // The bound of 9.0e18 keeps the cast below inside the signed 64-bit range, which ends near
    // 9.22e18. 3.0 is read as 3, while 3.5, infinity and NaN are no numbers.
    if (!std::isfinite(d) || std::fabs(d) >= 9.0e18 || d != std::trunc(d)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    const std::string text(v.get_string());
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would look like a failure here.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must have reached the end of the text, which refuses "7x" and a lone "-".
    // Leading blanks and a plus sign are taken by strtoll itself, so " 7" and "+7" both give 7.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    return parsed;
  }
  return std::nullopt;
}

// A missing key and a value that is no integer both read as 0, so a caller cannot tell them from a
// stored 0. The id lookups below turn 0 away for that reason.
std::int64_t questField(const object& o, std::string_view key) {
  auto found = o.find(key);
  return found == o.end() ? 0 : questNumber(found->value()).value_or(0);
}

// A whole number written in `text`, and nothing else.
std::optional<std::int64_t> questNumberText(std::string_view text) { return questNumber(value(text)); }

// Gives at least one part: an empty text yields one empty part, and "a||b" yields "a", "" and "b".
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> questSplit(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// The view leads into the string held by `o`, so it must not be used after that value is replaced.
// A missing key and a value that is no string both give an empty view.
std::string_view questText(const object& o, std::string_view key) {
  auto found = o.find(key);
  return found != o.end() && found->value().is_string() ? std::string_view(found->value().get_string())
                                                        : std::string_view();
}

// Status 0 carries the code to the client, and it also makes answerQuestAction drop the pushes
// collected so far.
Reply questRefusal(int code) { return Reply{0, value(code)}; }


// ---- The sample world's rows ----

class QuestTables {
 public:
  // The world may be null: each lookup then finds nothing, and the actions that need a row refuse.
  explicit QuestTables(const SampleWorld* world) : world_(world) {}

  // The quest row of `questId`: the first of the groups 1 to 4 that has it.
  const object* quest(std::int64_t questId) const {
    const value* groups = world_ ? world_->table("task") : nullptr;
    // Ids below 1 are turned away before the search, since a row without an "id" reads as 0 and
    // would match a request that names none.
    if (!groups || !groups->is_object() || questId < 1) return nullptr;
    for (const char* group : {"1", "2", "3", "4"}) {
      auto rows = groups->as_object().find(group);
      if (rows == groups->as_object().end() || !rows->value().is_array()) continue;
      for (const value& row : rows->value().as_array()) {
        if (row.is_object() && questField(row.as_object(), "id") == questId) return &row.as_object();
      }
    }
    return nullptr;
  }
  // Every quest row, group by group.
  std::vector<const object*> quests() const {
    std::vector<const object*> rows;
    const value* groups = world_ ? world_->table("task") : nullptr;
    if (!groups || !groups->is_object()) return rows;
    // Keeps the group order of quest(). A quest with rows in two groups comes twice in this list;
    // followersOf drops such repeats.
    for (const char* group : {"1", "2", "3", "4"}) {
      auto found = groups->as_object().find(group);
      if (found == groups->as_object().end() || !found->value().is_array()) continue;
      for (const value& row : found->value().as_array()) {
        if (row.is_object()) rows.push_back(&row.as_object());
      }
    }
    return rows;
  }
  // The row of a plain table whose "id" is `id`.
  const object* row(std::string_view table, std::int64_t id) const {
    const value* rows = world_ ? world_->table(table) : nullptr;
    // 0 stands for no id here, as questField gives it for a missing field; without this test it
    // would match the first row that has no "id".
    if (!rows || !rows->is_array() || id == 0) return nullptr;
    for (const value& r : rows->as_array()) {
      if (r.is_object() && questField(r.as_object(), "id") == id) return &r.as_object();
    }
    return nullptr;
  }
  const SampleWorld* world() const { return world_; }

 private:
  // Borrowed, not owned. The row pointers handed out above lead into the tables it returns, so the
  // world has to outlive both this object and those pointers.
  const SampleWorld* world_;
};

// A quest row's step script ("step", JSON text of {"count", "step": [...]}).
struct QuestScript {
  // Read from the script's own "count", not from the length of `steps`. taskUpdate and
  // taskComplete go by this number while stepAt goes by the list, so the two can differ for a row
  // where they disagree.
  std::int64_t count = 0;
  array steps;

  // Step `index`; null past the list or for an entry that is no object.
  const object* stepAt(std::int64_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= steps.size() || !steps[index].is_object()) return nullptr;
    return &steps[index].as_object();
  }
};

// Gives nothing when the row's "step" text is not a JSON object. An object without a "step" list
// is still a script, one whose stepAt finds no step.
std::optional<QuestScript> questScriptOf(const object& row) {
  boost::system::error_code error;
  const value parsed = boost::json::parse(questText(row, "step"), error);
  if (error || !parsed.is_object()) return std::nullopt;
  QuestScript script;
  script.count = questField(parsed.as_object(), "count");
  auto steps = parsed.as_object().find("step");
  // The list is copied out because `parsed` ends with this function.
  if (steps != parsed.as_object().end() && steps->value().is_array()) script.steps = steps->value().as_array();
  return script;
}

// Null for a step without a "data" object; the checks that use it then treat the step as one that
// permits nothing.
const object* questStepData(const object& step) {
  auto data = step.find("data");
  return data != step.end() && data->value().is_object() ? &data->value().as_object() : nullptr;
}

// ---- The record's quests ----

array& questRecords(object& record) { return jsonList(jsonObject(record, "task"), "tasks"); }

// The pointer leads into the record's task list, so adding or erasing an entry there makes it
// stale. An id below 1 is refused, since an entry without an "id" reads as 0.
object* questRecordById(object& record, std::int64_t userQuestId) {
  if (userQuestId < 1) return nullptr;
  for (value& entry : questRecords(record)) {
    if (entry.is_object() && questField(entry.as_object(), "id") == userQuestId) return &entry.as_object();
  }
  return nullptr;
}

// The value has to be the JSON boolean true: a missing key, a 1 or the text "true" all count as
// not running.
bool questIsRunning(const object& entry) {
  auto running = entry.find("isRun");
  return running != entry.end() && running->value().is_bool() && running->value().get_bool();
}

// Status 2 marks a done quest. The entries taskComplete makes start at 0, and a missing status
// reads as 0 too, so both count as unfinished.
bool questIsDone(const object& entry) { return questField(entry, "status") == 2; }

// A user quest record with its row and script, for the checks below.
struct HeldQuest {
  // Leads into the record's task list and is valid only until that list changes. `row` leads into
  // the world's tables, while `script` is a copy of its own.
  object* entry = nullptr;
  const object* row = nullptr;
  QuestScript script;
};

// The active, unfinished quests of the record with their scripts.
std::vector<HeldQuest> runningQuests(object& record, const QuestTables& tables) {
  std::vector<HeldQuest> held;
  for (value& v : questRecords(record)) {
    if (!v.is_object() || questIsDone(v.as_object()) || !questIsRunning(v.as_object())) continue;
    const object* row = tables.quest(questField(v.as_object(), "tid"));
    // A quest whose row is unknown or whose script cannot be read is left out, so it permits no
    // map, NPC or chapter change in the checks built on this list.
    if (!row) continue;
    std::optional<QuestScript> script = questScriptOf(*row);
    if (!script) continue;
    held.push_back({&v.as_object(), row, std::move(*script)});
  }
  return held;
}

// The current step of a held quest; null past its script.
const object* currentStep(const HeldQuest& quest) { return quest.script.stepAt(questField(*quest.entry, "step")); }

// ---- The completed-quest set ----

constexpr std::string_view kQuestBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::optional<std::vector<unsigned char>> questBase64Decode(std::string_view text) {
  // Base64 comes in groups of four characters, so other lengths are refused. An empty text passes
  // and decodes to no bytes, which is a valid result and not a failure.
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      std::uint32_t sextet = 0;
      if (c == '=') {
        // Padding only at the very end, and only in the last two places.
        if (i + 4 != text.size() || k < 2) return std::nullopt;
        ++padding;
      } else {
        // Once a "=" has been seen no other character may follow in the group: "Ag==" is taken,
        // "Ag=A" is not.
        if (padding > 0) return std::nullopt;
        const std::size_t at = kQuestBase64.find(c);
        if (at == std::string_view::npos) return std::nullopt;
        sextet = static_cast<std::uint32_t>(at);
      }
      // A "=" adds six zero bits, so the bytes stand at the same places in the 24-bit group
      // whether it is padded or not.
      group = group << 6 | sextet;
    }
    bytes.push_back(static_cast<unsigned char>(group >> 16));
    // One "=" leaves two bytes and two leave one. "Ag==" has the sextets 0 and 32, which make the
    // group 0x020000 and so the single byte 2.
    if (padding < 2) bytes.push_back(static_cast<unsigned char>(group >> 8 & 0xff));
    if (padding < 1) bytes.push_back(static_cast<unsigned char>(group & 0xff));
  }
  return bytes;
}

std::string questBase64Encode(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The last group may have one or two bytes. The missing ones stay zero in `group` and show as
    // "=" in the text, the form questBase64Decode expects.
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (left > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (left > 2) group |= bytes[i + 2];
    text += kQuestBase64[group >> 18 & 63];
    text += kQuestBase64[group >> 12 & 63];
    text += left > 1 ? kQuestBase64[group >> 6 & 63] : '=';
    text += left > 2 ? kQuestBase64[group & 63] : '=';
  }
  return text;
}

// ---- The unlock rule, read as the client reads it: clauses joined by "|",
// each a kind and its arguments joined by ":"; the last recognised clause
// decides. A clause without ":" fails, and so does a "level" clause without
// two numbers.

struct UnlockFacts {
  // Both members are references, so the set and the record must outlive the facts. taskActive
  // keeps its set in a local variable for this instead of passing the result of completedQuests
  // straight in.
  const std::set<std::int64_t>& done;
  const object& record;
};

// Adds up all stacks of the item, since one item can lie in several: stacks of 3 and 4 count as 7.
// A record without a bag or item list holds 0.
std::int64_t heldItems(const object& record, std::int64_t itemId) {
  std::int64_t held = 0;
  auto bag = record.find("ilist");
  if (bag == record.end() || !bag->value().is_object()) return 0;
  auto items = bag->value().as_object().find("item");
  if (items == bag->value().as_object().end() || !items->value().is_array()) return 0;
  for (const value& stack : items->value().as_array()) {
    if (stack.is_object() && questField(stack.as_object(), "iid") == itemId) held += questField(stack.as_object(), "count");
  }
  return held;
}

bool ownsEntry(const object& record, std::string_view list, std::string_view key, std::int64_t id) {
  const value* entries = nullptr;
  // The roles lie at the top of the record, while the other lists lie inside "ilist", hence the
  // two ways to find `entries`. A list that is missing or no array owns nothing.
  if (list == "roles") {
    auto found = record.find("roles");
    if (found != record.end()) entries = &found->value();
  } else if (auto bag = record.find("ilist"); bag != record.end() && bag->value().is_object()) {
    auto found = bag->value().as_object().find(list);
    if (found != bag->value().as_object().end()) entries = &found->value();
  }
  if (!entries || !entries->is_array()) return false;
  return std::any_of(entries->as_array().begin(), entries->as_array().end(), [&](const value& entry) {
    return entry.is_object() && questField(entry.as_object(), key) == id;
  });
}

// Whether one clause holds; nothing for a kind the rule does not know.
std::optional<bool> unlockClauseHolds(std::string_view clause, const UnlockFacts& facts) {
  const std::size_t colon = clause.find(':');
  // Without a colon `colon` is npos and substr gives the whole clause, so the kind can still be
  // compared with the known ones.
  const std::string_view kind = clause.substr(0, colon);
  static constexpr std::array<std::string_view, 5> kKinds = {"task", "level", "role", "obj", "equ"};
  const bool known = std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
  // False and nothing differ for questUnlocked: a bare "level" sets the result to false, while an
  // unknown word leaves the result of the clauses before it.
  if (colon == std::string_view::npos) return known ? std::optional<bool>(false) : std::nullopt;
  if (!known) return std::nullopt;
  const std::vector<std::string_view> args = questSplit(clause.substr(colon + 1), ':');
  std::vector<std::int64_t> numbers;
  for (std::string_view arg : args) {
    std::optional<std::int64_t> number = questNumberText(arg);
    // One argument that is no integer fails the whole clause. "task:" fails this way too, because
    // questSplit gives one empty argument for it.
    if (!number) return false;
    numbers.push_back(*number);
  }
  if (kind == "task") {
    // Compared as text with the set's keys: "07" names no quest.
    return std::all_of(args.begin(), args.end(), [&](std::string_view arg) {
      // The dereference holds because the loop above has already returned for an argument that is
      // no number.
      const std::int64_t id = *questNumberText(arg);
      return std::to_string(id) == arg && facts.done.contains(id);
    });
  }
  if (kind == "level") {
    if (numbers.size() < 2) return false;
    auto player = facts.record.find("player");
    const std::int64_t level =
        player != facts.record.end() && player->value().is_object() ? questField(player->value().as_object(), "level") : 0;
    // The lower bound is included and the upper one is not: "level:10:20" holds from level 10 to
    // level 19.
    return numbers[0] <= level && level < numbers[1];
  }
  if (kind == "role") {
    return std::all_of(numbers.begin(), numbers.end(),
                       [&](std::int64_t roleId) { return ownsEntry(facts.record, "roles", "rid", roleId); });
  }
  if (kind == "obj") {
    // The numbers are read in pairs of item and count: "obj:5:3:8:1" needs three of item 5 and one
    // of item 8. The pairs are joined by "and", so the first shortage fails the clause.
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
      if (heldItems(facts.record, numbers[i]) < numbers[i + 1]) return false;
    }
    return true;
  }
  // Of the known kinds only "equ" is left at this point. A kind added to kKinds needs its own
  // branch above, or it would be checked as equipment.
  return std::all_of(numbers.begin(), numbers.end(),
                     [&](std::int64_t equipmentId) { return ownsEntry(facts.record, "equip", "eid", equipmentId); });
}

bool questUnlocked(const object& row, const UnlockFacts& facts) {
  // Starts true, so a row without an unlock text, or with unknown kinds alone, is open.
  bool result = true;
  for (std::string_view clause : questSplit(questText(row, "unlock"), '|')) {
    if (clause.empty()) continue;
    // Each recognised clause overwrites the result instead of being combined with it. With quest 3
    // done and a level of 9, "level:1:5|task:3" ends true, and the same clauses in reverse order
    // end false.
    if (std::optional<bool> holds = unlockClauseHolds(clause, facts)) result = *holds;
  }
  return result;
}

// The quest ids a "task" clause of the row's unlock rule names.
std::vector<std::int64_t> questsNamedByUnlock(const object& row) {
  // Collects the quests a rule mentions without asking whether the rule holds; followersOf uses it
  // to find what a finished quest may lead to. All clauses are read here, not just the deciding
  // one.
  std::vector<std::int64_t> named;
  for (std::string_view clause : questSplit(questText(row, "unlock"), '|')) {
    const std::vector<std::string_view> parts = questSplit(clause, ':');
    if (parts.size() < 2 || parts[0] != "task") continue;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (std::optional<std::int64_t> id = questNumberText(parts[i])) named.push_back(*id);
    }
  }
  return named;
}

// ---- World-map and map-NPC texts ----

// "<chapter>:<map>" entries joined by "|", as chapter -> map; nothing for a
// malformed text or a chapter named twice.
std::optional<std::map<std::int64_t, std::int64_t>> worldMapEntries(std::string_view text) {
  std::map<std::int64_t, std::int64_t> entries;
  // An empty text is a map with no entries, which has to be told from the malformed text that
  // gives nothing.
  if (text.empty()) return entries;
  for (std::string_view entry : questSplit(text, '|')) {
    const std::vector<std::string_view> parts = questSplit(entry, ':');
    if (parts.size() != 2) return std::nullopt;
    std::optional<std::int64_t> chapter = questNumberText(parts[0]);
    std::optional<std::int64_t> map = questNumberText(parts[1]);
    // emplace reports false when the chapter is already there, and that refuses a repeat.
    // "1:101|2:201" gives 1 -> 101 and 2 -> 201, while "1:101|1:102" gives nothing.
    if (!chapter || !map || !entries.emplace(*chapter, *map).second) return std::nullopt;
  }
  return entries;
}

struct MapNpc {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t direction = 0;
  // An entry text that leaves the count out means one placement, so "12:{3, 4}:2" and "12:{3,
  // 4}:2:1" read as equal.
  std::int64_t count = 1;
  // Compares tile, direction and count together. mapUpdate relies on this to see a change in one
  // of them when it compares whole maps.
  bool operator==(const MapNpc&) const = default;
};
using MapNpcs = std::map<std::int64_t, MapNpc>;  // NPC id -> placement

// A tile "{x, y}" of whole numbers.
std::optional<std::pair<std::int64_t, std::int64_t>> questTile(std::string_view text) {
  // The shortest tile, "{0,0}", has five characters; the length test also keeps front and back
  // from being called on an empty view.
  if (text.size() < 5 || text.front() != '{' || text.back() != '}') return std::nullopt;
  const std::vector<std::string_view> parts = questSplit(text.substr(1, text.size() - 2), ',');
  if (parts.size() != 2) return std::nullopt;
  std::array<std::int64_t, 2> values{};
  for (std::size_t i = 0; i < 2; ++i) {
    // Blanks are cut at both ends, as "{3, 4}" splits into "3" and " 4". A blank before the
    // closing brace would otherwise fail, since questNumber takes no trailing characters.
    std::string_view part = parts[i];
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    std::optional<std::int64_t> number = questNumberText(part);
    if (!number || *number < -100000 || *number > 100000) return std::nullopt;
    values[i] = *number;
  }
  return std::make_pair(values[0], values[1]);
}

// "<npc>:<tile>:<direction>[:<count>]" entries joined by "|"; nothing for a
// malformed text, an NPC without a row or an NPC named twice.
std::optional<MapNpcs> mapNpcsOf(std::string_view text, const QuestTables& tables) {
  MapNpcs npcs;
  if (text.empty()) return npcs;
  for (std::string_view entry : questSplit(text, '|')) {
    const std::vector<std::string_view> parts = questSplit(entry, ':');
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    std::optional<std::int64_t> npcId = questNumberText(parts[0]);
    std::optional<std::pair<std::int64_t, std::int64_t>> tile = questTile(parts[1]);
    std::optional<std::int64_t> direction = questNumberText(parts[2]);
    std::optional<std::int64_t> count = parts.size() == 4 ? questNumberText(parts[3]) : std::optional<std::int64_t>(1);
    // The order of the tests matters: `npcId` and `count` are dereferenced only after the tests
    // that they hold a number.
    if (!npcId || !tables.row("npc", *npcId) || !tile || !direction || !count || *count < 1 || *count > 1000) {
      return std::nullopt;
    }
    if (!npcs.emplace(*npcId, MapNpc{tile->first, tile->second, *direction, *count}).second) return std::nullopt;
  }
  return npcs;
}

// ---- The actions ----

struct QuestContext {
  // The context lives for one request and owns nothing. `pushes` is the local list of
  // answerQuestAction, which passes it on only after a success.
  const object& data;
  object& record;
  const QuestTables& tables;
  std::vector<ActionPush>& pushes;

  object& player() { return jsonObject(record, "player"); }
  std::int64_t arg(std::string_view key) const { return questField(data, key); }
};

// The user quest record the request names, with its row; a refusal when
// there is none, or when it is done already.
std::variant<HeldQuest, Reply> namedQuest(QuestContext& c) {
  // The request names the user quest id of the held entry, not the quest's row id; the row is then
  // found through the entry's "tid". An entry whose row does not exist is refused like one that is
  // not held.
  object* entry = questRecordById(c.record, c.arg("id"));
  const object* row = entry ? c.tables.quest(questField(*entry, "tid")) : nullptr;
  if (!row) return questRefusal(kErrorNoQuest);
  if (questIsDone(*entry)) return questRefusal(kErrorQuestDone);
  std::optional<QuestScript> script = questScriptOf(*row);
  // An unreadable script becomes an empty one with count 0 instead of a refusal, so taskActive can
  // still start the quest, while taskComplete refuses a count below 1.
  return HeldQuest{entry, row, script ? std::move(*script) : QuestScript{}};
}

Reply taskActive(QuestContext& c) {
  auto named = namedQuest(c);
  if (Reply* refused = std::get_if<Reply>(&named)) return *refused;
  HeldQuest& quest = std::get<HeldQuest>(named);
  const std::set<std::int64_t> done = completedQuests(c.record);
  // The rule is tested when the quest is started, not when it is handed out: followersOf goes by
  // the quests a rule names, so a held quest can still be locked.
  if (!questUnlocked(*quest.row, UnlockFacts{done, c.record})) return questRefusal(kErrorQuestLocked);
  (*quest.entry)["isRun"] = true;
  return Reply{1, std::nullopt, object{{"id", c.arg("id")}}};
}

Reply taskUpdate(QuestContext& c) {
  auto named = namedQuest(c);
  if (Reply* refused = std::get_if<Reply>(&named)) return *refused;
  HeldQuest& quest = std::get<HeldQuest>(named);
  const std::int64_t step = c.arg("step");
  // One step on, and never onto the end: the last step's end completes the quest.
  if (!questIsRunning(*quest.entry) || step != questField(*quest.entry, "step") + 1 || step >= quest.script.count) {
    return questRefusal(kErrorQuestStep);
  }
  (*quest.entry)["step"] = step;
  return Reply{1, std::nullopt, object{{"id", c.arg("id")}, {"step", step}}};
}

// The quests that follow a done one: its "nextId" (branch and hidden
// quests), then every main, branch or hidden quest whose unlock rule names
// it; none that the record holds or has done.
std::vector<std::int64_t> followersOf(const object& row, const QuestTables& tables, object& record,
                                      const std::set<std::int64_t>& done) {
  const std::int64_t questId = questField(row, "id");
  std::vector<std::int64_t> followers;
  const std::int64_t type = questField(row, "type");
  // A "nextId" is followed without looking at the unlock rule of the quest it names.
  if ((type == 2 || type == 4) && questField(row, "nextId") > 0) followers.push_back(questField(row, "nextId"));
  for (const object* candidate : tables.quests()) {
    const std::int64_t candidateType = questField(*candidate, "type");
    // Type 3 is a bounty, which is handed out by the board and not as the follower of another
    // quest.
    if (candidateType == 3) continue;
    std::vector<std::int64_t> named = questsNamedByUnlock(*candidate);
    if (std::find(named.begin(), named.end(), questId) != named.end()) followers.push_back(questField(*candidate, "id"));
  }
  std::vector<std::int64_t> fresh;
  for (std::int64_t follower : followers) {
    // Drops the quest itself, an id without a row, such as a "nextId" that leads nowhere, and what
    // is done already.
    if (follower == questId || !tables.quest(follower) || done.contains(follower)) continue;
    // A quest can be named by "nextId" and by its own unlock rule at once; without this test it
    // would be handed out twice under two user quest ids.
    if (std::find(fresh.begin(), fresh.end(), follower) != fresh.end()) continue;
    // The held quests are compared by "tid", the row id, because their "id" is a user quest id
    // from another number range.
    const array& held = questRecords(record);
    if (std::any_of(held.begin(), held.end(), [follower](const value& entry) {
          return entry.is_object() && questField(entry.as_object(), "tid") == follower;
        })) {
      continue;
    }
    fresh.push_back(follower);
  }
  return fresh;
}

// The record keeps the last user quest id handed out ("questSerial"), so
// that an id never comes back after its quest has left the list.
void noteUserQuestIds(object& record) {
  // Takes the largest of the stored serial, the board's last id and the ids in the list. With 7, 9
  // and 8 the serial becomes 9 and the next id is 10. It never lowers the serial, so calling it
  // again does no harm.
  std::int64_t largest = questField(record, "questSerial");
  // The bounty board hands out user quest ids too.
  if (auto board = record.find("bfTask"); board != record.end() && board->value().is_object()) {
    largest = std::max(largest, questField(board->value().as_object(), "lastId"));
  }
  for (const value& entry : questRecords(record)) {
    if (entry.is_object()) largest = std::max(largest, questField(entry.as_object(), "id"));
  }
  record["questSerial"] = largest;
}
// Stores the new id before it is returned, so two calls in a row differ even when the first id has
// not yet been put into the list.
std::int64_t nextUserQuestId(object& record) {
  noteUserQuestIds(record);
  const std::int64_t next = questField(record, "questSerial") + 1;
  record["questSerial"] = next;
  return next;
}

Reply taskComplete(QuestContext& c) {
  auto named = namedQuest(c);
  if (Reply* refused = std::get_if<Reply>(&named)) return *refused;
  HeldQuest& quest = std::get<HeldQuest>(named);
  // The quest must stand on its last step, whose index is count - 1: with a count of 4 that is
  // step 3, the furthest taskUpdate goes.
  if (!questIsRunning(*quest.entry) || quest.script.count < 1 ||
      questField(*quest.entry, "step") != quest.script.count - 1) {
    return questRefusal(kErrorQuestStep);
  }
  const std::int64_t questId = questField(*quest.row, "id");
  const std::int64_t type = questField(*quest.row, "type");
  // Kept as a value, like the quest id and type above, because the entry is erased further down
  // and `quest.entry` must not be read after that.
  const std::int64_t userQuestId = c.arg("id");

  // The reward of the quest's own row; a bounty's is the "bf_task" row of
  // the quality it was offered at, and only a bounty taken on the board ends.
  std::int64_t rewardId = questField(*quest.row, "rid");
  if (type == 3) {
    std::optional<std::int64_t> bounty = completeBountyQuest(c.record, questId, c.tables.world());
    if (!bounty) return questRefusal(kErrorNoQuest);
    rewardId = *bounty;
  }
  object answer;
  array goods;
  // A reward id of 0 means no reward: the quest still ends, and the answer carries an empty list
  // of goods.
  if (rewardId > 0) {
    const object* reward = c.tables.row("reward", rewardId);
    if (!reward) return questRefusal(kErrorBadRequest);
    boost::system::error_code error;
    value parsed = boost::json::parse(questText(*reward, "reward"), error);
    if (error || !parsed.is_array()) return questRefusal(kErrorBadRequest);
    goods = parsed.as_array();
    // Counted before the goods go in, since bagHoldsGrant needs the number from before the grant
    // to compare with the bag as it is after it.
    const std::int64_t inUse = bagEntriesInUse(c.record);
    if (!grantRewardGoods(c.record, c.tables.world(), goods, answer)) return questRefusal(kErrorBadRequest);
    // The reward must fit the bag: the quest stays to hand in once it does.
    if (!bagHoldsGrant(c.record, inUse)) return questRefusal(kErrorBagFull);
  }
  answer["rwitems"] = goods;

  // Has to come before the erase. If the finished quest has the largest id, say 12 with a serial
  // still at 0, erasing it first would lose that number and a follower could be given an id used
  // before.
  noteUserQuestIds(c.record);
  std::set<std::int64_t> done = completedQuests(c.record);
  array& records = questRecords(c.record);
  // Erasing moves the entries behind it, so pointers into the list, `quest.entry` among them, are
  // stale from here on. `quest.row` leads into the world's tables and stays good.
  records.erase(std::remove_if(records.begin(), records.end(),
                               [userQuestId](const value& entry) {
                                 return entry.is_object() && questField(entry.as_object(), "id") == userQuestId;
                               }),
                records.end());
  // A bounty's end is the board's to keep (its offer is done), not the set's.
  if (type != 3 && questId <= kMostQuestId) {
    // Added before followersOf runs, which takes this set as the quests that are done. The stored
    // text is then written anew from the whole set.
    done.insert(questId);
    jsonObject(c.record, "task")["taskIds"] = completedQuestsText(done);
  }

  array pushed;
  // The followers are worked out in full before the first one is stored, so the entries added in
  // the loop do not affect the choice.
  for (std::int64_t follower : followersOf(*quest.row, c.tables, c.record, done)) {
    // "id" is the new user quest id and "tid" the quest's row. The entry starts at step 0 and not
    // running, so it waits for taskActive.
    object entry{{"id", nextUserQuestId(c.record)}, {"tid", follower}, {"step", 0}, {"status", 0}, {"isRun", false}};
    // The record and the push get the same entry, so the client learns the very id that later
    // requests must name. All followers go out in one push.
    questRecords(c.record).push_back(entry);
    pushed.push_back(std::move(entry));
  }
  if (!pushed.empty()) c.pushes.push_back({"taskPush", std::move(pushed)});
  return Reply{1, std::nullopt, std::move(answer)};
}

// Whether the quest `questId` is done, or held active at its last step (the
// client reports a chapter's end, or opens its map, before it reports the
// quest done).
bool questDoneOrEnding(QuestContext& c, std::int64_t questId, const std::set<std::int64_t>& done) {
  if (done.contains(questId)) return true;
  for (const HeldQuest& quest : runningQuests(c.record, c.tables)) {
    // The count must be above 0, or a script with no steps would ask for step -1. Only running
    // quests are looked at, so a held quest that was never started does not count as ending.
    if (questField(*quest.entry, "tid") == questId && quest.script.count > 0 &&
        questField(*quest.entry, "step") == quest.script.count - 1) {
      return true;
    }
  }
  return false;
}

Reply chapterComplete(QuestContext& c) {
  // The chapter comes from the record and not from the request, so a client cannot end a chapter
  // other than its current one.
  const std::int64_t chapterId = questField(c.player(), "chapter");
  const object* chapter = c.tables.row("chapter", chapterId);
  if (!chapter) return questRefusal(kErrorChapterNotDone);
  const std::set<std::int64_t> done = completedQuests(c.record);
  if (!questDoneOrEnding(c, questField(*chapter, "endTid"), done)) return questRefusal(kErrorChapterNotDone);
  // The story goes on only into a chapter that a quest starts: the chapter
  // challenge's later chapters have rows for their names alone, and the
  // story's last chapter stays current.
  const object* next = c.tables.row("chapter", chapterId + 1);
  // From chapter 3 the player moves to 4 if that row exists and its "startTid" has a quest row.
  // Otherwise the reply still has status 1 and reports 3 again.
  if (next && c.tables.quest(questField(*next, "startTid"))) c.player()["chapter"] = chapterId + 1;
  return Reply{1, std::nullopt, object{{"chapter", questField(c.player(), "chapter")}}};
}

Reply worldMap(QuestContext& c) {
  auto text = c.data.find("data");
  if (text == c.data.end() || !text->value().is_string()) return questRefusal(kErrorBadRequest);
  const std::string_view wanted = text->value().get_string();
  std::optional<std::map<std::int64_t, std::int64_t>> entries = worldMapEntries(wanted);
  if (!entries) return questRefusal(kErrorBadRequest);
  // A stored text that is missing or malformed counts as an empty map, so each entry sent is then
  // a new one.
  const std::map<std::int64_t, std::int64_t> stored =
      worldMapEntries(questText(c.player(), "wMap")).value_or(std::map<std::int64_t, std::int64_t>{});

  // The one entry that differs from the stored map; every other stays.
  std::optional<std::pair<std::int64_t, std::int64_t>> opened;
  // The client sends the whole map text, not the change, so the change is found by comparing. With
  // "1:101" stored, "1:101|2:201" opens map 201 of chapter 2. A new map for a stored chapter
  // counts as a change too.
  for (const auto& [chapter, map] : *entries) {
    auto before = stored.find(chapter);
    if (before != stored.end() && before->second == map) continue;
    if (opened) return questRefusal(kErrorMapNotOpened);
    opened = std::make_pair(chapter, map);
  }
  // A chapter that is stored but no longer sent would be lost when the text is replaced, so the
  // request is refused.
  for (const auto& [chapter, map] : stored) {
    if (!entries->contains(chapter)) return questRefusal(kErrorMapNotOpened);
  }
  // With no difference there is nothing to permit, and a client that sends its map again is
  // answered with success.
  if (opened) {
    // Opened by the running step, or by the chapter's first quest at its end.
    bool allowed = false;
    for (const HeldQuest& quest : runningQuests(c.record, c.tables)) {
      const object* step = currentStep(quest);
      const object* data = step ? questStepData(*step) : nullptr;
      const std::int64_t action = step ? questField(*step, "action") : 0;
      // Steps of action 12 and 13 open a map, and both the chapter "cid" and the map "mid" must
      // match the new entry. The results are collected over all running quests, so one match is
      // enough.
      allowed |= (action == 12 || action == 13) && data && questField(*data, "cid") == opened->first &&
                 questField(*data, "mid") == opened->second;
    }
    const object* chapter = c.tables.row("chapter", questField(c.player(), "chapter"));
    // This second way is open only for the current chapter and the map its own row names; another
    // chapter needs a running step.
    if (chapter && questField(*chapter, "id") == opened->first && questField(*chapter, "mid") == opened->second) {
      allowed |= questDoneOrEnding(c, questField(*chapter, "startTid"), completedQuests(c.record));
    }
    // Even a permitted entry needs a chapter row and a map row, so that the record never gets a
    // map from here that the tables lack.
    if (!allowed || !c.tables.row("chapter", opened->first) || !c.tables.row("map", opened->second)) {
      return questRefusal(kErrorMapNotOpened);
    }
  }
  c.player()["wMap"] = wanted;
  return Reply{1, std::nullopt, object{{"data", wanted}}};
}

// The NPC text of one map after a quest step puts NPC `npcId` there (or
// counts it up) at `tile` facing `direction`.
MapNpcs withNpcAdded(MapNpcs npcs, std::int64_t npcId, std::pair<std::int64_t, std::int64_t> tile,
                     std::int64_t direction) {
  // An NPC not yet on the map goes from 0 to one placement; one with a count of 2 goes to 3, and
  // all of it moves to the new tile and direction. The map is passed by value, so the caller's
  // stays as it was.
  std::int64_t placements = 0;
  if (auto found = npcs.find(npcId); found != npcs.end()) placements = found->second.count;
  npcs[npcId] = MapNpc{tile.first, tile.second, direction, placements + 1};
  return npcs;
}
// ... or takes one placement of it away (the entry goes at none).
MapNpcs withNpcRemoved(MapNpcs npcs, std::int64_t npcId) {
  // An NPC that is not there leaves the map as it is. A count of 2 drops to 1, and a count of 1
  // removes the entry, since mapNpcsOf refuses a text with a count of 0.
  if (auto found = npcs.find(npcId); found != npcs.end()) {
    if (--found->second.count < 1) npcs.erase(found);
  }
  return npcs;
}

Reply mapUpdate(QuestContext& c) {
  const std::int64_t mapId = c.arg("mid");
  auto text = c.data.find("data");
  if (!c.tables.row("map", mapId) || text == c.data.end() || !text->value().is_string()) {
    return questRefusal(kErrorBadRequest);
  }
  const std::string_view wanted = text->value().get_string();
  std::optional<MapNpcs> npcs = mapNpcsOf(wanted, c.tables);
  if (!npcs) return questRefusal(kErrorBadRequest);

  array& maps = jsonList(c.record, "map");
  value* entry = nullptr;
  for (value& m : maps) {
    // The loop does not stop at a match, so the last entry for the map is the one used;
    // questPlacedNpcs chooses the same one.
    if (m.is_object() && questField(m.as_object(), "mid") == mapId) entry = &m;
  }
  const MapNpcs stored =
      entry ? mapNpcsOf(questText(entry->as_object(), "data"), c.tables).value_or(MapNpcs{}) : MapNpcs{};

  // Sending the stored placements again is permitted without a quest. The parsed maps are
  // compared, so another order of the entries makes no difference.
  bool allowed = *npcs == stored;
  for (const HeldQuest& quest : runningQuests(c.record, c.tables)) {
    const object* step = currentStep(quest);
    const object* data = step ? questStepData(*step) : nullptr;
    if (!data || questField(*data, "mapId") != mapId) continue;
    const std::int64_t action = questField(*step, "action");
    const std::int64_t npcId = questField(*data, "npcId");
    // Action 6 takes an NPC away, 4 puts one there and 5 permits either, one change per request.
    // The whole map must equal the expected result, so a change to another NPC in the same text is
    // refused.
    if (action == 5 || action == 6) allowed |= *npcs == withNpcRemoved(stored, npcId);
    if (action == 4 || action == 5) {
      if (auto tile = questTile(questText(*data, "point"))) {
        allowed |= *npcs == withNpcAdded(stored, npcId, *tile, questField(*data, "direction"));
      }
    }
  }
  if (!allowed) return questRefusal(kErrorNpcNotPlaced);
  if (entry) {
    entry->as_object()["data"] = wanted;
  } else {
    maps.push_back(object{{"mid", mapId}, {"data", wanted}});
  }
  return Reply{1, std::nullopt, object{{"mid", mapId}, {"data", wanted}}};
}

// Whether the character has reached an unlock step (action 8) granting
// function `functionId`: in a done quest, or in a held one at or past it.
bool functionGranted(QuestContext& c, std::int64_t functionId) {
  const std::set<std::int64_t> done = completedQuests(c.record);
  auto grantsAt = [functionId](const QuestScript& script, std::int64_t reached) {
    // `reached` is included, so a running quest already has the function of the step it stands on.
    // With -1 the loop does not run and nothing is granted.
    for (std::int64_t i = 0; i <= reached; ++i) {
      const object* step = script.stepAt(i);
      const object* data = step ? questStepData(*step) : nullptr;
      if (data && questField(*step, "action") == 8 && questField(*data, "unlockID") == functionId) return true;
    }
    return false;
  };
  for (std::int64_t questId : done) {
    const object* row = c.tables.quest(questId);
    std::optional<QuestScript> script = row ? questScriptOf(*row) : std::nullopt;
    // A done quest has passed its whole script, so the search goes to the last entry of the list,
    // whatever the script's "count" says.
    if (script && grantsAt(*script, static_cast<std::int64_t>(script->steps.size()) - 1)) return true;
  }
  for (const value& entry : questRecords(c.record)) {
    if (!entry.is_object()) continue;
    const object* row = c.tables.quest(questField(entry.as_object(), "tid"));
    std::optional<QuestScript> script = row ? questScriptOf(*row) : std::nullopt;
    if (!script) continue;
    // An entry marked done counts its whole script, a running one up to its step, and one not
    // started gets -1, which grants nothing.
    const std::int64_t reached = questIsDone(entry.as_object())
                                     ? static_cast<std::int64_t>(script->steps.size()) - 1
                                     : questIsRunning(entry.as_object()) ? questField(entry.as_object(), "step") : -1;
    if (grantsAt(*script, reached)) return true;
  }
  return false;
}

Reply funcsUpdate(QuestContext& c) {
  auto sent = c.data.find("funcs");
  std::optional<std::int64_t> number = sent == c.data.end() ? std::nullopt : questNumber(sent->value());
  // The mask travels as a signed 32-bit number; its unsigned form is taken too.
  if (!number || *number < INT32_MIN || *number > static_cast<std::int64_t>(UINT32_MAX)) {
    return questRefusal(kErrorBadRequest);
  }
  // Both forms of a number end in the same bits: -2147483648 and 2147483648 each give a mask with
  // bit 31 alone.
  const auto mask = static_cast<std::uint32_t>(*number);
  const auto held = static_cast<std::uint32_t>(questField(c.player(), "funcs"));
  // The client sends all its functions, so each bit held so far must still be set; a request that
  // drops one is refused.
  if ((mask & held) != held) return questRefusal(kErrorBadRequest);
  // With 6 held and 14 sent the new bit is 8, which is function 3. Only new functions need a quest
  // that grants them; those held are not checked again.
  const std::uint32_t added = mask & ~held;
  if (added & 1u) return questRefusal(kErrorFunctionLocked);  // functions are 1 to 31
  for (std::int64_t function = 1; function < 32; ++function) {
    if ((added >> function & 1u) && !functionGranted(c, function)) return questRefusal(kErrorFunctionLocked);
  }
  // Stored in the signed form, so a mask with bit 31 is negative in the record. The unsigned cast
  // of `held` above brings the same bits back.
  c.player()["funcs"] = static_cast<std::int32_t>(mask);
  return Reply{1, std::nullopt, object{{"funcs", static_cast<std::int32_t>(mask)}}};
}

using QuestAction = Reply (*)(QuestContext&);

// Built on the first call and kept for the program's life. The keys view string literals, so they
// stay valid. A new action needs only an entry here to be both listed and answered.
const std::map<std::string_view, QuestAction>& questActionTable() {
  static const std::map<std::string_view, QuestAction> table{
      {"taskActive", taskActive},   {"taskUpdate", taskUpdate},   {"taskComplete", taskComplete},
      {"chapterComplete", chapterComplete}, {"worldMap", worldMap}, {"mapUpdate", mapUpdate},
      {"funcsUpdate", funcsUpdate},
  };
  return table;
}

}  // namespace

std::span<const std::string_view> questActions() {
  // Static because the span returned is only a view of this list. The names come in the sorted
  // order of the action table.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list;
    for (const auto& [name, action] : questActionTable()) list.push_back(name);
    return list;
  }();
  return names;
}

std::optional<Reply> answerQuestAction(std::string_view action, const boost::json::object& data,
                                       boost::json::object& record, const SampleWorld* tables,
                                       std::vector<ActionPush>& pushes) {
  auto found = questActionTable().find(action);
  // An action of another kind gives nothing, not a refusal, and returns before the record is
  // touched.
  if (found == questActionTable().end()) return std::nullopt;
  // Every list an action may touch is made first, so that no key is added
  // to the record while an action holds a reference into it.
  jsonObject(record, "player");
  questRecords(record);
  jsonList(record, "map");
  // A serial that exists must be kept: setting it to 0 again could hand out the ids of quests that
  // have left the list.
  if (!record.contains("questSerial")) record["questSerial"] = 0;
  for (const char* kind : {"equip", "item", "fate", "car"}) jsonList(jsonObject(record, "ilist"), kind);
  QuestTables rows(tables);
  // Collected apart from the caller's list, so an action that refuses after adding a push leaves
  // `pushes` as it was.
  std::vector<ActionPush> made;
  QuestContext context{data, record, rows, made};
  Reply reply = found->second(context);
  if (reply.status == 1) {
    for (ActionPush& push : made) pushes.push_back(std::move(push));
  }
  return reply;
}

std::vector<QuestBattleStep> runningQuestBattles(const boost::json::object& record, const SampleWorld* tables,
                                                 std::int64_t fightId) {
  // A step of action 10 fights the battle of its "fid" (action 11, a battle
  // of the quest's own making, is no fight row's).
  constexpr std::int64_t kBattleStep = 10;
  std::vector<QuestBattleStep> steps;
  // The record is const here, so the list is looked up by hand: runningQuests goes through
  // questRecords, which needs a record it may change. A missing list means no battles.
  auto task = record.find("task");
  if (task == record.end() || !task->value().is_object()) return steps;
  auto tasks = task->value().as_object().find("tasks");
  if (tasks == task->value().as_object().end() || !tasks->value().is_array()) return steps;
  const QuestTables rows(tables);
  for (const value& v : tasks->value().as_array()) {
    if (!v.is_object() || questIsDone(v.as_object()) || !questIsRunning(v.as_object())) continue;
    const object* row = rows.quest(questField(v.as_object(), "tid"));
    std::optional<QuestScript> script = row ? questScriptOf(*row) : std::nullopt;
    const std::int64_t at = questField(v.as_object(), "step");
    const object* step = script ? script->stepAt(at) : nullptr;
    const object* data = step ? questStepData(*step) : nullptr;
    if (data && questField(*step, "action") == kBattleStep && questField(*data, "fid") == fightId) {
      // Holds the user quest id, not the row id, with the step the quest stands on, the same pair
      // taskUpdate works with.
      steps.push_back({questField(v.as_object(), "id"), at});
    }
  }
  return steps;
}

std::vector<std::int64_t> questPlacedNpcs(const boost::json::object& record, const SampleWorld* tables,
                                          std::int64_t mapId) {
  std::vector<std::int64_t> npcs;
  auto maps = record.find("map");
  if (maps == record.end() || !maps->value().is_array()) return npcs;
  const QuestTables rows(tables);
  for (const value& m : maps->value().as_array()) {
    if (!m.is_object() || questField(m.as_object(), "mid") != mapId) continue;
    // A later entry for the same map replaces an earlier one, as in mapUpdate. If the last one is
    // malformed the result is empty and not that of the entry before it.
    npcs.clear();
    if (std::optional<MapNpcs> placed = mapNpcsOf(questText(m.as_object(), "data"), rows)) {
      // Each NPC is given once, whatever its count, in rising order of its id.
      for (const auto& [npcId, placement] : *placed) npcs.push_back(npcId);
    }
  }
  return npcs;
}

std::set<std::int64_t> completedQuests(const boost::json::object& record) {
  std::set<std::int64_t> quests;
  auto task = record.find("task");
  if (task == record.end() || !task->value().is_object()) return quests;
  auto ids = task->value().as_object().find("taskIds");
  if (ids == task->value().as_object().end() || !ids->value().is_string()) return quests;
  std::optional<std::vector<unsigned char>> bytes = questBase64Decode(ids->value().get_string());
  // The bytes are read as whole 32-bit words. A text that does not decode, or leaves a part of a
  // word, counts as no quest done.
  if (!bytes || bytes->size() % 4 != 0) return quests;
  for (std::size_t word = 0; word < bytes->size() / 4; ++word) {
    // The lowest byte of a word comes first. The bytes 2, 0, 0, 0, as text "AgAAAA==", give the
    // word 2, so bit 1 is set and quest 1 is done.
    const std::uint32_t bits = std::uint32_t{(*bytes)[word * 4]} | std::uint32_t{(*bytes)[word * 4 + 1]} << 8 |
                               std::uint32_t{(*bytes)[word * 4 + 2]} << 16 |
                               std::uint32_t{(*bytes)[word * 4 + 3]} << 24;
    for (int bit = 0; bit < 32; ++bit) {
      // Quest ids start at bit 0 of the first word: bit 13 of word 1 is quest 1 * 32 + 13 = 45.
      if (bits >> bit & 1u) quests.insert(static_cast<std::int64_t>(word) * 32 + bit);
    }
  }
  return quests;
}

std::string completedQuestsText(const std::set<std::int64_t>& quests) {
  std::vector<unsigned char> bytes;
  for (std::int64_t quest : quests) {
    // An id outside 0 to kMostQuestId is left out. The limit also bounds the length of the text,
    // since one large id would need zero bytes for all the ids below it.
    if (quest < 0 || quest > kMostQuestId) continue;
    const std::size_t word = static_cast<std::size_t>(quest / 32);
    // Grows by whole words, because completedQuests refuses a length that is no multiple of four.
    // An empty set gives an empty text, which is read back as an empty set.
    if (bytes.size() < (word + 1) * 4) bytes.resize((word + 1) * 4, 0);
    // For quest 45 the word is 1, the byte is 4 + 13 / 8 = 5 and the bit is 45 % 8 = 5, so byte 5
    // gets the value 32. This is the place where completedQuests looks for it.
    bytes[word * 4 + static_cast<std::size_t>(quest % 32 / 8)] |= static_cast<unsigned char>(1u << (quest % 8));
  }
  return questBase64Encode(bytes);
}

}  // namespace standin
