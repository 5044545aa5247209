#pragma once
// The sample world's lake NPCs as the tables hold them: the old angler (66,
// figure 105) and the fish market's keeper (21, figure 204).

#include "data/GameDB.h"
#include "platform/foundation/Value.h"

namespace minigamestest {

// Writes the two NPCs' rows into the "npc" table; false when it cannot.
inline bool writeLakeNpcRows() {
  const auto row = [](int id, const char* name, int figure) {
    return platform::Dict{{"id", id},    {"name", name},  {"res", figure}, {"offset", 10}, {"isShowName", 1},
                          {"isDown", 0}, {"isshadow", 1}, {"dir", 4},      {"body", 1},    {"func", ""}};
  };
  return GameDB::shared()->writeDB(
      platform::Dict{{"66", row(66, "垂钓翁", 105)}, {"21", row(21, "鱼市掌柜", 204)}}, "npc");
}

}  // namespace minigamestest
