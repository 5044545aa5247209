#pragma once
// The player record the stand-in sends as "init" data when a character is
// entered: the character's own fields and the starting state of the sample
// world (its role's hero in the team and in the first formation, an empty
// bag, the town map of the first chapter and the chapter's first quest).

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/World.h"

namespace standin {

// Where a new character starts in the sample world.
inline constexpr std::int64_t kStartChapterId = 1;
inline constexpr std::int64_t kStartMapId = 1;  // the town
// The field's chapter. A new character's world map holds only the town's
// chapter: the field's entry is the story's to open (quest 3), so that the
// world map is no way round the story.
inline constexpr std::int64_t kFieldChapterId = 2;
inline constexpr std::int64_t kFieldMapId = 2;
// The town's start tile (its map's "start" object).
inline constexpr std::string_view kStartPoint = "{20, 17}";
inline constexpr std::int64_t kFirstQuestId = 1;
inline constexpr std::int64_t kStartFormationId = 1;  // row of the formation table
inline constexpr std::int64_t kStartCoins = 1000;

// The new character's world map ("wMap"): chapter and map joined by ":",
// chapters joined by "|"; the starting chapter alone.
std::string startWorldMap();

// The "init" data of `character`, a character of account `uid`.
boost::json::object playerRecord(const Character& character, std::int64_t uid);

}  // namespace standin
