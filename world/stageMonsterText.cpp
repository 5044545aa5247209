/*
 * Splits a stage's monster text into entries and reads each into numbers and a home tile, refusing
 * those of the wrong shape or out of range.
 */
#include "world/stageMonsterText.h"

#include <cmath>

#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"

std::vector<std::string> stageMonsterEntries(std::string_view text) { return platform::split(text, '|'); }

std::optional<StageMonsterEntry> readStageMonsterEntry(const std::vector<std::string>& parts) {
  if (parts.size() != 3) return std::nullopt;
  StageMonsterEntry entry;
  entry.monsterId = platform::intValueOfText(parts[0]);
  entry.point = platform::pointFromString(parts[1]);
  entry.fightId = platform::intValueOfText(parts[2]);
  // Only the tile is checked; both ids are taken as parsed, and fractions of a tile are kept.
  const auto inRange = [](float v) { return std::isfinite(v) && std::fabs(v) <= kStageTileLimit; };
  if (!inRange(entry.point.x) || !inRange(entry.point.y)) return std::nullopt;
  return entry;
}

// "12:{5, 8}:40" gives monster 12, tile (5, 8), fight 40.
std::optional<StageMonsterEntry> readStageMonsterEntry(std::string_view entry) {
  return readStageMonsterEntry(platform::split(entry, ':'));
}
