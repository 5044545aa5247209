#pragma once
// The sample world's static tables: the sixty tables the stand-in serves to
// the client, read from a folder that holds one readable JSON file per table,
// named after it ("role.json", "role_level.json", ..., "setting.json"). Each
// file holds the table in the form it is downloaded in:
//   - a plain table: an array of rows (objects), each with its key field;
//   - a grouped table: an object mapping group keys to arrays of such rows;
//   - "setting": an array of {"key": text, "value": ...}.
// The folder of the source tree (tools/standin/world) is compiled in.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

namespace standin {

enum class TableForm {
  kPlain,
  kGrouped,
  kSetting,
};

struct TableInfo {
  std::string_view name;
  TableForm form;
  // The field whose integer value keys a row; empty for "setting".
  std::string_view keyField;
};

// The sixty tables, in the order the client downloads them.
std::span<const TableInfo> sampleTables();

class SampleWorld {
 public:
  // The longest table file the loader reads.
  static constexpr std::size_t kMaxFileSize = 16u << 20;

  // A world without tables.
  SampleWorld() = default;

  // tools/standin/world in the source tree.
  static std::string defaultFolder();

  // Reads every table of sampleTables() from "<folder>/<name>.json". Nothing,
  // with the reason in `error` when it is given, when a file is missing, too
  // long, not JSON, or not in its table's form (a row that is not an object
  // or lacks its key field, a setting entry without a text "key" or without
  // "value").
  static std::optional<SampleWorld> load(const std::string& folder = defaultFolder(),
                                         std::string* error = nullptr);

  // The table's JSON as read, or null when the world has no such table.
  const boost::json::value* table(std::string_view name) const;
  // The row of a plain table whose `key` field holds `id`; null when the
  // world has no such table or row, or for id 0.
  const boost::json::object* row(std::string_view table, std::int64_t id, std::string_view key = "id") const;
  // The value of the "setting" entry of that key, or null when there is none.
  const boost::json::value* setting(std::string_view key) const;

 private:
  std::map<std::string, boost::json::value, std::less<>> tables_;
};

}  // namespace standin
