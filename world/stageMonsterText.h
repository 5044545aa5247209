#pragma once
// The "monster" text of a stage row: entries joined by "|", each the monster
// id, its home tile as a point text ("{x, y}") and the fight id of its
// battle, joined by ":". An entry's position in the text is its index.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/support/vxTypes.h"

// One readable entry of a stage's monster text.
struct StageMonsterEntry {
  std::int32_t monsterId = 0;
  CGPoint point{};  // the home tile, in tile coordinates
  std::int32_t fightId = 0;
};

// Home tiles further than this from the origin (in tiles) are refused: no map
// is that large, and the patrol's tile arithmetic stays in range.
inline constexpr float kStageTileLimit = 100000.0f;

// The entries of the text, split by "|"; empty entries are kept (they count
// as monsters of the stage that are never placed).
std::vector<std::string> stageMonsterEntries(std::string_view text);

// An entry's ":" parts read as a monster: nothing unless there are exactly
// three parts and the home tile is finite and within kStageTileLimit.
std::optional<StageMonsterEntry> readStageMonsterEntry(const std::vector<std::string>& parts);
// The same from the entry's text.
std::optional<StageMonsterEntry> readStageMonsterEntry(std::string_view entry);
