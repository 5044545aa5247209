/*
 * Loads the sample world's tables and finds texts in other rows that differ from them. The tables
 * and the list of allowed names are each read on first use and kept for the rest of the process,
 * so a later change to the files is not seen. foreignTexts compares a record's rows with the
 * world's, and showsText and showsLineOf then tell whether a text on a screen shows such a foreign
 * text, whole or by one of its lines.
 */
#include "tests/support/WorldNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/support/BuildPaths.h"

namespace vxtest {

namespace {

std::string trimmed(std::string_view s) {
  // Carriage returns count as blanks, so a list with Windows line ends reads the same. A text of
  // blanks alone gives an empty string.
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The column a table's rows are stored by in the client's store: "id" but
// for the tables keyed otherwise (the level tables by their level).
std::string_view keyColumn(std::string_view table) {
  if (table == "tips") return "stype";
  if (table == "direct_shop") return "iid";
  for (const std::string_view byLevel : {"role_level", "role_exp", "fate_level", "arm_exp", "arm_level", "eq_level",
                                         "str_eq", "str_move", "monster_level", "pos_level", "gem_level"}) {
    if (table == byLevel) return "level";
  }
  return "id";
}

// The lines of a text the client shows broken at its "|".
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  // Each pass adds a piece before it looks for the end, so the result is never empty: "a|b" gives
  // "a" and "b", "a|" gives "a" and "", and "" gives one empty line. The pieces are views into
  // `text`, which must outlive them.
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    lines.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return lines;
    start = bar + 1;
  }
}

// The rows of a list of rows, by their key as text.
std::map<std::string, platform::Dict> rowsById(const platform::List& rows, std::string_view key) {
  std::map<std::string, platform::Dict> out;
  for (const platform::Value& row : rows) {
    const platform::Value& id = platform::get(row, key);
    if (!row.is_object() || id.is_null()) continue;
    // emplace keeps the first row when two share a key.
    out.emplace(platform::stringValue(id), row.as_object());
  }
  return out;
}

// Rows by record name and then by key, with the record names listed apart; the names come from
// walking the map, so they are sorted.
struct SampleWorld {
  std::map<std::string, std::map<std::string, platform::Dict>> records;
  std::vector<std::string> names;
};

const SampleWorld& sampleWorld() {
  static const SampleWorld world = [] {
    SampleWorld w;
    const std::filesystem::path folder = sourceDir() / "tools" / "standin" / "world";
    std::error_code error;
    // With the error_code, a folder that cannot be opened gives an empty loop and so an empty
    // world, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() != ".json") continue;
      const std::optional<platform::Value> json = platform::parseJson(readText(entry.path()));
      if (!json) continue;
      const std::string table = entry.path().stem().string();
      if (json->is_array()) {
        w.records[table] = rowsById(json->as_array(), keyColumn(table));
      } else if (json->is_object()) {
        // A grouped table: the client stores each group as a record of its own.
        for (const auto& group : json->as_object()) {
          if (group.value().is_array()) {
            // The key column is looked up by the table's name, not the record's: group "2" of
            // "eq_level" becomes the record "eq_level_2", but its rows are still keyed by "level".
            w.records[table + "_" + std::string(group.key())] =
                rowsById(group.value().as_array(), keyColumn(table));
          }
        }
      }
    }
    for (const auto& [record, rows] : w.records) w.names.push_back(record);
    return w;
  }();
  return world;
}

// The transparent comparison lets isAllowedName look up a string_view without building a string.
const std::set<std::string, std::less<>>& allowedNames() {
  static const std::set<std::string, std::less<>> allowed = [] {
    std::set<std::string, std::less<>> out;
    std::istringstream lines(readText(sourceDir() / "tests" / "support" / "allowed-names.txt"));
    std::string line;
    while (std::getline(lines, line)) {
      line = trimmed(line);
      if (line.empty() || line[0] == '#') continue;
      // Only what stands before the first bar is the name, so "Anna | a note" allows "Anna"; a
      // line without a bar is taken whole.
      out.insert(trimmed(line.substr(0, line.find('|'))));
    }
    return out;
  }();
  return allowed;
}

std::size_t codePoints(std::string_view text) {
  // Counts the bytes that do not continue a UTF-8 character (continuation bytes have the top bits
  // 10), so the two bytes C3 A9 count as one.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string ForeignText::line() const {
  return record + " " + id + " " + column + " \"" + text + "\"" +
         (world.empty() ? std::string(", a row the sample world does not have")
                        : ", the world's \"" + world + "\"");
}

const std::map<std::string, platform::Dict>* sampleWorldRows(std::string_view record) {
  const auto& records = sampleWorld().records;
  const auto found = records.find(std::string(record));
  // The pointer leads into the static world, so it stays valid between calls.
  return found == records.end() ? nullptr : &found->second;
}

const std::vector<std::string>& sampleWorldRecords() { return sampleWorld().names; }

bool isAllowedName(std::string_view text) { return allowedNames().count(text) > 0; }

std::vector<ForeignText> foreignTexts(std::string_view record, const platform::Dict& rows) {
  std::vector<ForeignText> out;
  const std::map<std::string, platform::Dict>* world = sampleWorldRows(record);
  // A record the world does not hold has nothing to compare with, so it yields no findings.
  if (!world) return out;
  for (const auto& entry : rows) {
    if (!entry.value().is_object()) continue;
    const std::string id(entry.key());
    const auto worldRow = world->find(id);
    for (const std::string_view column : kNamedColumns) {
      const platform::Value& value = platform::get(entry.value(), column);
      if (!value.is_string() || value.as_string().empty()) continue;
      const std::string text(value.as_string());
      // Empty when the world lacks the row or the column; the text is not empty here, so it then
      // counts as foreign unless its name is allowed.
      const std::string given = worldRow == world->end()
                                    ? std::string()
                                    : platform::stringValue(platform::get(worldRow->second, column));
      if (text == given || isAllowedName(text)) continue;
      out.push_back({std::string(record), id, std::string(column), text, given});
    }
  }
  return out;
}

bool showsText(std::string_view shown, std::string_view foreign) {
  if (foreign.empty()) return false;
  if (shown == foreign) return true;
  // A single character would turn up inside unrelated texts, so it counts only when it is all that
  // is shown: a foreign "A" matches "A" but not "AB".
  return codePoints(foreign) >= 2 && shown.find(foreign) != std::string_view::npos;
}

bool showsLineOf(std::string_view shown, const ForeignText& text) {
  const std::vector<std::string_view> lines = linesOf(text.text);
  // A text without a bar has one line, which showsText already looks for.
  if (lines.size() < 2) return false;
  const std::vector<std::string_view> worlds = linesOf(text.world);
  for (const std::string_view line : lines) {
    // Lines the world's text also has prove nothing and are skipped, as are those under two
    // characters. For "Old king|Go north" against the world's "Old man|Go north", only "Old king"
    // is looked for.
    if (codePoints(line) < 2 || std::find(worlds.begin(), worlds.end(), line) != worlds.end()) continue;
    if (shown.find(line) != std::string_view::npos) return true;
  }
  return false;
}

bool holdsMarkupSeparators(std::string_view text) {
  return text.find_first_of("*|^") != std::string_view::npos;
}

}  // namespace vxtest
