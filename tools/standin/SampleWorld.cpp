/*
 * Loads the static tables into memory and answers lookups on them. kTables drives the loading:
 * each entry names a file and the form its JSON must have, and load stops at the first file that
 * fails, so a caller gets a world with every table or none. Since the forms are checked there, the
 * lookups only need to handle absent tables and rows. They return pointers into the world's own
 * tables, which are valid only as long as those tables are.
 */
#include "tools/standin/SampleWorld.h"

#include <array>
#include <utility>

#include <boost/json/parse.hpp>

#include "tools/standin/RecordJson.h"
#include "tools/standin/StandinFiles.h"

namespace standin {

namespace buildpaths {
// The source tree's sample world (tools/standin/CMakeLists.txt, vx_build_paths).
extern const char* const kWorldDir;
}  // namespace buildpaths

namespace {

constexpr TableForm kPlain = TableForm::kPlain;
constexpr TableForm kGrouped = TableForm::kGrouped;

// A new table needs an entry here, a larger array size and a file of the same name in the world
// folder, or load fails. The key field is what rowsFault demands of every row, so "direct_shop"
// rows must hold "iid" and need no "id".
constexpr std::array<TableInfo, 60> kTables{{
    {"role", kPlain, "id"},
    {"role_level", kGrouped, "level"},
    {"role_exp", kPlain, "level"},
    {"fate", kPlain, "id"},
    {"fate_rate", kPlain, "id"},
    {"fate_cost", kPlain, "id"},
    {"fate_level", kGrouped, "level"},
    {"arm", kPlain, "id"},
    {"arm_exp", kPlain, "level"},
    {"arm_level", kGrouped, "level"},
    {"skill", kPlain, "id"},
    {"sk_state", kPlain, "id"},
    {"state", kPlain, "id"},
    {"equip", kPlain, "id"},
    {"eq_level", kGrouped, "level"},
    {"eq_set", kPlain, "id"},
    {"str_eq", kPlain, "level"},
    {"str_move", kPlain, "level"},
    {"item", kPlain, "id"},
    {"fusion", kPlain, "id"},
    {"reward", kPlain, "id"},
    {"monster", kPlain, "id"},
    {"monster_level", kGrouped, "level"},
    {"npc", kPlain, "id"},
    {"car", kPlain, "id"},
    {"map", kPlain, "id"},
    {"stage", kPlain, "id"},
    {"fight", kPlain, "id"},
    {"position", kPlain, "id"},
    {"pos_level", kGrouped, "level"},
    {"task", kGrouped, "id"},
    {"daily", kGrouped, "id"},
    {"shop", kPlain, "id"},
    {"direct_shop", kPlain, "iid"},
    {"rule", kPlain, "id"},
    {"mine_rate", kPlain, "id"},
    {"bf_task", kPlain, "id"},
    {"chapter", kPlain, "id"},
    {"fete_rate", kPlain, "id"},
    {"setting", TableForm::kSetting, ""},
    {"tbox", kPlain, "id"},
    {"deep_box", kPlain, "id"},
    {"deep_pos", kPlain, "id"},
    {"deep_guard", kPlain, "id"},
    {"buff", kPlain, "id"},
    {"ally_level", kPlain, "id"},
    {"ally_right", kPlain, "id"},
    {"names", kPlain, "id"},
    {"intro", kPlain, "id"},
    {"error", kPlain, "id"},
    {"boss_level", kPlain, "id"},
    {"ally_grave", kPlain, "id"},
    {"tips", kGrouped, "stype"},
    {"achi_day", kPlain, "id"},
    {"achi_eternal", kPlain, "id"},
    {"funcs", kPlain, "id"},
    {"gem", kPlain, "id"},
    {"gem_level", kGrouped, "level"},
    {"gem_up_rate", kPlain, "id"},
    {"gem_shop", kPlain, "id"},
}};

// Why `rows` is not an array of objects that each hold `keyField`, or empty.
std::string rowsFault(const boost::json::value& rows, std::string_view keyField) {
  if (!rows.is_array()) {
    return "rows are not an array";
  }
  std::size_t index = 0;
  for (const auto& row : rows.get_array()) {
    if (!row.is_object()) {
      return "row " + std::to_string(index) + " is not an object";
    }
    // Text is accepted as a key beside numbers because row() compares through jsonField, which
    // reads "7" and 7 alike. Duplicate keys are not reported; row() returns the first match.
    const auto* key = row.get_object().if_contains(keyField);
    if (!key || !(key->is_number() || key->is_string())) {
      return "row " + std::to_string(index) + " has no \"" + std::string(keyField) + "\"";
    }
    ++index;
  }
  return {};
}

// Why `json` is not in the form of `table`, or empty.
std::string formFault(const TableInfo& table, const boost::json::value& json) {
  switch (table.form) {
    case TableForm::kPlain:
      return rowsFault(json, table.keyField);
    case TableForm::kGrouped: {
      if (!json.is_object()) {
        return "not an object of groups";
      }
      // Each group is checked as a plain table of its own, and the group's name is put before the
      // fault so that the row number, which restarts at 0 in each group, can be located.
      for (const auto& [group, rows] : json.get_object()) {
        std::string fault = rowsFault(rows, table.keyField);
        if (!fault.empty()) {
          return "group \"" + std::string(group) + "\": " + fault;
        }
      }
      return {};
    }
    case TableForm::kSetting: {
      if (!json.is_array()) {
        return "not an array";
      }
      std::size_t index = 0;
      for (const auto& entry : json.get_array()) {
        const auto* object = entry.if_object();
        const auto* key = object ? object->if_contains("key") : nullptr;
        // The key must be text because setting() compares it as text; the value may be of any
        // type, null included, as only its presence is checked.
        if (!key || !key->is_string() || !object->contains("value")) {
          return "entry " + std::to_string(index) + " is not {\"key\": text, \"value\": ...}";
        }
        ++index;
      }
      return {};
    }
  }
  // Reached only for a form outside the enumeration, since each case above returns.
  return "unknown form";
}

}  // namespace

std::span<const TableInfo> sampleTables() { return kTables; }

std::string SampleWorld::defaultFolder() { return buildpaths::kWorldDir; }

std::optional<SampleWorld> SampleWorld::load(const std::string& folder, std::string* error) {
  SampleWorld world;
  for (const auto& table : kTables) {
    const std::string path = folder + "/" + std::string(table.name) + ".json";
    std::string fault;
    // A read failure, a parse error and a wrong form all leave their reason in `fault`, and the
    // check after them looks at that text alone. A new check added here must therefore fill it to
    // stop the load.
    auto bytes = readWholeFile(path, SampleWorld::kMaxFileSize, fault);
    boost::json::value json;
    if (bytes) {
      boost::system::error_code ec;
      json = boost::json::parse(*bytes, ec);
      if (ec) {
        fault = "is not JSON (" + ec.message() + ")";
      } else {
        fault = formFault(table, json);
      }
    }
    if (!fault.empty()) {
      if (error) {
        *error = path + ": " + fault;
      }
      // The tables read so far are dropped with the local world.
      return std::nullopt;
    }
    world.tables_.emplace(std::string(table.name), std::move(json));
  }
  return world;
}

const boost::json::value* SampleWorld::table(std::string_view name) const {
  auto found = tables_.find(name);
  return found == tables_.end() ? nullptr : &found->second;
}

const boost::json::object* SampleWorld::row(std::string_view table, std::int64_t id,
                                            std::string_view key) const {
  const boost::json::value* rows = this->table(table);
  // A grouped table is an object, not an array, so it yields null here even when it holds the id;
  // its rows have to be reached through table(). Id 0 is refused because a row whose `key` field
  // is missing or unreadable also reads as 0.
  if (!rows || !rows->is_array() || id == 0) return nullptr;
  // The search walks the rows in file order, so its cost grows with the table.
  for (const boost::json::value& r : rows->as_array()) {
    if (r.is_object() && jsonField(r.as_object(), key) == id) return &r.as_object();
  }
  return nullptr;
}

const boost::json::value* SampleWorld::setting(std::string_view key) const {
  const boost::json::value* rows = table("setting");
  if (!rows || !rows->is_array()) return nullptr;
  for (const boost::json::value& row : rows->as_array()) {
    const boost::json::object* entry = row.if_object();
    const boost::json::value* name = entry ? entry->if_contains("key") : nullptr;
    // The first entry with the key wins. A null pointer means there is no such entry, while an
    // entry whose value is JSON null still gives a pointer, so callers have to check the type as
    // well.
    if (name && name->is_string() && name->get_string() == key) return entry->if_contains("value");
  }
  return nullptr;
}

}  // namespace standin
