#pragma once
// The names and descriptions the sample world's tables give
// (tools/standin/world/*.json): what a picture of a screen may show as the
// name or the description of a thing. A picture that shows a table row a
// test wrote of its own (a hero called "离队", a daily event "活动3" with the
// description "说明", a jewel called "红宝石" whose picture is the world's
// jewel of that id) shows a screen no player meets. A text the world does not
// give may still be allowed, each with its reason, in
// tests/support/allowed-names.txt.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace vxtest {

// The columns of a row a screen shows as its name or its description.
inline constexpr std::string_view kNamedColumns[] = {"name", "info"};

// A text of the client's static store the sample world does not give.
struct ForeignText {
  std::string record;  // the store's record ("role", "daily_1")
  std::string id;      // the row's id
  std::string column;  // "name" or "info"
  std::string text;    // what the store holds
  std::string world;   // what the world's row holds there (empty: no such row)
  // One line naming it.
  std::string line() const;
};

// The sample world's rows of a store record, by id: a plain table's
// ("role"), or a group of a grouped table's ("daily_1" is the group "1" of
// "daily"). Null for a record the world does not hold.
const std::map<std::string, platform::Dict>* sampleWorldRows(std::string_view record);

// The store records the sample world holds: its plain tables and each group
// of its grouped tables.
const std::vector<std::string>& sampleWorldRecords();

// Whether a text is allowed on a picture although the world does not give
// it (allowed-names.txt: "text | why").
bool isAllowedName(std::string_view text);

// The named columns of `rows` (a store record: rows by id) that differ from
// the sample world's rows of that record, not allowed. A record the world
// does not hold gives none.
std::vector<ForeignText> foreignTexts(std::string_view record, const platform::Dict& rows);

// Whether `shown` (a text a picture shows) holds `foreign`: the whole text,
// or a part of it for a text of two letters or more.
bool showsText(std::string_view shown, std::string_view foreign);

// Whether `shown` holds a line of a text of several lines (the client breaks
// a description at its "|" and shows each line apart) that is not a line of
// the world's text there.
bool showsLineOf(std::string_view shown, const ForeignText& text);

// Whether a text holds the rich text markup's separators ("*", "|", "^"):
// no name of the world holds them (a character's name may not, and names go
// into markup escaped), so a text showing them is a test's string.
bool holdsMarkupSeparators(std::string_view text);

}  // namespace vxtest
